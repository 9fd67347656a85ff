/*
 * Turns a scenario's JSON text into a checked `Scenario`, or into an empty optional and an error
 * text. `load` checks the name, reads the file with a size cap and passes the text to `parse`,
 * which checks the top-level fields one by one and hands each entry of the timeline to
 * `read_step`. The first problem found ends the reading, so a caller never receives a half-read
 * scenario. Fields that are absent keep the defaults of the class.
 */
#include "src/dev/scenario.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// One row per kind of step: the word in "do", the field that names what it acts on,
// and whether it carries a message body.
struct StepRule {
    std::string_view word;
    Scenario::Kind kind;
    std::string_view name_field;
    bool has_body;
};
// A word is accepted in "do" only if it has a row here. A new `Kind` needs its row and also a
// branch in the runner's `play_step`, which switches on the kind.
constexpr StepRule STEP_RULES[] = {
    {"send", Scenario::Kind::SEND, "message", true},
    {"press", Scenario::Kind::PRESS, "action", false},
    {"release", Scenario::Kind::RELEASE, "action", false},
    {"call", Scenario::Kind::CALL, "name", false},
    {"chat", Scenario::Kind::CHAT, "message", true},
};

// A new top-level field has to be listed here as well as read in `parse`, or every file that uses
// it is refused as having an unknown field.
constexpr std::string_view TOP_FIELDS[] = {"map", "spawn", "character", "populate", "hp", "view", "steps", "staff", "sure_conditions"};

// Returns false so that a check can report and leave in one statement. A null `error` is allowed
// and drops the text.
bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// Accepts 1 to 64 ASCII letters, digits, '_' and '-'. The ranges are spelled out, so the locale
// has no say and a byte of an accented letter is refused.
bool plain_word(std::string_view text) {
    return !text.empty() && text.size() <= Scenario::MAX_NAME_CHARS &&
           std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
           });
}

// The word in "do" is settled first, because its rule decides which field holds the name and
// whether a body is read. Fields the rule doesn't use are ignored, such as a "body" on a "press".
// `index` counts from 0 and the error text from 1.
bool read_step(const Value& entry, std::size_t index, Scenario::Step& step, std::string* error) {
    const std::string where = "step " + std::to_string(index + 1);
    if (!entry.is_object()) return fail(error, where + " is not an object");
    const Value& word = val::get(entry, "do");
    if (!word.is_string()) return fail(error, where + " has no \"do\"");
    const std::string kind = word.get<std::string>();
    const auto rule = std::find_if(std::begin(STEP_RULES), std::end(STEP_RULES),
                                   [&](const StepRule& r) { return r.word == kind; });
    if (rule == std::end(STEP_RULES)) return fail(error, where + ": unknown step \"" + kind.substr(0, 64) + "\"");
    const std::string label = where + " (\"" + kind + "\")";
    const Value& at = val::get(entry, "at_ms");
    if (!at.is_number_integer() || at.get<std::int64_t>() < 0 || at.get<std::int64_t>() > Scenario::MAX_AT_MS)
        return fail(error, label + ": \"at_ms\" must be a whole number from 0 to " + std::to_string(Scenario::MAX_AT_MS));
    const Value& name = val::get(entry, std::string(rule->name_field));
    if (!name.is_string() || !plain_word(name.get<std::string>()))
        return fail(error, label + ": \"" + std::string(rule->name_field) + "\" must be a plain name");
    step.kind = rule->kind;
    step.at_ms = at.get<std::int64_t>();
    step.name = name.get<std::string>();
    if (rule->has_body) {
        const Value& body = val::get(entry, "body");
        if (!body.is_object()) return fail(error, label + ": \"body\" must be an object");
        // The size is that of the body written out again as compact JSON, so spaces and line
        // breaks in the file don't count towards the limit.
        if (body.dump().size() > Scenario::MAX_MESSAGE_BYTES)
            return fail(error, label + ": \"body\" is larger than " + std::to_string(Scenario::MAX_MESSAGE_BYTES) + " bytes");
        step.body = body;
    }
    return true;
}

}  // namespace

bool Scenario::valid_name(std::string_view name) { return plain_word(name); }

std::optional<Scenario> Scenario::parse(std::string_view text, std::string* error) {
    // The comma operator runs `fail` for its error text and then yields the empty optional that is
    // returned. The same form is used for the refusals below.
    if (text.size() > MAX_FILE_BYTES) return fail(error, "the scenario is larger than 1 MiB"), std::nullopt;
    const Value root = val::parse(text);
    if (!root.is_object()) return fail(error, "the scenario is not a JSON object"), std::nullopt;
    for (const auto& [key, ignored] : root.items())
        if (std::find(std::begin(TOP_FIELDS), std::end(TOP_FIELDS), key) == std::end(TOP_FIELDS))
            return fail(error, "unknown field \"" + key.substr(0, 64) + "\""), std::nullopt;
    Scenario scenario;
    if (const Value& map = val::get(root, "map"); !map.is_null()) {
        if (!map.is_string() || !plain_word(map.get<std::string>()))
            return fail(error, "\"map\" must be a plain name"), std::nullopt;
        scenario.map = map.get<std::string>();
    }
    if (const Value& spawn = val::get(root, "spawn"); !spawn.is_null()) {
        // The array's length is tested before its elements are read. The bound of 16777216 either
        // way keeps each number within `int` for the conversion below.
        const bool cells = spawn.is_array() && spawn.size() == 3 &&
                           std::all_of(spawn.begin(), spawn.end(), [](const Value& v) {
                               return v.is_number_integer() && std::abs(v.get<std::int64_t>()) <= (1 << 24);
                           });
        if (!cells) return fail(error, "\"spawn\" must be three whole numbers [x, y, z]"), std::nullopt;
        scenario.spawn = std::array<int, 3>{spawn[0].get<int>(), spawn[1].get<int>(), spawn[2].get<int>()};
    }
    if (const Value& character = val::get(root, "character"); !character.is_null()) {
        // Only the length is checked, so a character's name may hold spaces or accented letters,
        // which `map` may not.
        if (!character.is_string() || character.get<std::string>().empty() ||
            character.get<std::string>().size() > MAX_NAME_CHARS)
            return fail(error, "\"character\" must be a name of 1 to 64 characters"), std::nullopt;
        scenario.character = character.get<std::string>();
    }
    if (const Value& populate = val::get(root, "populate"); !populate.is_null()) {
        if (!populate.is_boolean()) return fail(error, "\"populate\" must be true or false"), std::nullopt;
        scenario.populate = populate.get<bool>();
    }
    if (const Value& staff = val::get(root, "staff"); !staff.is_null()) {
        if (!staff.is_boolean()) return fail(error, "\"staff\" must be true or false"), std::nullopt;
        scenario.staff = staff.get<bool>();
    }
    if (const Value& sure = val::get(root, "sure_conditions"); !sure.is_null()) {
        if (!sure.is_boolean()) return fail(error, "\"sure_conditions\" must be true or false"), std::nullopt;
        scenario.sure_conditions = sure.get<bool>();
    }
    if (const Value& hp = val::get(root, "hp"); !hp.is_null()) {
        if (!hp.is_number_integer() || hp.get<std::int64_t>() < 1 || hp.get<std::int64_t>() > MAX_HP)
            return fail(error, "\"hp\" must be a whole number from 1 to " + std::to_string(MAX_HP)), std::nullopt;
        scenario.hp = hp.get<int>();
    }
    if (const Value& view = val::get(root, "view"); !view.is_null()) {
        const auto within = [&view](std::size_t i, std::int64_t low, std::int64_t high) {
            return view[i].is_number_integer() && view[i].get<std::int64_t>() >= low && view[i].get<std::int64_t>() <= high;
        };
        // The shape is tested first, since `within` indexes the value and relies on there being
        // two elements.
        if (!view.is_array() || view.size() != 2 || !within(0, MIN_VIEW[0], MAX_VIEW[0]) || !within(1, MIN_VIEW[1], MAX_VIEW[1]))
            return fail(error, "\"view\" must be [width, height] from 320 x 240 to 3840 x 2160"), std::nullopt;
        scenario.view = std::array<int, 2>{view[0].get<int>(), view[1].get<int>()};
    }
    const Value& steps = val::get(root, "steps");
    if (!steps.is_null() && !steps.is_array()) return fail(error, "\"steps\" must be a list"), std::nullopt;
    if (steps.size() > MAX_STEPS)
        return fail(error, "more than " + std::to_string(MAX_STEPS) + " steps"), std::nullopt;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Step step;
        if (!read_step(steps[i], i, step, error)) return std::nullopt;
        scenario.steps.push_back(std::move(step));
    }
    // Sorting comes after reading, so errors number the steps as the file lists them. The runner
    // plays from the front and stops at the first step not yet due, which needs this order.
    std::stable_sort(scenario.steps.begin(), scenario.steps.end(),
                     [](const Step& a, const Step& b) { return a.at_ms < b.at_ms; });
    return scenario;
}

std::optional<Scenario> Scenario::load(const std::filesystem::path& data_root, std::string_view name,
                                       std::string* error) {
    // This check comes before the path is built: with no '/' or '.' in the name, the path stays
    // inside the scenarios folder.
    if (!valid_name(name)) return fail(error, "a scenario name is letters, digits, '_' and '-'"), std::nullopt;
    const std::filesystem::path path = data_root / "data" / "dev_scenarios" / (std::string(name) + ".json");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, "no scenario \"" + std::string(name) + "\" (" + path.string() + ")"), std::nullopt;
    std::string text;
    // One byte more than the limit is asked for, so a file that is too large still arrives as
    // 1048577 bytes and is refused by `parse` instead of being cut to fit.
    text.resize(MAX_FILE_BYTES + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    std::string why;
    // The reason goes to a local string first, so the file's name can be put before it, as in
    // `duel.json: the scenario is not a JSON object`.
    std::optional<Scenario> scenario = parse(text, &why);
    if (!scenario) fail(error, std::string(name) + ".json: " + why);
    return scenario;
}

}  // namespace game
