#include "src/stores/sheet_frame.h"

#include "src/stores/sheet_pages.h"

namespace game {

namespace {

auto key_of(const engine::Rect2i& r) { return std::make_tuple(r.position.x, r.position.y, r.size.x, r.size.y); }

}  // namespace

SheetFrame::Group::Group(std::shared_ptr<SheetPages> pages, Decode decode, std::vector<engine::Rect2i> cells)
    : _pages(std::move(pages)), _decode(std::move(decode)), _cells(std::move(cells)) {}

std::shared_ptr<const engine::AtlasTexture> SheetFrame::Group::placed(const engine::Rect2i& cell) {
    if (!_tried) {
        _tried = true;
        const std::shared_ptr<const engine::Texture> sheet = _decode ? _decode() : nullptr;
        if (sheet) {
            auto regions = _pages ? _pages->place_cells(sheet, _cells) : SheetPages::Regions{};
            if (regions.empty())  // no page takes them: the frames draw from the sheet itself
                for (const engine::Rect2i& c : _cells)
                    regions.emplace(key_of(c), engine::AtlasTexture::create(sheet, engine::Rect2(c.position.to_float(),
                                                                                                 c.size.to_float())));
            _placed = std::move(regions);
        }
        _decode = nullptr;
    }
    const auto it = _placed.find(key_of(cell));
    return it == _placed.end() ? nullptr : it->second;
}

SheetFrame::SheetFrame(std::shared_ptr<Group> group, engine::Rect2i cell) : _group(std::move(group)), _cell(cell) {}

void SheetFrame::settle() const {
    if (!_group) return;
    const std::shared_ptr<Group> group = std::move(_group);
    _group = nullptr;
    const std::shared_ptr<const engine::AtlasTexture> at = group->placed(_cell);
    if (!at) return;  // the sheet is gone: the frame stays an empty region of its size
    // Frames are made by make_shared, never as const objects: settling fills in their own region.
    auto* self = const_cast<SheetFrame*>(this);
    self->set_atlas(at->get_atlas());
    self->set_region(at->get_region());
    self->set_margin(at->get_margin());
}

engine::Vector2 SheetFrame::get_size() const {
    settle();
    return _cell.size.to_float();
}

const engine::Texture* SheetFrame::get_source() const {
    settle();
    return AtlasTexture::get_source();
}

engine::Rect2 SheetFrame::get_source_region() const {
    settle();
    return AtlasTexture::get_source_region();
}

engine::Rect2 SheetFrame::get_margin() const {
    settle();
    return AtlasTexture::get_margin();
}

engine::Image SheetFrame::get_image() const {
    settle();
    if (!get_atlas()) return engine::Image(_cell.size.x, _cell.size.y);
    return AtlasTexture::get_image();
}

}  // namespace game
