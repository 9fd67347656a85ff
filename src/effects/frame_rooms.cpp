/*
 * Hands out rectangles as indices into a list that only grows, so an index keeps meaning the same
 * room. take first tries _cut, which puts a new room in the first row of equal height with space
 * left, or opens a row below; only when that fails does it search the freed rooms. give_back and
 * reclaim flip the free flag and keep _free equal to the number of rooms marked free.
 */
#include "src/effects/frame_rooms.h"

namespace game {

namespace {

// Rounds up to a multiple of STEP: 17 becomes 24, while 16 stays 16.
int rounded(int side) { return (side + FrameRooms::STEP - 1) / FrameRooms::STEP * FrameRooms::STEP; }

}  // namespace

std::optional<std::size_t> FrameRooms::_cut(engine::Vector2i size) {
    if (_rooms.size() >= MAX_ROOMS) return std::nullopt;
    const int left = _band.position.x + GUTTER;
    const int right = _band.position.x + _band.size.x - GUTTER;
    const int bottom = _band.position.y + _band.size.y - GUTTER;
    Row* row = nullptr;
    for (Row& r : _rows)
        if (r.height == size.y && r.x_end + size.x <= right) {
            row = &r;
            break;
        }
    if (!row) {
        // _rows_end starts at the band's top, so the first row also gets its gutter.
        const int top = _rows_end + GUTTER;
        if (left + size.x > right || top + size.y > bottom) return std::nullopt;
        _rows.push_back({top, size.y, left});
        _rows_end = top + size.y;
        row = &_rows.back();
    }
    _rooms.push_back({{row->x_end, row->y, size.x, size.y}});
    row->x_end += size.x + GUTTER;
    return _rooms.size() - 1;
}

std::optional<std::size_t> FrameRooms::take(engine::Vector2i size) {
    if (size.x <= 0 || size.y <= 0) return std::nullopt;
    const engine::Vector2i wanted{rounded(size.x), rounded(size.y)};
    if (const auto fresh = _cut(wanted)) return fresh;
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < _rooms.size() && _free > 0; ++i) {
        const Room& room = _rooms[i];
        if (!room.free || room.place.size.y != wanted.y || room.place.size.x < wanted.x) continue;
        const Room* held = best ? &_rooms[*best] : nullptr;
        if (!held || room.place.size.x < held->place.size.x ||
            (room.place.size.x == held->place.size.x && room.freed_at < held->freed_at))
            best = i;
    }
    if (best) reclaim(*best);
    return best;
}

void FrameRooms::give_back(std::size_t room) {
    Room& r = _rooms.at(room);
    if (r.free) return;
    r.free = true;
    r.freed_at = ++_given_back;
    ++_free;
}

bool FrameRooms::reclaim(std::size_t room) {
    Room& r = _rooms.at(room);
    if (!r.free) return false;
    r.free = false;
    --_free;
    return true;
}

}  // namespace game
