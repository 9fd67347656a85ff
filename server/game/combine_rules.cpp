/*
 * Checks a request to merge backpack items and, when it passes, carries it out on the bag. The
 * places are first turned into distinct slot numbers, then the pieces in them are compared with
 * the base, the first one listed. Judging leaves the bag untouched and hands over the slots in
 * request order, which the combining step relies on to tell the base from the copies.
 */
#include "server/game/combine_rules.h"

#include <algorithm>

namespace lw {

namespace val = engine::val;

namespace {

CombineRules::Outcome refused(const char* reason) { return {false, reason, {}, {}}; }

// A backpack place of the request: {"loc": "inv", "tab": 0, "slot": 0..19}.
std::optional<int> backpack_slot(const engine::Value& place) {
    if (!place.is_object() || val::get_string(place, "loc") != "inv") return std::nullopt;
    if (!val::is_whole_number(val::get(place, "tab")) || !val::is_whole_number(val::get(place, "slot")))
        return std::nullopt;
    if (val::get_int(place, "tab") != Backpack::TAB) return std::nullopt;
    const std::int64_t slot = val::get_int(place, "slot");
    if (!Backpack::valid_slot(slot)) return std::nullopt;
    return static_cast<int>(slot);
}

// The base's own count and insertions are not looked at here; judge has tested them before it
// compares.
bool identical(const BackpackItem& base, const BackpackItem& copy) {
    return copy.def == base.def && copy.quality == base.quality && copy.count == 1 && copy.sockets == base.sockets &&
           copy.socketed.empty();
}

}  // namespace

// "poor" gives "common"; "mythic" and an unlisted grade give nullopt.
std::optional<std::string> CombineRules::next_grade(std::string_view grade) {
    const auto it = std::find(GRADES.begin(), GRADES.end(), grade);
    if (it == GRADES.end() || it + 1 == GRADES.end()) return std::nullopt;
    return std::string(*(it + 1));
}

CombineRules::Outcome CombineRules::judge(const Backpack& bag, const engine::Value& items, const TypeOf& type_of) {
    if (!items.is_array() || items.size() != PIECES) return refused(INVALID_SELECTION);
    std::vector<int> slots;
    for (const engine::Value& place : items) {
        const std::optional<int> slot = backpack_slot(place);
        if (!slot) return refused(INVALID_SELECTION);
        if (std::find(slots.begin(), slots.end(), *slot) != slots.end()) return refused(DUPLICATE_PLACE);
        slots.push_back(*slot);
    }
    // All slots are checked for a piece before any is dereferenced below.
    for (int slot : slots)
        if (!bag.at(slot)) return refused(EMPTY_PLACE);
    const BackpackItem& base = *bag.at(slots[0]);
    // Without a lookup function the type is empty, matches no socketable type and ends as
    // INVALID_BASE.
    const std::string type = type_of ? type_of(base.def) : std::string();
    const bool socketable = std::find(SOCKETABLE_TYPES.begin(), SOCKETABLE_TYPES.end(), type) != SOCKETABLE_TYPES.end();
    // "container" is in SOCKETABLE_TYPES, so it has to be excluded by name.
    if (!socketable || type == "container" || base.count != 1 || !base.socketed.empty()) return refused(INVALID_BASE);
    for (std::size_t i = 1; i < PIECES; ++i)
        if (!identical(base, *bag.at(slots[i]))) return refused(NOT_IDENTICAL);
    const std::optional<std::string> raised = next_grade(base.quality);
    if (!raised) return refused(MAX_QUALITY);
    return {true, {}, *raised, slots};
}

CombineRules::Outcome CombineRules::combine(Backpack& bag, const engine::Value& items, const TypeOf& type_of) {
    // Nothing is taken until the whole request has passed, so a refusal leaves the bag as it was.
    Outcome outcome = judge(bag, items, type_of);
    if (!outcome.ok) return outcome;
    // Starts at 1 because touched[0] is the base; the copies taken out here are discarded.
    for (std::size_t i = 1; i < PIECES; ++i) (void)bag.take(outcome.touched[i]);
    // Taken whole, the base keeps its instance id; it goes back to its place one grade up.
    BackpackItem base = *bag.take(outcome.touched[0]);
    // The grade comes from the judgement: five "rare" pieces leave one "epic" in the base's slot.
    base.quality = outcome.quality;
    (void)bag.put(outcome.touched[0], std::move(base));
    return outcome;
}

}  // namespace lw
