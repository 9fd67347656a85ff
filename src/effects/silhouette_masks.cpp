#include "src/effects/silhouette_masks.h"

#include <cmath>

#include "engine/render/AtlasTexture.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "src/world/sprite_object_pictures.h"

namespace game {

namespace {

int whole(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

void SilhouetteMasks::_draw_from(const engine::Texture2D& frame, const engine::TextureRef& colour) {
    // Every region object of the frame (characters of one look may hold their own) draws the copy.
    const auto* region = dynamic_cast<const engine::AtlasTexture*>(&frame);
    if (region && colour && region->drawn_copy() != colour.get()) region->set_drawn_copy(colour);
}

void SilhouetteMasks::_reset(SpriteObjectPictures* pictures) {
    _copies.clear();
    _used = 0;
    _pictures = pictures;
}

engine::TextureRef SilhouetteMasks::picture_for(const engine::TextureRef& frame, SpriteObjectPictures* pictures) {
    if (!frame || !pictures) return frame;
    if (_pictures.get() != pictures) _reset(pictures);
    const engine::Texture* source = frame->get_source();
    // A texture not held by a shared pointer could not be told from a later one at its address.
    if (!source || source->keeps_pixels_on_gpu() || source->is_render_target() || source->weak_from_this().expired())
        return frame;
    const engine::Rect2 region = frame->get_source_region();
    const engine::Rect2 margin = frame->get_margin();
    const Key key{source,
                  whole(region.position.x),
                  whole(region.position.y),
                  whole(region.size.x),
                  whole(region.size.y),
                  whole(margin.position.x),
                  whole(margin.position.y),
                  whole(margin.size.x),
                  whole(margin.size.y)};
    if (const auto it = _copies.find(key); it != _copies.end()) {
        if (!it->second.source.expired()) {
            _draw_from(*frame, it->second.colour);
            return it->second.picture ? it->second.picture : frame;
        }
        _copies.erase(it);  // another texture now lives where a gone one was
    }
    const int width = std::get<3>(key);
    const int height = std::get<4>(key);
    const engine::Image& pixels = source->image();
    if (width <= 0 || height <= 0 || pixels.is_empty() || _copies.size() >= MAX_FRAMES) return frame;
    constexpr int GUTTER = SpriteObjectPictures::ATLAS_GUTTER;
    const std::int64_t area = static_cast<std::int64_t>(width + GUTTER) * (height + GUTTER);
    SpriteObjectPictures::FrameCopy placed;
    if (_used + area <= BUDGET_PIXELS) {
        engine::Image copy(width, height);
        copy.blit_rect(pixels, {std::get<1>(key), std::get<2>(key), width, height}, {0, 0});
        placed = pictures->place_frame_copy(std::move(copy), margin);
    }
    if (placed.height) _used += area;
    _copies[key] = Copy{source->weak_from_this(), placed.height, placed.colour};
    _draw_from(*frame, placed.colour);
    return placed.height ? placed.height : frame;
}

}  // namespace game
