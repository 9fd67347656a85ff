#pragma once
// The monster-wave event being planned by a game master: ordered waves of monsters placed
// on cells of one map, each with its announcement and delay, and a closing text. It keeps
// the plan's limits while it is edited, says why a plan cannot start yet, gives the form
// sent with the start command, and keeps plans as JSON files in the user data folder.
// Plan files are outside input: loading caps their size, numbers and lists and says when
// it had to trim.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"

namespace game {

struct GMEventCell {
    int x = 0;
    int y = 0;
    int z = 0;
    bool operator==(const GMEventCell&) const = default;
};

struct GMEventPlacement {
    std::string monster_id;
    GMEventCell cell;
    bool operator==(const GMEventPlacement&) const = default;
};

struct GMEventWave {
    static constexpr int DEFAULT_DELAY = 5;
    std::string message;
    int delay_seconds = DEFAULT_DELAY;
    std::vector<GMEventPlacement> monsters;
    bool operator==(const GMEventWave&) const = default;
};

class GMEventPlan {
public:
    static constexpr int MAX_WAVES = 20;
    static constexpr int MAX_WAVE_MONSTERS = 100;
    static constexpr int MAX_MESSAGE = 160;
    static constexpr int MAX_NAME = 48;
    static constexpr int MAX_DELAY = 600;
    static constexpr int DEFAULT_DELAY = GMEventWave::DEFAULT_DELAY;
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{1} << 20;
    static constexpr std::string_view FOLDER = "gm_events";

    std::string name;
    std::int64_t map_id = 0;  // 0: not bound to a map yet
    std::string end_message;  // empty: the default victory text
    std::vector<GMEventWave> waves;

    // Every change of the structure; not the message, delay, name or end message writes.
    engine::Signal<> changed;

    // --- editing (an index outside the list does nothing) ---
    int add_wave();
    void remove_wave(int index);
    int duplicate_wave(int index);
    int move_wave(int index, int step);
    void set_message(int index, std::string_view text);
    void set_delay(int index, std::int64_t seconds);
    bool place(int index, std::string_view monster_id, GMEventCell tile, std::int64_t on_map);
    bool remove_at(int index, GMEventCell tile);
    void remove_kind(int index, std::string_view monster_id);
    void clear();

    // --- queries ---
    [[nodiscard]] std::vector<std::pair<std::string, int>> monster_counts(int index) const;
    [[nodiscard]] int total_monsters() const;
    [[nodiscard]] std::string problem() const;
    [[nodiscard]] engine::Value to_wire() const;
    [[nodiscard]] bool valid_wave(int index) const { return index >= 0 && index < static_cast<int>(waves.size()); }

    // --- files ---
    [[nodiscard]] static std::string file_name(std::string_view plan_name);
    [[nodiscard]] static std::filesystem::path folder();
    // Written through a temporary file and a rename; false (and a warning) when it failed.
    bool save();
    // Only a file that saved_files() lists; false, the plan unchanged, when it cannot be read,
    // is over MAX_FILE_BYTES or is not a JSON object.
    bool load_saved(std::string_view file);
    [[nodiscard]] static std::vector<std::string> saved_files();
    // Replaces the plan with the wire form, within the plan's limits; notifies once.
    void load_wire(const engine::Value& d);

    // Whether the last load_wire had to cut texts, waves, placements or repeated cells.
    [[nodiscard]] bool last_load_trimmed() const { return _trimmed; }
    // Edits since the plan was last saved, loaded or cleared (the tab marks its text edits).
    [[nodiscard]] bool modified() const { return _modified; }
    void mark_modified() { _modified = true; }
    // The file this plan was last loaded from or saved to ("" for none).
    [[nodiscard]] const std::string& own_file() const { return _file; }
    // Saving now would replace the file of another plan.
    [[nodiscard]] bool save_overwrites_other() const;

    // The first `count` characters (UTF-8 code points) of text.
    [[nodiscard]] static std::string cut_chars(std::string_view text, int count);

private:
    void _notify();

    bool _trimmed = false;
    bool _modified = false;
    std::string _file;
};

}  // namespace game
