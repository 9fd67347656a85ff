#pragma once
// The fixed data of the draw-order comparison scene: its sizes, the palette of object
// kinds cut from the sheets, the monsters, the plan of the plot, and its own ordering
// rules (object keys by diagonal then column, character keys by row then column, the
// sort cell of a step). Stateless.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Rect2i.h"
#include "engine/core/Vector2i.h"
#include "src/map/sprite_object_order.h"

namespace game::render_compare {

// One palette kind: where its picture lies and how it behaves on the plot.
struct ObjectKind {
    std::string_view name;
    int sheet = 0;
    engine::Vector2i block;
    bool solid = false;
    bool fade = false;
    int swap = -1;  // the kind a door swaps to; -1: none
    std::string_view stance = SpriteObjectOrder::STANCE_UPRIGHT;
    bool fire = false;
};

struct MobEntry {
    std::string_view name;
    std::string_view frames;  // monster look, as the packaged animation sets name them
    engine::Vector2i cell;
};

// What an object behaves like: its kind's row, the catalogue's flags, or nothing.
struct ObjectProps {
    std::string_view stance = SpriteObjectOrder::STANCE_UPRIGHT;
    bool solid = false;
    bool fade = false;
    int swap = -1;
    bool fire = false;
};

struct RenderCompareRules {
    static constexpr int TILE = 32;
    static constexpr int BLOCK = 64;
    static constexpr int PLOT_WIDTH = 20;
    static constexpr double FADE_ALPHA = 0.45;
    static constexpr std::int64_t FLAT_BIAS = std::int64_t{1} << 24;
    static constexpr int FLAT_Z = -4;
    static constexpr engine::Color FIRE_LIGHT_COLOR{1.0f, 0.72f, 0.38f, 1.0f};
    static constexpr double FIRE_LIGHT_TILES = 3.0;
    static constexpr engine::Color CHAR_LIGHT_COLOR{1.0f, 0.86f, 0.62f, 1.0f};
    static constexpr double CHAR_LIGHT_ENERGY = 1.0;
    static constexpr double CHAR_LIGHT_TILES = 4.0;
    static constexpr std::int32_t CATALOGUE_FIRE_ID = 1;
    static constexpr engine::Vector2i CATALOGUE_FIRE_CELL{8, 10};
    static constexpr int HOUSE_WEST = 2;
    static constexpr int HOUSE_EAST = 11;
    static constexpr int HOUSE_NORTH = 6;
    static constexpr int HOUSE_SOUTH = 14;
    static constexpr std::array<int, 2> HOUSE_DOORS{5, 9};
    static constexpr std::array<bool, 2> HOUSE_DOORS_OPEN{false, true};
    static constexpr int PLAYER_LEVEL = 1;
    static constexpr int RUN_HASTE_PERCENT = 100;
    // The ghoul has no packaged look: the rat stands in for it.
    static constexpr std::string_view PLAYER_FRAMES = "cyclop";
    static constexpr std::string_view PLAYER_OUTFIT = "assets/outfits/Knight_Male.png";
    static constexpr engine::Rect2i MOB_AREA{12, 4, 10, 16};
    static constexpr double MOB_PAUSE_MIN = 0.4;
    static constexpr double MOB_PAUSE_MAX = 2.5;
    static constexpr engine::Vector2i START_CELL{7, 4};
    // Ground cells: x -2..23, y -2..45.
    static constexpr engine::Rect2i GROUND{-2, -2, PLOT_WIDTH + 6, 48};
    static constexpr std::string_view GRASS_SOURCE = "terrain";
    static constexpr engine::Vector2i GRASS_ATLAS{0, 0};

    static constexpr int WALL_EW = 0;
    static constexpr int WALL_NS = 1;
    static constexpr int WALL_CAP = 2;
    static constexpr int WALL_CORNER = 3;
    static constexpr int DOOR_SHUT = 4;
    static constexpr int DOOR_OPEN = 5;
    static constexpr int TREE = 6;
    static constexpr int FIRE = 10;

    // Sheet paths by index, each cut in 64 × 64 blocks.
    static constexpr std::array<std::string_view, 3> SHEETS{"assets/tiles/scian.png", "assets/tiles/drzewa1.png",
                                                            "assets/tiles/fireplace_1.png"};

    static constexpr std::array<ObjectKind, 11> OBJECTS{{
        {"ściana ↔", 0, {0, 1}, true, false, -1, SpriteObjectOrder::STANCE_UPRIGHT, false},
        {"ściana ↕", 0, {1, 0}, true, false, -1, SpriteObjectOrder::STANCE_UPRIGHT, false},
        {"zakończenie", 0, {0, 0}, true, false, -1, SpriteObjectOrder::STANCE_UPRIGHT, false},
        {"róg", 0, {1, 1}, true, false, -1, SpriteObjectOrder::STANCE_UPRIGHT, false},
        {"drzwi", 0, {2, 0}, true, false, 5, SpriteObjectOrder::STANCE_UPRIGHT, false},
        {"drzwi otwarte", 0, {3, 0}, false, false, 4, SpriteObjectOrder::STANCE_DOORWAY, false},
        {"drzewo", 1, {0, 0}, true, true, -1, SpriteObjectOrder::STANCE_UPRIGHT, false},
        {"drzewo 2", 1, {1, 0}, true, true, -1, SpriteObjectOrder::STANCE_UPRIGHT, false},
        {"drzewo 3", 1, {3, 0}, true, true, -1, SpriteObjectOrder::STANCE_UPRIGHT, false},
        {"drzewo 4", 1, {8, 0}, true, true, -1, SpriteObjectOrder::STANCE_UPRIGHT, false},
        {"ognisko", 2, {0, 0}, false, false, -1, SpriteObjectOrder::STANCE_GROUND, true},
    }};

    static constexpr std::array<MobEntry, 3> MOBS{{
        {"slime", "slime", {14, 10}},
        {"ghoul", "rat", {18, 12}},
        {"nietoperz", "bat", {13, 15}},
    }};

    [[nodiscard]] static constexpr std::int64_t order_key(engine::Vector2i cell) {
        return (static_cast<std::int64_t>(cell.y) + cell.x) * 4096 + cell.x;
    }
    [[nodiscard]] static constexpr std::int64_t object_key(engine::Vector2i cell, std::string_view stance) {
        return stance == SpriteObjectOrder::STANCE_GROUND ? order_key(cell) - FLAT_BIAS : order_key(cell);
    }
    [[nodiscard]] static constexpr std::int64_t character_key(engine::Vector2i cell) {
        return static_cast<std::int64_t>(cell.y) * 4096 + cell.x;
    }
    // During a step, whichever end has the larger character key; standing, the cell.
    [[nodiscard]] static constexpr engine::Vector2i sort_cell(engine::Vector2i from, engine::Vector2i to) {
        return character_key(to) >= character_key(from) ? to : from;
    }
    [[nodiscard]] static ObjectProps props_of_kind(int kind);
    // A cell as the read-outs and the report print it: "(7, 4)".
    [[nodiscard]] static std::string cell_text(engine::Vector2i cell);
    [[nodiscard]] static bool in_mob_area(engine::Vector2i cell) {
        return cell.x >= MOB_AREA.position.x && cell.x < MOB_AREA.position.x + MOB_AREA.size.x &&
               cell.y >= MOB_AREA.position.y && cell.y < MOB_AREA.position.y + MOB_AREA.size.y;
    }
};

// One placement of the plan.
struct PlannedObject {
    int kind = 0;
    engine::Vector2i cell;
};

}  // namespace game::render_compare
