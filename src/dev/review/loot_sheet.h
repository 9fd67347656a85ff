#pragma once
// The layout of the loot bubble sheet: seven items of rising rarity across, one row per row
// kind down, and the words the comparison takes.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2i.h"

namespace game {

class LootSheet {
public:
    static constexpr double TILE_PX = 83.0;
    static constexpr double ZOOM = TILE_PX / 32.0;
    static constexpr double UI_SCALE = 1.5;
    static constexpr double FPS = 10.0;
    static constexpr int SHEET_WIDTH = 1120;
    static constexpr int MAX_FRAMES = 600;
    // Row kinds past this are not drawn: each adds a row of the picture.
    static constexpr std::size_t MAX_ROWS = 16;
    static constexpr int LABELLED_ITEM = 5;  // the row label names the sixth item
    struct Item {
        std::string_view def_id;
        std::string_view rarity;  // whose candidate strip the item shows
    };
    // One item of the catalog per rarity, rising left to right: the game row shows each in
    // the bubble of its own rarity.
    static constexpr std::array<Item, 7> ITEMS{{{"rusty_dagger", "poor"},
                                                {"silver_ring", "common"},
                                                {"iron_sword", "uncommon"},
                                                {"war_axe", "rare"},
                                                {"ember_staff", "epic"},
                                                {"sun_saber", "legendary"},
                                                {"dawn_blade", "mythic"}}};
    static constexpr std::string_view USAGE =
        "Usage: loot_bubble_compare -- <absolute-output-folder> <game|folder[@hd],...> <map> <focus-x> <focus-y> "
        "[frames 0..600]";

    struct RowKind {
        bool game = false;   // the game's own bubbles
        std::string folder;  // else the candidate strips' folder
        bool hd = false;     // strips made at four times the size
    };
    struct Request {
        std::string output;
        std::vector<RowKind> rows;
        std::string map;
        engine::Vector2i focus;
        int frames = 0;
    };
    // Five or six words: an absolute output folder, one or more row kinds separated by commas
    // (each "game" or an absolute folder, optionally followed by "@hd"), a map name, whole focus
    // coordinates and optionally 0..600 frames. None when they are wrong.
    [[nodiscard]] static std::optional<Request> parse(const std::vector<std::string>& args);

    [[nodiscard]] static int sheet_height(int rows);
    [[nodiscard]] static engine::Vector2i item_cell(engine::Vector2i focus, int row, int column, int rows);
    [[nodiscard]] static std::int64_t ground_id(int row, int column) { return 1000 + 10 * row + column; }
    // "loot_bubble_<rarity>_<back|front>.png"
    [[nodiscard]] static std::string strip_name(std::string_view rarity, bool front);
};

}  // namespace game
