#pragma once
// A frame being drawn for a tinted sheet: the picture and, per pixel, the tint
// region it belongs to, so the colour mask is exactly the painted regions.
// Deterministic integer drawing only.

#include <cstdint>
#include <vector>

#include "engine/render/Image.h"

namespace looks {

enum class Region : std::uint8_t { NONE = 0, BODY, HEAD, LEGS, FEET };

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};
[[nodiscard]] constexpr Rgb hex(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}
[[nodiscard]] Rgb shaded(Rgb c, int delta);

// The grey that tinted regions are painted in: a tint multiplies it.
inline constexpr Rgb TINTABLE = hex(0xe6e6e6);

class LooksCanvas {
public:
    explicit LooksCanvas(int size);

    [[nodiscard]] int size() const { return _size; }
    void put(int x, int y, Rgb c, Region region = Region::NONE);
    void rect(int x, int y, int w, int h, Rgb c, Region region = Region::NONE);
    void ellipse(double cx, double cy, double rx, double ry, Rgb c, Region region = Region::NONE);
    // Darkens the lower part of a region's pixels below `from_y` (simple shading).
    void shade_below(int from_y, int delta);
    // A one-pixel dark outline around everything painted (not part of any region).
    void outline(Rgb c);

    [[nodiscard]] const engine::Image& picture() const { return _picture; }
    // The mask: pure red body, yellow head, green legs, blue feet; clear elsewhere.
    [[nodiscard]] engine::Image mask() const;

private:
    int _size;
    engine::Image _picture;
    std::vector<Region> _regions;
};

// Places a frame and its mask into a sheet: the frame at (col, row) of the
// picture half, the mask half the sheet's width further right (when `masked`).
void place_frame(engine::Image& sheet, const LooksCanvas& frame, int col, int row, bool masked);

}  // namespace looks
