#pragma once
// A tiny pixel-art kit for the item icons: exact integer drawing (no
// anti-aliasing, no library randomness), so the same build always paints the
// same pixels.

#include <cstdint>

#include "engine/render/Image.h"

namespace content::items {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

[[nodiscard]] Rgba hex(std::uint32_t rgb, std::uint8_t alpha = 255);
[[nodiscard]] Rgba shade(Rgba c, int delta);

// A canvas of square frames laid out left to right (a single icon has one).
class Pixels {
public:
    explicit Pixels(int size = 32, int frames = 1);

    // Drawing goes into this frame (coordinates are inside the frame).
    void frame(int index) { _x0 = index * _size; }
    [[nodiscard]] int size() const { return _size; }

    void dot(int x, int y, Rgba c);
    void rect(int x, int y, int w, int h, Rgba c);
    void line(int x0, int y0, int x1, int y1, Rgba c, int width = 1);
    void ellipse(int cx, int cy, int rx, int ry, Rgba c);
    void ring(int cx, int cy, int rx, int ry, int thickness, Rgba c);
    // A darker one-pixel rim around every opaque shape of the current frame.
    void outline(Rgba c);

    [[nodiscard]] const engine::Image& image() const { return _image; }

private:
    engine::Image _image;
    int _size;
    int _x0 = 0;
};

}  // namespace content::items
