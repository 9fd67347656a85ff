/*
 * Reads a JSON manifest that assigns skills to grid slots, grouped in scopes, and places a given
 * list of skills by it. Loading collects problems as text and keeps what it can use, so a faulty
 * manifest still yields a layout. The Novice scope is laid under every other scope: its skills are
 * looked up first and keep their slots. Resolving honours the manifest's slots, then puts the
 * remaining skills into free cells. It keeps its own error list, apart from the loading errors,
 * and starts it anew on each call.
 */
#include "src/ui/components/skill_tree_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <system_error>

#include "engine/io/Files.h"
#include "engine/io/Paths.h"

namespace game {

namespace {

using engine::Value;

// Also covers form feed and vertical tab, so an id padded with them is caught as untrimmed when a
// scope is loaded.
constexpr std::string_view BLANKS = " \t\r\n\f\v";

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(BLANKS);
    return std::string(text.substr(first, last - first + 1));
}

std::string lowered(std::string text) {
    // Takes unsigned char because tolower is undefined for negative values, which a plain char may
    // hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Both the manifest check and the lookups rely on this one form, so " Novice " and "novice" ask
// for the same scope.
std::string normalised_scope(std::string_view profession_id) { return lowered(trimmed(profession_id)); }

// A whole number, or a finite real without a fraction (numbers read from JSON
// in either form); far-out reals are clamped so they still fail the range test.
std::optional<std::int64_t> as_integer(const Value& value) {
    constexpr std::int64_t FAR = std::int64_t{1} << 53;
    // Capped while still unsigned, since a value above the signed range could turn negative and
    // hide how large it was.
    if (value.is_number_unsigned()) return std::min<std::uint64_t>(value.get<std::uint64_t>(), FAR);
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (!value.is_number_float()) return std::nullopt;
    const double d = value.get<double>();
    // 4.0 counts as 4, while 4.5, infinity and NaN are no integers.
    if (!std::isfinite(d) || std::floor(d) != d) return std::nullopt;
    // The clamp must come before the cast, because converting a double outside the target's range
    // is undefined.
    return static_cast<std::int64_t>(std::clamp(d, -static_cast<double>(FAR), static_cast<double>(FAR)));
}

bool is_integer(const Value& value, std::int64_t expected) {
    const auto n = as_integer(value);
    return n && *n == expected;
}

// Wording for error messages: an absent key reads "missing", a whole number is printed plainly
// (9.0 as "9"), and other values as JSON. The replace handler keeps invalid UTF-8 from throwing
// while an error is being reported.
std::string text_of(const Value& record, std::string_view key) {
    const auto it = record.find(key);
    if (it == record.end()) return "missing";
    const auto n = as_integer(*it);
    return n ? std::to_string(*n) : it->dump(-1, ' ', false, Value::error_handler_t::replace);
}

std::string text_of(const Value& value) {
    const auto n = as_integer(value);
    return n ? std::to_string(*n) : value.dump(-1, ' ', false, Value::error_handler_t::replace);
}

std::string in_quotes(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

// Goes through the index to the entry's position, so index and entries must be filled together.
// The pointer leads into the entries and lasts only while they stay unchanged.
const Value* SkillTreeLayout::Scope::find(const std::string& skill_id) const {
    const auto it = index.find(skill_id);
    return it == index.end() ? nullptr : &entries[it->second].second;
}

void SkillTreeLayout::reset() {
    columns_ = DEFAULT_COLUMNS;
    rows_ = DEFAULT_ROWS;
    scopes_.clear();
    errors_.clear();
    resolve_errors_.clear();
    overflowed_ = false;
}

void SkillTreeLayout::add_error(std::string text) {
    // Past the limit, messages are dropped silently, so the list's size is not the true number of
    // problems in a very broken manifest.
    if (errors_.size() < MAX_DIAGNOSTICS) errors_.push_back(std::move(text));
}

void SkillTreeLayout::add_resolve_error(std::string text) {
    if (resolve_errors_.size() < MAX_DIAGNOSTICS) resolve_errors_.push_back(std::move(text));
}

SkillTreeLayout SkillTreeLayout::load_default() {
    const auto path = engine::Paths::data_path(MANIFEST_PATH);
    // Without a resolved data path, the manifest's relative path is tried as it stands, and a
    // failure there is reported like any other.
    return load_from_path(path ? *path : std::filesystem::path(MANIFEST_PATH));
}

// Never signals failure by its return: an unreadable or unparsable file gives a layout without
// scopes and with an error in its list. Callers have to look at the errors to tell this from an
// empty manifest.
SkillTreeLayout SkillTreeLayout::load_from_path(const std::filesystem::path& path) {
    SkillTreeLayout layout;
    const std::string shown = path.string();
    if (trimmed(shown).empty()) {
        layout.add_error("skill tree layout path is empty");
        return layout;
    }
    std::error_code ec;
    const auto text = engine::Files::read_text(path, &ec, MAX_MANIFEST_BYTES);
    if (!text) {
        // A failed read may leave the error code unset, and then a general I/O error is reported
        // instead of a misleading 0.
        const int code = ec ? ec.value() : static_cast<int>(std::errc::io_error);
        layout.add_error("cannot open skill tree layout " + in_quotes(shown) + " (error " + std::to_string(code) + ")");
        return layout;
    }
    // Measured on the raw text, so a document nested too deeply is refused before a value tree is
    // built from it.
    if (engine::val::nesting_depth(*text) > engine::val::MAX_PARSE_DEPTH) {
        layout.add_error("cannot parse skill tree layout " + in_quotes(shown) + " at line 1: nested too deeply");
        return layout;
    }
    try {
        layout.load_value(Value::parse(*text));
    } catch (const Value::parse_error& e) {
        const auto end = std::min<std::size_t>(e.byte, text->size());
        const auto line = 1 + std::count(text->begin(), text->begin() + static_cast<std::ptrdiff_t>(end), '\n');
        layout.add_error("cannot parse skill tree layout " + in_quotes(shown) + " at line " + std::to_string(line) +
                         ": " + e.what());
    } catch (const Value::exception& e) {
        layout.add_error("cannot parse skill tree layout " + in_quotes(shown) + " at line 1: " + e.what());
    }
    return layout;
}

SkillTreeLayout SkillTreeLayout::from_dictionary(const Value& data) {
    SkillTreeLayout layout;
    layout.load_value(data);
    return layout;
}

// A wrong version, column or row count is reported but does not stop the load, and the grid keeps
// its default size. Only a root or a "slots" member that is no object ends it early.
void SkillTreeLayout::load_value(const Value& data) {
    reset();
    if (!data.is_object()) {
        add_error("skill tree layout root must be an object");
        return;
    }
    const Value& version = engine::val::get(data, "version");
    const Value& columns = engine::val::get(data, "columns");
    const Value& rows = engine::val::get(data, "rows");
    if (!is_integer(version, SUPPORTED_VERSION)) {
        add_error("unsupported skill tree layout version " + text_of(data, "version") + " (expected " +
                  std::to_string(SUPPORTED_VERSION) + ")");
    }
    // All three values must match before slots are converted. Seven columns under another version
    // count as a wrong column number, and the slots are then read as they stand.
    const bool legacy =
        is_integer(version, SUPPORTED_VERSION) && is_integer(columns, LEGACY_COLUMNS) && is_integer(rows, DEFAULT_ROWS);
    if (!legacy && !is_integer(columns, DEFAULT_COLUMNS)) {
        add_error("skill tree layout columns must be 9, got " + text_of(data, "columns") + "; using 9");
    }
    if (!is_integer(rows, DEFAULT_ROWS)) {
        add_error("skill tree layout rows must be 6, got " + text_of(data, "rows") + "; using 6");
    }
    const auto slots = data.find("slots");
    if (slots == data.end() || !slots->is_object()) {
        add_error("skill tree layout 'slots' must be an object of scope maps");
        return;
    }
    for (const auto& [name, map] : slots->items()) {
        const std::string written = name;
        // Names must already be in normal form, because lookups normalise the name they are asked
        // for. A scope written "Knight" could never be found, so it is reported and skipped.
        if (written.empty() || normalised_scope(written) != written) {
            add_error("invalid skill tree layout scope " + in_quotes(written));
            continue;
        }
        if (!map.is_object()) {
            add_error("skill tree layout scope " + in_quotes(written) + " must be an object");
            continue;
        }
        load_scope(written, map, legacy);
    }
    // Runs after all scopes are in, since the Novice scope may come anywhere in the manifest.
    check_novice_overlay();
}

// Skills with a bad or shared slot are reported yet still stored, so resolving can name the
// problem and move the skill to a free cell.
void SkillTreeLayout::load_scope(const std::string& name, const Value& map, bool legacy) {
    Scope scope{name, {}, {}};
    std::unordered_map<std::int64_t, std::string> taken;
    for (const auto& [key, raw] : map.items()) {
        const std::string written = key;
        if (written.empty() || trimmed(written) != written) {
            add_error("scope " + in_quotes(name) + " has invalid skill id " + in_quotes(written));
            continue;
        }
        Value value = raw;
        auto slot = as_integer(value);
        if (legacy && slot) {
            // The older form laid out 7 columns: keep row and column, in the left seven.
            const std::int64_t s = *slot;
            // Old slot 15 is row 2, column 1, and becomes 2 * 9 + 1 = 19. Old slots run from 0 to
            // 41, and the range test must come first, or 42 would land in a row below the grid.
            slot = (s >= 0 && s < LEGACY_COLUMNS * DEFAULT_ROWS) ? (s / LEGACY_COLUMNS) * DEFAULT_COLUMNS + s % LEGACY_COLUMNS
                                                                 : INVALID_SLOT;
            // The stored value has to be the converted one, because later lookups read it as a
            // slot of the present grid.
            value = *slot;
        }
        // Taken before the append, when the size equals the position the new entry is about to
        // get.
        scope.index[written] = scope.entries.size();
        scope.entries.emplace_back(written, value);
        if (!slot) {
            add_error("scope " + in_quotes(name) + " skill " + in_quotes(written) + " slot must be an integer");
        } else if (*slot < 0 || *slot > capacity() - 1) {
            add_error("scope " + in_quotes(name) + " skill " + in_quotes(written) + " slot " + std::to_string(*slot) +
                      " is outside 0.." + std::to_string(capacity() - 1));
        } else if (const auto held = taken.find(*slot); held != taken.end()) {
            add_error("scope " + in_quotes(name) + " skills " + in_quotes(held->second) + " and " + in_quotes(written) +
                      " share slot " + std::to_string(*slot));
        } else {
            // The first skill on a slot stays its holder, so a third one sharing it is reported
            // against the first.
            taken.emplace(*slot, written);
        }
    }
    // A scope written twice keeps its latest map, in its first place.
    const auto same = std::find_if(scopes_.begin(), scopes_.end(), [&](const Scope& s) { return s.name == name; });
    if (same != scopes_.end()) {
        *same = std::move(scope);
    } else {
        scopes_.push_back(std::move(scope));
    }
}

// Looks for clashes between Novice and each other scope, both by skill id and by slot. It only
// reports them: the scopes stay as loaded, and resolving settles who gets the cell.
void SkillTreeLayout::check_novice_overlay() {
    const Scope* novice = scope(BASE_SCOPE);
    if (!novice) return;
    std::unordered_map<int, std::string> novice_cells;
    for (const auto& [skill, value] : novice->entries) {
        int slot = INVALID_SLOT;
        // Entries without a usable slot are skipped here, as loading has already reported them.
        if (valid_slot(value, &slot)) novice_cells.emplace(slot, skill);
    }
    for (const Scope& other : scopes_) {
        if (other.name == BASE_SCOPE) continue;
        for (const auto& [skill, value] : other.entries) {
            if (novice->find(skill)) add_error("scope " + in_quotes(other.name) + " redeclares Novice skill " + in_quotes(skill));
            int slot = INVALID_SLOT;
            if (!valid_slot(value, &slot)) continue;
            if (const auto held = novice_cells.find(slot); held != novice_cells.end()) {
                add_error("scope " + in_quotes(other.name) + " skill " + in_quotes(skill) + " collides with Novice skill " +
                          in_quotes(held->second) + " at slot " + std::to_string(slot));
            }
        }
    }
}

const SkillTreeLayout::Scope* SkillTreeLayout::scope(std::string_view name) const {
    const auto it = std::find_if(scopes_.begin(), scopes_.end(), [&](const Scope& s) { return s.name == name; });
    return it == scopes_.end() ? nullptr : &*it;
}

// Writes to slot only on success, so the caller's starting value survives a failure. The range is
// tested on the wide integer, before it is narrowed to int.
bool SkillTreeLayout::valid_slot(const Value& value, int* slot) const {
    const auto n = as_integer(value);
    if (!n || *n < 0 || *n > capacity() - 1) return false;
    *slot = static_cast<int>(*n);
    return true;
}

// Returns the manifest's raw value, which may still be no valid slot, or null when neither Novice
// nor the profession's own scope lists the skill.
const Value* SkillTreeLayout::authored(const std::string& scope_name, const std::string& skill_id) const {
    if (skill_id.empty()) return nullptr;
    // Novice skills keep their cell in every profession's grid.
    if (const Scope* novice = scope(BASE_SCOPE)) {
        if (const Value* value = novice->find(skill_id)) return value;
    }
    if (scope_name == BASE_SCOPE) return nullptr;
    const Scope* own = scope(scope_name);
    return own ? own->find(skill_id) : nullptr;
}

// Answers from the manifest alone. It knows nothing of collisions or fallback cells, so its slot
// can differ from the one resolving gives.
int SkillTreeLayout::slot_for(std::string_view profession_id, std::string_view skill_id) const {
    const Value* value = authored(normalised_scope(profession_id), trimmed(skill_id));
    int slot = INVALID_SLOT;
    return value && valid_slot(*value, &slot) ? slot : INVALID_SLOT;
}

// Two passes: skills with a free manifest slot go first, the rest then fill gaps in input order.
// With A unlisted and B and C both at slot 0, B takes 0, C joins A in the fallback list, and A
// gets 1 and C gets 2.
std::map<std::string, int> SkillTreeLayout::resolve_slots(std::string_view profession_id,
                                                          const std::vector<std::string>& ordered_skill_ids) {
    resolve_errors_.clear();
    overflowed_ = false;
    const std::string scope_name = normalised_scope(profession_id);

    std::vector<std::string> ids;
    std::set<std::string> seen;
    for (const auto& raw : ordered_skill_ids) {
        std::string id = trimmed(raw);
        if (id.empty()) {
            add_resolve_error("ignored an empty skill id");
        } else if (!seen.insert(id).second) {
            add_resolve_error("duplicate input skill id " + in_quotes(id) + " was ignored");
        } else {
            ids.push_back(std::move(id));
        }
    }

    std::map<std::string, int> placed;
    // This table and the fallback list hold pointers to the strings in ids, so ids must not grow
    // or be reordered from here on.
    std::vector<const std::string*> holder(static_cast<std::size_t>(capacity()), nullptr);
    std::vector<const std::string*> fallback;
    for (const auto& id : ids) {
        const Value* value = authored(scope_name, id);
        int slot = INVALID_SLOT;
        if (!value) {
            fallback.push_back(&id);
        } else if (!valid_slot(*value, &slot)) {
            add_resolve_error("skill " + in_quotes(id) + " has invalid authored slot " + text_of(*value) + "; using fallback");
            fallback.push_back(&id);
        } else if (const std::string* held = holder[static_cast<std::size_t>(slot)]) {
            add_resolve_error("skill " + in_quotes(id) + " collides with " + in_quotes(*held) + " at slot " +
                              std::to_string(slot) + "; using fallback");
            fallback.push_back(&id);
        } else {
            holder[static_cast<std::size_t>(slot)] = &id;
            placed.emplace(id, slot);
        }
    }
    // The search position never moves back, because cells are only ever filled. One sweep over the
    // grid therefore serves all fallback skills.
    std::size_t next_free = 0;
    for (const std::string* id : fallback) {
        while (next_free < holder.size() && holder[next_free]) ++next_free;
        if (next_free == holder.size()) {
            overflowed_ = true;
            add_resolve_error("skill grid overflow: no free slot for " + in_quotes(*id) + " in " +
                              std::to_string(columns_) + "x" + std::to_string(rows_) + " cells");
            // A skill without a cell is missing from the result, so callers must not expect an
            // entry for each id. The loop goes on so that each such skill is reported.
            continue;
        }
        holder[next_free] = id;
        placed.emplace(*id, static_cast<int>(next_free));
    }
    return placed;
}

}  // namespace game
