#pragma once
// The layout of the melee direction sheet: eight directions across, twelve swing patterns
// down, the points of each cell and the words the capture takes.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector2i.h"

namespace game {

class MeleeSheet {
public:
    struct Direction {
        engine::Vector2 step;  // not normalised: (1, -1) for north-east
        std::string_view label;
    };
    static constexpr std::array<Direction, 8> DIRECTIONS{{{{0, -1}, "N"},
                                                          {{1, -1}, "NE"},
                                                          {{1, 0}, "E"},
                                                          {{1, 1}, "SE"},
                                                          {{0, 1}, "S"},
                                                          {{-1, 1}, "SW"},
                                                          {{-1, 0}, "W"},
                                                          {{-1, -1}, "NW"}}};
    struct Pattern {
        std::string_view id;
        std::string_view label;
    };
    static constexpr std::array<Pattern, 12> PATTERNS{{{"fist", "Fist"},
                                                       {"dagger", "Dagger"},
                                                       {"sword", "Sword"},
                                                       {"axe", "Axe"},
                                                       {"spear", "Spear"},
                                                       {"tool", "Tool"},
                                                       {"mace", "Mace"},
                                                       {"generic", "Generic"},
                                                       {"heavy_strike", "Heavy Strike"},
                                                       {"shield_bash", "Shield Bash"},
                                                       {"cleave", "Cleave"},
                                                       {"guardian_strike", "Whirling Blades"}}};
    // The first rows draw weapon swings; then two aimed knight strikes, the cleave and the whirl.
    static constexpr int SWING_ROWS = 8;
    static constexpr engine::Vector2i CELL{120, 104};
    static constexpr engine::Vector2i GRID_ORIGIN{164, 86};
    static constexpr engine::Vector2i SHEET_SIZE{1140, 1366};
    static constexpr engine::Color SOURCE_COLOR{0x71 / 255.0f, 0x91 / 255.0f, 0xac / 255.0f, 1.0f};
    static constexpr engine::Color TARGET_COLOR{0xba / 255.0f, 0x83 / 255.0f, 0x64 / 255.0f, 1.0f};
    static constexpr float SOURCE_BACK = 17.0f;
    static constexpr float TARGET_AHEAD = 32.0f;
    static constexpr double DEFAULT_PHASE = 0.55;  // the impact frame
    static constexpr std::string_view USAGE =
        "Usage: melee_direction_capture -- <absolute-output.png> [phase: 0..1] [left|right]";
    static constexpr std::string_view BAD_PHASE = "Capture phase must be a number between 0 and 1.";
    static constexpr std::string_view BAD_HAND = "Capture hand must be left or right.";

    struct Request {
        std::string output;
        double phase = DEFAULT_PHASE;
        bool phase_chosen = false;
        std::string hand = "right";
    };
    // The words after "--"; none with the message to print when they are wrong.
    [[nodiscard]] static std::optional<Request> parse(const std::vector<std::string>& args, std::string* error);

    struct CellPoints {
        engine::Vector2 centre, source, target, tip;
    };
    [[nodiscard]] static engine::Vector2 unit(int column);
    // Source 17 pixels behind the centre (the centre itself for the cleave), target 32 ahead of
    // the source, the guide's tip 7 short of the target; all on whole pixels.
    [[nodiscard]] static CellPoints points(int row, int column);
    [[nodiscard]] static engine::Vector2 round(engine::Vector2 point);
};

}  // namespace game
