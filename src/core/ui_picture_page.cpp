/*
 * Packs small pictures into rows, called shelves, on one texture and hands out atlas regions of
 * it. region() looks the key up first; a new picture goes through place() for a spot, with_edges()
 * for its border, and is then recorded under its key. Shelves are never emptied, so space is only
 * ever used up. A refused picture leaves no record, and a later call with its key tries again.
 */
#include "src/core/ui_picture_page.h"

#include <algorithm>
#include <cstring>

#include "engine/render/AtlasTexture.h"
#include "engine/render/GpuPageTexture.h"

namespace game {
namespace {

// The picture with its edge pixels repeated EDGE times on every side.
engine::Image with_edges(const engine::Image& picture) {
    const engine::Image source =
        picture.get_format() == engine::Image::Format::RGBA8 ? picture : picture.converted(engine::Image::Format::RGBA8);
    const int w = source.get_width(), h = source.get_height(), e = UiPicturePage::EDGE;
    engine::Image out(w + 2 * e, h + 2 * e);
    for (int y = 0; y < out.get_height(); ++y)
        for (int x = 0; x < out.get_width(); ++x)
            std::memcpy(out.pixel_ptr(x, y), source.pixel_ptr(std::clamp(x - e, 0, w - 1), std::clamp(y - e, 0, h - 1)),
                        4);
    return out;
}

}  // namespace

UiPicturePage::UiPicturePage()
    : _page(engine::GpuPageTexture::create_blank({WIDTH, FIRST_HEIGHT}, engine::Image::Format::RGBA8,
                                                 engine::Color(0, 0, 0, 0))) {
    const int side = engine::GpuPageTexture::WHITE_SPOT + 2 * EDGE;
    engine::Vector2i at;
    if (place({side, side}, at)) _page->set_white_spot({at.x + EDGE, at.y + EDGE});
}

UiPicturePage::~UiPicturePage() = default;

bool UiPicturePage::place(engine::Vector2i size, engine::Vector2i& at) {
    for (Shelf& shelf : _shelves)
        if (size.y <= shelf.height && size.y * 4 >= shelf.height * 3 - 4 && shelf.x + size.x <= WIDTH) {
            at = {shelf.x, shelf.y};
            shelf.x += size.x;
            return true;
        }
    if (_next_y + size.y > MAX_HEIGHT || size.x > WIDTH) return false;
    int height = _page->get_sizei().y;
    while (_next_y + size.y > height) height *= 2;
    _page->grow({WIDTH, height});
    _shelves.push_back({_next_y, size.y, size.x});
    at = {0, _next_y};
    _next_y += size.y;
    return true;
}

engine::TextureRef UiPicturePage::region(std::string_view key, const engine::Image& picture) {
    auto it = _placed.find(key);
    if (it == _placed.end()) {
        const engine::Vector2i size = picture.get_size();
        if (picture.is_empty() || size.x > MAX_SIDE || size.y > MAX_SIDE) return nullptr;
        engine::Vector2i at;
        if (!place({size.x + 2 * EDGE, size.y + 2 * EDGE}, at)) return nullptr;
        _page->put(with_edges(picture), at);
        it = _placed.emplace(std::string(key), engine::Rect2i{{at.x + EDGE, at.y + EDGE}, size}).first;
    }
    const engine::Rect2i& r = it->second;
    return engine::AtlasTexture::create(
        _page, engine::Rect2(static_cast<float>(r.position.x), static_cast<float>(r.position.y),
                             static_cast<float>(r.size.x), static_cast<float>(r.size.y)));
}

}  // namespace game
