#include "src/effects/silhouette_masks.h"

#include <cmath>

#include "engine/render/AtlasTexture.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "src/world/sprite_object_pictures.h"
#include "src/world/texture_atlas.h"

namespace game {

namespace {

int whole(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

void SilhouetteMasks::_draw_from(const engine::Texture2D& frame, const Copy& copy) {
    // Every region object of the frame (characters of one look may hold their own) draws the copy.
    const auto* region = dynamic_cast<const engine::AtlasTexture*>(&frame);
    if (region && copy.colour && region->drawn_copy() != copy.colour.get())
        region->set_drawn_copy(copy.colour, copy.keeps_right_half);
}

void SilhouetteMasks::_reset(SpriteObjectPictures* pictures) {
    _copies.clear();
    _held_by.clear();
    _rooms = FrameRooms();
    _band_asked = false;
    _pictures = pictures;
}

void SilhouetteMasks::_collect() {
    for (const auto& [key, copy] : _copies)
        if (!_rooms.is_free(copy.room) && (copy.picture.use_count() == 1 || copy.source.expired()))
            _rooms.give_back(copy.room);
}

std::optional<std::size_t> SilhouetteMasks::_room_for(engine::Vector2i size, SpriteObjectPictures& pictures) {
    if (!_band_asked) {
        _band_asked = true;
        if (const auto band = pictures.reserve_band(BAND_HEIGHT, MOST_PAGE_GROWTH)) {
            // Rooms in the left half only: the right half keeps what lies beside each frame.
            const int half = TextureAtlas::PAGE_WIDTH / 2;
            _rooms = FrameRooms({band->x, band->y, half - band->x, band->height});
            _band_page = band->page;
        }
    }
    std::optional<std::size_t> room = _rooms.take(size);
    if (!room) {
        _collect();
        room = _rooms.take(size);
    }
    if (!room) return std::nullopt;
    if (_held_by.size() <= *room) _held_by.resize(*room + 1);
    if (const std::optional<Key>& before = _held_by[*room]) _copies.erase(*before);  // its frame draws as itself again
    _held_by[*room].reset();
    return room;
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
            _rooms.reclaim(it->second.room);  // given back but not yet taken: still its pixels
            _draw_from(*frame, it->second);
            return it->second.picture;
        }
        // Another texture now lives where a gone one was: its room is free.
        _rooms.give_back(it->second.room);
        _held_by[it->second.room].reset();
        _copies.erase(it);
    }
    const int x = std::get<1>(key);
    const int y = std::get<2>(key);
    const int width = std::get<3>(key);
    const int height = std::get<4>(key);
    const engine::Image& pixels = source->image();
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > pixels.get_width() ||
        y + height > pixels.get_height())
        return frame;
    const std::optional<std::size_t> room = _room_for({width, height}, *pictures);
    if (!room) return frame;
    engine::Image copy(width, height);
    copy.blit_rect(pixels, {x, y, width, height}, {0, 0});
    // What lies half the sheet's width to the right (a tinted sheet's mask), when it is in the sheet.
    const int shift = pixels.get_width() / 2;
    const bool beside = x + width <= shift;
    engine::Image mask;
    if (beside) {
        mask = engine::Image(width, height);
        mask.blit_rect(pixels, {x + shift, y, width, height}, {0, 0});
    }
    const engine::Rect2i place = _rooms.place(*room);
    const FramePlace at{_band_page, place.position.x, place.position.y, place.size.x, place.size.y};
    const SpriteObjectPictures::FrameCopy placed = pictures->fill_room(at, copy, mask, margin);
    if (!placed.height) {
        _rooms.give_back(*room);
        return frame;
    }
    const Copy& made = _copies[key] = Copy{source->weak_from_this(), *room, placed.height, placed.colour, beside};
    _held_by[*room] = key;
    _draw_from(*frame, made);
    return made.picture;
}

}  // namespace game
