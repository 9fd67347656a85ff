/*
 * Holds a frame back from its page until something reads it, then swaps it over once. Each
 * overridden getter runs settle() first, which asks the group for the frame's cell; the group
 * calls out through _ask, and the answer comes later as place() or fail(). The frames of a group
 * share its state, so the first read of one frame asks for all of them.
 */
#include "src/stores/sheet_frame.h"

#include "src/stores/sheet_pages.h"

namespace game {

namespace {

// Must build the same tuple as key_of in sheet_pages.cpp, because placed() looks up regions that
// place_cells() keyed there.
auto key_of(const engine::Rect2i& r) { return std::make_tuple(r.position.x, r.position.y, r.size.x, r.size.y); }

}  // namespace

SheetFrame::Group::Group(std::string name, std::vector<engine::Rect2i> cells, Ask ask)
    : _name(std::move(name)), _cells(std::move(cells)), _ask(std::move(ask)) {}

std::shared_ptr<const engine::AtlasTexture> SheetFrame::Group::placed(const engine::Rect2i& cell) {
    // The callback has to leave the placing for later: a state set while it runs would be
    // overwritten with ASKED when it returns true.
    if (_state == State::WAITING && _ask && _ask(shared_from_this())) _state = State::ASKED;
    if (_state != State::PLACED) return nullptr;
    const auto it = _placed.find(key_of(cell));
    return it == _placed.end() ? nullptr : it->second;
}

void SheetFrame::Group::place(SheetPages& pages, const std::shared_ptr<const engine::Texture>& sheet) {
    // PLACED and FAILED are final, so a second answer changes nothing.
    if (_state == State::PLACED || _state == State::FAILED) return;
    if (!sheet) return fail();
    auto regions = pages.place_cells(sheet, _cells);
    if (regions.empty())  // no page takes them: the frames draw from the sheet itself
        for (const engine::Rect2i& c : _cells)
            regions.emplace(key_of(c),
                            engine::AtlasTexture::create(sheet, engine::Rect2(c.position.to_float(), c.size.to_float())));
    _placed = std::move(regions);
    _state = State::PLACED;
    _ask = nullptr;
}

void SheetFrame::Group::fail() {
    if (_state == State::PLACED) return;
    _state = State::FAILED;
    _ask = nullptr;
}

SheetFrame::SheetFrame(std::shared_ptr<Group> group, engine::Rect2i cell,
                       const std::shared_ptr<const engine::AtlasTexture>& stand_in)
    : _group(std::move(group)), _cell(cell) {
    if (stand_in) show(*stand_in);
}

void SheetFrame::show(const engine::AtlasTexture& at) {
    set_atlas(at.get_atlas());
    set_region(at.get_region());
    set_margin(at.get_margin());
}

void SheetFrame::settle() const {
    if (!_group) return;
    const std::shared_ptr<const engine::AtlasTexture> at = _group->placed(_cell);
    if (!at) {
        if (_group->has_failed()) _group = nullptr;  // the stand-in stays
        return;
    }
    // `at` keeps the region alive even if this was the last reference to the group; from here on
    // settle() returns at once.
    _group = nullptr;
    // Frames are made by make_shared, never as const objects: settling fills in their own region.
    const_cast<SheetFrame*>(this)->show(*at);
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
