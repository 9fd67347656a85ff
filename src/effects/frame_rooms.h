#pragma once
// Rooms for characters' frames inside a band of a page. A room is cut from the band the first
// time a frame needs one (rows of rooms of one height, sides rounded up so frames of nearby
// sizes fit the same rooms), given back once no one shows its frame, and handed to a later
// frame that fits; until then it keeps its pixels, and its own frame can have it back at no
// cost. The band then holds what is shown now rather than everything ever shown. A frame
// larger than the band, or finding no room left, is refused: it is drawn from where it lies.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Rect2i.h"

namespace game {

class FrameRooms {
public:
    // Between rooms: nearest sampling of one never reaches the next.
    static constexpr int GUTTER = 2;
    // Room sides are whole multiples of this.
    static constexpr int STEP = 8;
    // Rooms in all, whatever the band would hold.
    static constexpr std::size_t MAX_ROOMS = 1024;

    FrameRooms() = default;
    // Rooms are cut inside `band`, each with a gutter all round.
    explicit FrameRooms(engine::Rect2i band) : _band(band), _rows_end(band.position.y) {}

    // A room for a frame of `size`: a new one cut from the band while it has space, else the
    // free room given back longest ago among those of the rounded height and at least the
    // rounded width (the narrowest such); none when there is neither.
    [[nodiscard]] std::optional<std::size_t> take(engine::Vector2i size);
    // The room is free to be taken; its pixels stay until then.
    void give_back(std::size_t room);
    // A free room taken again for the frame it still holds; false when it is not free.
    bool reclaim(std::size_t room);

    // Where a room lies (its whole rounded size).
    [[nodiscard]] engine::Rect2i place(std::size_t room) const { return _rooms.at(room).place; }
    [[nodiscard]] bool is_free(std::size_t room) const { return _rooms.at(room).free; }
    [[nodiscard]] std::size_t room_count() const { return _rooms.size(); }
    [[nodiscard]] std::size_t free_count() const { return _free; }
    [[nodiscard]] const engine::Rect2i& band() const { return _band; }

private:
    struct Room {
        engine::Rect2i place;
        bool free = false;
        std::uint64_t freed_at = 0;  // the order rooms were given back in
    };
    struct Row {
        int y = 0;
        int height = 0;
        int x_end = 0;  // where the next room of the row starts
    };
    [[nodiscard]] std::optional<std::size_t> _cut(engine::Vector2i rounded);

    engine::Rect2i _band;
    std::vector<Room> _rooms;
    std::vector<Row> _rows;
    int _rows_end = 0;  // the top of the next row
    std::size_t _free = 0;
    std::uint64_t _given_back = 0;
};

}  // namespace game
