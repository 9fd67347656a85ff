#pragma once
// How the local world judges a request to combine items: five distinct places of
// the backpack, the first a base that can take socket upgrades (no container), a
// single piece with nothing inserted, and four copies identical to it (definition,
// quality, a single piece, the number of sockets, nothing inserted). A combination
// takes the four copies away and raises the base one quality grade.
//
//   CombineRules::Outcome out = CombineRules::combine(bag, data["items"], type_of);
//   if (out.ok) ... out.quality, out.touched;  else ... out.reason

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"
#include "server/game/backpack.h"

namespace lw {

class CombineRules {
public:
    static constexpr std::size_t PIECES = 5;
    // The quality grades from the lowest; the last cannot be raised.
    static constexpr std::array<std::string_view, 7> GRADES = {"poor", "common", "uncommon", "rare",
                                                               "epic", "legendary", "mythic"};
    static constexpr std::array<std::string_view, 11> SOCKETABLE_TYPES = {
        "weapon", "shield", "helmet", "chest", "legs", "boots", "container", "necklace", "ring", "pouch", "belt"};

    // The reason codes of a refusal.
    static constexpr const char* INVALID_SELECTION = "invalid_selection";  // not five backpack places
    static constexpr const char* DUPLICATE_PLACE = "duplicate_place";
    static constexpr const char* EMPTY_PLACE = "empty_place";
    static constexpr const char* INVALID_BASE = "invalid_base";
    static constexpr const char* NOT_IDENTICAL = "not_identical";
    static constexpr const char* MAX_QUALITY = "max_quality";

    // The `type` of an item definition ("" when unknown).
    using TypeOf = std::function<std::string(const std::string& def)>;

    struct Outcome {
        bool ok = false;
        std::string reason;              // when refused
        std::string quality;             // the base's new grade, when combined
        std::vector<int> touched;        // the backpack slots changed, when combined
    };

    // The grade one above, none for the top grade or an unknown one.
    [[nodiscard]] static std::optional<std::string> next_grade(std::string_view grade);
    // Judges `items` (the request's list of places, base first) against the bag; nothing changes.
    [[nodiscard]] static Outcome judge(const Backpack& bag, const engine::Value& items, const TypeOf& type_of);
    // Judges, and on success takes the copies away and raises the base.
    [[nodiscard]] static Outcome combine(Backpack& bag, const engine::Value& items, const TypeOf& type_of);
};

}  // namespace lw
