/*
 * Holds a wave plan while it is edited and converts it to and from one JSON form, which serves
 * both the start command and the plan files. Structural edits check the limits first, then change
 * the waves and go through _notify, which marks the plan and emits changed. Saving writes to_wire
 * under a name derived from the plan's own, and loading checks the file before load_wire replaces
 * the whole plan. The modified flag and the own file name are settled last in both, so a failure
 * leaves them as they were.
 */
#include "src/systems/gm_event_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/io/Files.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "engine/text/Utf8.h"
#include "src/core/log.h"

namespace game {

using engine::Value;

namespace {

// A double holds every 32-bit integer exactly, so these bounds lose nothing.
constexpr double INT32_LO = static_cast<double>(std::numeric_limits<std::int32_t>::min());
constexpr double INT32_HI = static_cast<double>(std::numeric_limits<std::int32_t>::max());

// A number of a plan file as a whole number: clamped to the 32-bit range first, so a huge
// value never overflows; anything but a finite number reads as the fallback.
int whole(const Value& record, std::string_view key, int fallback) {
    if (!record.is_object()) return fallback;
    const auto it = record.find(key);
    if (it == record.end()) return fallback;
    const Value& v = *it;
    // Tested before the signed case: a value above the signed 64-bit range would turn negative if
    // read as signed and end up at the wrong bound.
    if (v.is_number_unsigned()) return static_cast<int>(std::min<std::uint64_t>(v.get<std::uint64_t>(), INT32_HI));
    if (v.is_number_integer())
        return static_cast<int>(std::clamp<std::int64_t>(v.get<std::int64_t>(), static_cast<std::int64_t>(INT32_LO),
                                                          static_cast<std::int64_t>(INT32_HI)));
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d)) return fallback;
        // The clamp has to come before the cast, since converting an out-of-range double to int is
        // undefined. So 2.9 gives 2, -2.9 gives -2 and 1e300 gives 2147483647.
        return static_cast<int>(std::trunc(std::clamp(d, INT32_LO, INT32_HI)));
    }
    return fallback;
}

// A missing key and a value that is not a string both read as empty text.
std::string text_of(const Value& record, std::string_view key) {
    if (!record.is_object()) return {};
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Counts decoded characters rather than bytes, the same measure cut_chars uses, so a text within
// the limit is never cut.
int char_count(std::string_view text) {
    int count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) (void)engine::utf8::decode(text, pos);
    return count;
}

// Strips ASCII blanks only; text made of nothing else becomes empty, which problem() reports as a
// bad name.
std::string trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

// The keys here must match those load_wire reads, or saved plans would lose the field when loaded.
Value wire_wave(const GMEventWave& wave) {
    Value monsters = Value::array();
    for (const GMEventPlacement& p : wave.monsters)
        monsters.push_back({{"monster_id", p.monster_id}, {"x", p.cell.x}, {"y", p.cell.y}, {"z", p.cell.z}});
    return {{"message", wave.message}, {"delay_seconds", wave.delay_seconds}, {"monsters", std::move(monsters)}};
}

}  // namespace

// The cut falls where a decode step ended, so a multi-byte character is not split: two characters
// of "héllo" are the three bytes of "hé". A count of zero or less gives empty text.
std::string GMEventPlan::cut_chars(std::string_view text, int count) {
    std::size_t pos = 0;
    for (int i = 0; i < count && pos < text.size(); ++i) (void)engine::utf8::decode(text, pos);
    return std::string(text.substr(0, pos));
}

// The flag is set before the signal so that a listener asking modified() already sees the edit.
void GMEventPlan::_notify() {
    _modified = true;
    changed.emit();
}

// Returns the new wave's index, or -1 when the plan is full.
int GMEventPlan::add_wave() {
    if (static_cast<int>(waves.size()) >= MAX_WAVES) return -1;
    waves.emplace_back();
    _notify();
    return static_cast<int>(waves.size()) - 1;
}

void GMEventPlan::remove_wave(int index) {
    if (!valid_wave(index)) return;
    waves.erase(waves.begin() + index);
    _notify();
}

// The copy goes right behind its source and later waves shift up by one: duplicating wave 2
// returns 3. A bad index or a full plan gives -1.
int GMEventPlan::duplicate_wave(int index) {
    if (!valid_wave(index) || static_cast<int>(waves.size()) >= MAX_WAVES) return -1;
    const GMEventWave copy = waves[static_cast<std::size_t>(index)];
    waves.insert(waves.begin() + index + 1, copy);
    _notify();
    return index + 1;
}

// Swaps two waves instead of shifting those between them, so a step of 2 also moves the other wave
// by 2. Returns where the wave is now, which is the old index when nothing moved.
int GMEventPlan::move_wave(int index, int step) {
    const int to = index + step;
    if (!valid_wave(index) || !valid_wave(to)) return index;
    if (to == index) return index;
    std::swap(waves[static_cast<std::size_t>(index)], waves[static_cast<std::size_t>(to)]);
    _notify();
    return to;
}

void GMEventPlan::set_message(int index, std::string_view text) {
    if (!valid_wave(index)) return;
    waves[static_cast<std::size_t>(index)].message = cut_chars(text, MAX_MESSAGE);
    // Set directly, because _notify would also emit changed.
    _modified = true;
}

void GMEventPlan::set_delay(int index, std::int64_t seconds) {
    if (!valid_wave(index)) return;
    // Clamped while still 64-bit, so 5000000000 becomes 600 instead of wrapping when narrowed to
    // int.
    waves[static_cast<std::size_t>(index)].delay_seconds = static_cast<int>(std::clamp<std::int64_t>(seconds, 0, MAX_DELAY));
    _modified = true;
}

bool GMEventPlan::place(int index, std::string_view monster_id, GMEventCell tile, std::int64_t on_map) {
    if (!valid_wave(index) || monster_id.empty()) return false;
    // All waves share one map. Once any monster is placed, another map is refused; with none left,
    // the plan may be bound to a new one by the next placement.
    if (map_id != 0 && map_id != on_map && total_monsters() > 0) return false;
    std::vector<GMEventPlacement>& list = waves[static_cast<std::size_t>(index)].monsters;
    const auto found = std::find_if(list.begin(), list.end(), [&](const GMEventPlacement& p) { return p.cell == tile; });
    // Only a new cell counts against the limit: a full wave still lets the monster on an occupied
    // cell be replaced.
    if (found == list.end() && static_cast<int>(list.size()) >= MAX_WAVE_MONSTERS) return false;
    GMEventPlacement placement{std::string(monster_id), tile};
    if (found != list.end()) *found = std::move(placement);
    else list.push_back(std::move(placement));
    // Bound only after every check has passed, so a refused placement leaves the map as it was.
    map_id = on_map;
    _notify();
    return true;
}

bool GMEventPlan::remove_at(int index, GMEventCell tile) {
    if (!valid_wave(index)) return false;
    std::vector<GMEventPlacement>& list = waves[static_cast<std::size_t>(index)].monsters;
    // place and load_wire keep one placement per cell, so the first match is the only one.
    const auto found = std::find_if(list.begin(), list.end(), [&](const GMEventPlacement& p) { return p.cell == tile; });
    if (found == list.end()) return false;
    list.erase(found);
    _notify();
    return true;
}

void GMEventPlan::remove_kind(int index, std::string_view monster_id) {
    if (!valid_wave(index)) return;
    std::erase_if(waves[static_cast<std::size_t>(index)].monsters,
                  [&](const GMEventPlacement& p) { return p.monster_id == monster_id; });
    _notify();
}

void GMEventPlan::clear() {
    name.clear();
    end_message.clear();
    map_id = 0;
    waves.clear();
    _file.clear();
    changed.emit();
    // Reset after the signal, so that a listener writing back into its fields cannot leave the
    // emptied plan marked as modified.
    _modified = false;
}

// Rows come in the order each monster first appears: wolf, rat, wolf gives wolf 2, rat 1.
std::vector<std::pair<std::string, int>> GMEventPlan::monster_counts(int index) const {
    std::vector<std::pair<std::string, int>> out;
    if (!valid_wave(index)) return out;
    for (const GMEventPlacement& p : waves[static_cast<std::size_t>(index)].monsters) {
        const auto row = std::find_if(out.begin(), out.end(), [&](const auto& r) { return r.first == p.monster_id; });
        if (row != out.end()) ++row->second;
        else out.emplace_back(p.monster_id, 1);
    }
    return out;
}

int GMEventPlan::total_monsters() const {
    int total = 0;
    for (const GMEventWave& wave : waves) total += static_cast<int>(wave.monsters.size());
    return total;
}

// Reports the first obstacle only, in the order name, no waves, empty wave; an empty string means
// none of them applies.
std::string GMEventPlan::problem() const {
    if (trim(name).empty()) return "GM_EVENT_ERR_BAD_NAME";
    if (waves.empty()) return "GM_EVENT_ERR_NO_WAVES";
    for (const GMEventWave& wave : waves)
        if (wave.monsters.empty()) return "GM_EVENT_ERR_EMPTY_WAVE";
    return {};
}

Value GMEventPlan::to_wire() const {
    Value list = Value::array();
    for (const GMEventWave& wave : waves) list.push_back(wire_wave(wave));
    // The name and end message are public fields that can be written without a limit, so they are
    // cut here. Trimming comes first so leading blanks do not use up the 48 characters.
    return {{"name", cut_chars(trim(name), MAX_NAME)},
            {"map_id", map_id},
            {"end_message", cut_chars(end_message, MAX_MESSAGE)},
            {"waves", std::move(list)}};
}

void GMEventPlan::load_wire(const Value& d) {
    // A named object for src to refer to; input that is not an object then loads as an empty plan.
    const Value empty = Value::object();
    const Value& src = d.is_object() ? d : empty;
    bool trimmed = false;
    const auto capped = [&trimmed](std::string text, int limit) {
        if (char_count(text) <= limit) return text;
        trimmed = true;
        return cut_chars(text, limit);
    };
    name = capped(text_of(src, "name"), MAX_NAME);
    end_message = capped(text_of(src, "end_message"), MAX_MESSAGE);
    map_id = whole(src, "map_id", 0);
    waves.clear();
    const auto waves_it = src.find("waves");
    if (waves_it != src.end() && waves_it->is_array()) {
        for (const Value& w : *waves_it) {
            // Skipped before the limit is checked, so a stray entry after the twentieth wave does
            // not mark the load as trimmed.
            if (!w.is_object()) continue;
            if (static_cast<int>(waves.size()) >= MAX_WAVES) {
                trimmed = true;
                break;
            }
            GMEventWave wave;
            wave.message = capped(text_of(w, "message"), MAX_MESSAGE);
            // A missing delay reads as 5 and 900 becomes 600; unlike a cut text, this does not set
            // trimmed.
            wave.delay_seconds = std::clamp(whole(w, "delay_seconds", DEFAULT_DELAY), 0, MAX_DELAY);
            const auto monsters_it = w.find("monsters");
            if (monsters_it != w.end() && monsters_it->is_array()) {
                for (const Value& m : *monsters_it) {
                    if (!m.is_object()) continue;
                    GMEventPlacement p{text_of(m, "monster_id"), {whole(m, "x", 0), whole(m, "y", 0), whole(m, "z", 0)}};
                    // One placement per cell, as placing keeps it: a later one replaces the earlier.
                    const auto same = std::find_if(wave.monsters.begin(), wave.monsters.end(),
                                                   [&](const GMEventPlacement& o) { return o.cell == p.cell; });
                    // Looked at before the size limit, so a repeated cell still replaces its
                    // monster in a wave that already holds 100.
                    if (same != wave.monsters.end()) {
                        *same = std::move(p);
                        trimmed = true;
                    } else if (static_cast<int>(wave.monsters.size()) >= MAX_WAVE_MONSTERS) {
                        trimmed = true;
                    } else {
                        wave.monsters.push_back(std::move(p));
                    }
                }
            }
            waves.push_back(std::move(wave));
        }
    }
    // Stored before the signal, so listeners can ask last_load_trimmed() about this load.
    _trimmed = trimmed;
    _modified = true;
    changed.emit();
}

// --- files ---

std::string GMEventPlan::file_name(std::string_view plan_name) {
    const std::string trimmed = trim(plan_name);
    std::string out;
    // Each character becomes exactly one ASCII byte, so the byte size of out is also its character
    // count. "Dragon Raid!" becomes "dragon_raid_"; dots and slashes turn into underscores too.
    for (std::size_t pos = 0; pos < trimmed.size() && static_cast<int>(out.size()) < MAX_NAME;) {
        const char32_t raw = engine::utf8::decode(trimmed, pos);
        const char32_t c = (raw >= U'A' && raw <= U'Z') ? raw - U'A' + U'a' : raw;
        const bool keep = (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'-' || c == U'_';
        out.push_back(keep ? static_cast<char>(c) : '_');
    }
    // Different names can share a file, as "Raid 1" and "raid_1" do, which is why
    // save_overwrites_other exists.
    return out.empty() ? std::string("event") : out;
}

std::filesystem::path GMEventPlan::folder() { return engine::Paths::user_data_dir() / std::string(FOLDER); }

std::vector<std::string> GMEventPlan::saved_files() {
    std::vector<std::string> out;
    // The length test drops an entry that is nothing but the extension.
    for (std::string& entry : engine::Files::list_dir(folder(), true))
        if (entry.size() > 5 && entry.ends_with(".json")) out.push_back(std::move(entry));
    std::sort(out.begin(), out.end());
    return out;
}

bool GMEventPlan::save_overwrites_other() const {
    const std::string target = file_name(name) + ".json";
    // Saving again to the plan's own file is not an overwrite; a renamed plan whose new file
    // already exists is.
    return target != _file && engine::Files::exists(folder() / target);
}

bool GMEventPlan::save() {
    const std::string target = file_name(name) + ".json";
    (void)engine::Files::make_dirs(folder());
    const std::error_code error = engine::Files::write_atomic(folder() / target, engine::Json::stringify(to_wire(), 2));
    if (error) {
        if (Log* log = Log::get()) log->warn("gm_event_save_failed", {{"error", error.value()}});
        return false;
    }
    // Reached only after a successful write, so a failed save leaves the plan marked as modified.
    _file = target;
    _modified = false;
    return true;
}

bool GMEventPlan::load_saved(std::string_view file) {
    // Only a listed file: the name comes from a menu, but never let it reach outside the folder.
    const std::vector<std::string> listed = saved_files();
    if (std::find(listed.begin(), listed.end(), file) == listed.end()) return false;
    if (file.find('/') != std::string_view::npos || file.find('\\') != std::string_view::npos ||
        file.find("..") != std::string_view::npos)
        return false;
    const std::filesystem::path path = folder() / std::string(file);
    std::error_code size_error;
    const std::uintmax_t size = std::filesystem::file_size(path, size_error);
    // Checked ahead of the read so the warning can give the size. When the size cannot be found,
    // the read below still carries the same limit.
    if (!size_error && size > MAX_FILE_BYTES) {
        if (Log* log = Log::get()) log->warn("gm_event_load_failed", {{"file", std::string(file)}, {"bytes", size}});
        return false;
    }
    const std::optional<std::string> text = engine::Files::read_text(path, nullptr, MAX_FILE_BYTES);
    if (!text) return false;
    const std::optional<Value> parsed = engine::Json::parse(*text);
    if (!parsed || !parsed->is_object()) {
        if (Log* log = Log::get()) log->warn("gm_event_load_failed", {{"file", std::string(file)}});
        return false;
    }
    // The first step that touches the plan; every refusal above returns before it. It marks the
    // plan as modified, so the flag must be cleared afterwards.
    load_wire(*parsed);
    _file = std::string(file);
    _modified = false;
    return true;
}

}  // namespace game
