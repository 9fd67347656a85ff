#pragma once
// A scripted scene's script: which map and cell the character enters on, whether the
// world brings its own monsters and NPCs, and a timeline of steps counted from the
// moment the world entry finished. Read from data/dev_scenarios/<name>.json:
//
//   {"map": "radezedore", "spawn": [40, 22, 0], "character": "Scout", "populate": false, "hp": 20, "view": [1100, 720],
//    "staff": false, "sure_conditions": false,
//    "steps": [{"at_ms": 200, "do": "send", "message": "aoi_update", "body": {...}},
//              {"at_ms": 900, "do": "press", "action": "move_right"},
//              {"at_ms": 1300, "do": "release", "action": "move_right"},
//              {"at_ms": 1500, "do": "call", "name": "zoom_in"},
//              {"at_ms": 1800, "do": "chat", "message": "chat_msg", "body": {...}},
//              {"at_ms": 2000, "do": "call", "name": "end_run"}]}
//
// A player entry of an "aoi_update" whose id is "self" is the scenario's own character.
// Each kind of step is one row of the reader's table; a step of no known kind, a
// field of the wrong type, too many steps or a time past the cap is refused with an
// error that names the step.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"

namespace game {

class Scenario {
public:
    using Value = engine::Value;
    static constexpr std::size_t MAX_STEPS = 256;
    static constexpr std::int64_t MAX_AT_MS = 120'000;
    static constexpr std::size_t MAX_FILE_BYTES = 1u << 20;
    // Below the local world's frame limit, so a message is never cut by the socket.
    static constexpr std::size_t MAX_MESSAGE_BYTES = 48 * 1024;
    static constexpr std::size_t MAX_NAME_CHARS = 64;
    static constexpr int MAX_HP = 100'000;
    static constexpr std::array<int, 2> MIN_VIEW{320, 240};
    static constexpr std::array<int, 2> MAX_VIEW{3840, 2160};

    enum class Kind { SEND, PRESS, RELEASE, CALL, CHAT };
    struct Step {
        Kind kind = Kind::SEND;
        std::int64_t at_ms = 0;
        std::string name;  // the message, the input action, the root call or the chat frame's type
        Value body = Value::object();
    };

    std::string map = "radezedore";
    std::optional<std::array<int, 3>> spawn;
    std::string character = "Scout";
    bool populate = false;
    bool staff = false;  // the scenario's account has the staff right
    // Every landed monster bite leaves its kind's conditions, so a scenario that shows one
    // does not wait on the dice.
    bool sure_conditions = false;
    // The own character's stored hp when it enters (a character wounded before), when set.
    std::optional<int> hp;
    // The size of the picture drawn off-screen, when the scenario sets one.
    std::optional<std::array<int, 2>> view;
    std::vector<Step> steps;  // in time order; steps at one time keep their file order

    // The script in a text; the error text on refusal.
    [[nodiscard]] static std::optional<Scenario> parse(std::string_view text, std::string* error);
    // data/dev_scenarios/<name>.json under the data root. Names are letters, digits, '_' and '-'.
    [[nodiscard]] static std::optional<Scenario> load(const std::filesystem::path& data_root, std::string_view name,
                                                      std::string* error);
    [[nodiscard]] static bool valid_name(std::string_view name);
};

}  // namespace game
