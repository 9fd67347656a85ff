#pragma once
// Anything a canvas item can draw with: it answers its size and where its pixels
// live (an image-backed `Texture` and a rectangle in it).

#include <memory>

#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"
#include "engine/render/Image.h"

namespace engine {

class Texture;
class Texture2D;
// How items and commands hold textures: shared, read-only.
using TextureRef = std::shared_ptr<const Texture2D>;

class Texture2D {
public:
    virtual ~Texture2D() = default;
    [[nodiscard]] virtual Vector2 get_size() const = 0;
    [[nodiscard]] int get_width() const { return static_cast<int>(get_size().x); }
    [[nodiscard]] int get_height() const { return static_cast<int>(get_size().y); }
    // The image-backed texture holding the pixels, and the rectangle (pixels) in it.
    [[nodiscard]] virtual const Texture* get_source() const = 0;
    [[nodiscard]] virtual Rect2 get_source_region() const = 0;
    // Transparent space around the region: position = left/top, size = right/bottom.
    [[nodiscard]] virtual Rect2 get_margin() const { return {}; }
    // A copy of the visible pixels (the region, with its margins as transparency).
    [[nodiscard]] virtual Image get_image() const = 0;
};

}  // namespace engine
