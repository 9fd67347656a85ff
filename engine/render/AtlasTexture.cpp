#include "engine/render/AtlasTexture.h"

#include <cmath>

#include "engine/render/Texture.h"

namespace engine {

Rect2 AtlasTexture::get_source_region() const {
    if (!_atlas) return {};
    // A region of an atlas that is itself a region: offset into the parent's region.
    const Rect2 parent = _atlas->get_source_region();
    return {parent.position + _region.position, _region.size};
}

Image AtlasTexture::get_image() const {
    const Vector2 size = get_size();
    Image out(static_cast<int>(std::lround(size.x)), static_cast<int>(std::lround(size.y)));
    const Texture* source = get_source();
    if (!source) return out;
    const Rect2 r = get_source_region();
    const Rect2i ri{static_cast<int>(std::lround(r.position.x)), static_cast<int>(std::lround(r.position.y)),
                    static_cast<int>(std::lround(r.size.x)), static_cast<int>(std::lround(r.size.y))};
    // The blit converts the region's pixels alone: a copy of the whole atlas in RGBA would be
    // many megabytes for one frame.
    // A page kept on the GPU holds no pixels in image(): they are read back (or composed).
    const Image kept = source->keeps_pixels_on_gpu() ? source->get_image() : Image{};
    out.blit_rect(source->keeps_pixels_on_gpu() ? kept : source->image(), ri,
                  {static_cast<int>(std::lround(_margin.position.x)), static_cast<int>(std::lround(_margin.position.y))});
    return out;
}

}  // namespace engine
