/*
 * Turns the profession catalog into a map from skill to cell number, where a cell is row * COLUMNS
 * + column. The generator reads and parses the catalog, the layout builder assigns the cells, and
 * the result is returned as bytes under its output path. Within a profession the first skill to
 * claim a cell keeps it, so the main skills go in before the branch nodes, and sorting fixes the
 * order of the rest.
 */
#include "tools/content/ui/skill_layout.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>

namespace skill_layout {

using engine::Value;
namespace val = engine::val;

namespace {

// The character window's novice skills, in the order of their cells.
constexpr const char* NOVICE[] = {"playdead", "basic_skill", "first_aid", "lunge", "roll", "holy_light"};
// The main skill the client gives a profession whose catalog names none.
constexpr std::pair<const char*, const char*> DEFAULT_MAIN[] = {
    {"knight", "dash"}, {"mage", "blink"}, {"archer", "swift_foot"}, {"cleric", "renewal"}};

// A value that is not an integer, such as 2.5 or a text, counts as 0.
std::int64_t whole(const Value& record, const char* key) {
    const Value& v = val::get(record, key);
    return v.is_number_integer() ? v.get<std::int64_t>() : 0;
}

}  // namespace

Value make_layout(const Value& catalogs) {
    Value slots = Value::object();
    Value novice = Value::object();
    std::set<std::string> novice_ids;
    for (int i = 0; i < static_cast<int>(std::size(NOVICE)); ++i) {
        novice[NOVICE[i]] = i;
        novice_ids.insert(NOVICE[i]);
    }
    slots["novice"] = novice;
    for (const Value& profession : val::get_array(catalogs, "professions")) {
        const std::string id = val::get_string(profession, "id");
        const Value& branch_list = val::get_array(profession, "branches");
        if (id.empty() || branch_list.empty()) continue;
        Value scope = Value::object();
        std::set<int> taken;
        // Refuses an empty skill, a novice skill, a skill already placed and a cell already used,
        // and reports whether the skill went in. The cells of the novice skills are not in taken;
        // they stay free because the main skills use 7 and 8 and the nodes start on the second
        // row.
        const auto place = [&](const std::string& skill, int slot) {
            if (skill.empty() || novice_ids.contains(skill) || scope.contains(skill) || taken.contains(slot)) return false;
            scope[skill] = slot;
            taken.insert(slot);
            return true;
        };
        const std::string main = val::get_string(profession, "main_skill");
        place(main, MAIN_SLOT);
        for (const auto& [owner, skill] : DEFAULT_MAIN)
            if (id == owner && main != skill) place(skill, DEFAULT_MAIN_SLOT);
        std::vector<const Value*> branches;
        for (const Value& branch : branch_list)
            if (branch.is_object()) branches.push_back(&branch);
        // Equal order falls back to the id, and a full tie keeps the catalog's order, so the same
        // catalog gives the same cells.
        std::stable_sort(branches.begin(), branches.end(), [](const Value* a, const Value* b) {
            return std::pair(whole(*a, "order"), val::get_string(*a, "id")) < std::pair(whole(*b, "order"), val::get_string(*b, "id"));
        });
        // Two blocks fit the board; further branches go where the client finds room.
        for (std::size_t b = 0; b < branches.size() && b < 2; ++b) {
            // The blocks take columns 0 to 3 and 5 to 8, which fills the nine columns with one
            // empty between them.
            const int base = static_cast<int>(b) * (BRANCH_WIDTH + BRANCH_GAP);
            std::vector<const Value*> nodes;
            for (const Value& node : val::get_array(*branches[b], "nodes"))
                if (node.is_object()) nodes.push_back(&node);
            std::stable_sort(nodes.begin(), nodes.end(), [](const Value* a, const Value* c) {
                return std::tuple(whole(*a, "tier"), whole(*a, "lane"), whole(*a, "order"), val::get_string(*a, "skill_id")) <
                       std::tuple(whole(*c, "tier"), whole(*c, "lane"), whole(*c, "order"), val::get_string(*c, "skill_id"));
            });
            for (const Value* node : nodes) {
                // Row 0 is kept for the novice and main skills, so tier 0 lands on row 1, and
                // tiers of 4 and above share row 5.
                const int row = 1 + static_cast<int>(std::clamp<std::int64_t>(whole(*node, "tier"), 0, ROWS - 2));
                const int lane = whole(*node, "lane") == 0 ? 0 : 2;
                // Example for the second branch: tier 2, lane 1, order 0 gives row 3, column 2 and
                // so cell 27 + 5 + 2 = 34.
                const int first = lane + static_cast<int>(std::clamp<std::int64_t>(whole(*node, "order"), 0, 1));
                // The node's own column, else the next free one of its block on that row.
                for (int col = first; col < BRANCH_WIDTH; ++col)
                    if (place(val::get_string(*node, "skill_id"), row * COLUMNS + base + col)) break;
            }
        }
        slots[id] = scope;
    }
    return Value{{"version", 1}, {"columns", COLUMNS}, {"rows", ROWS}, {"slots", slots}};
}

std::string layout_text(const Value& catalogs) { return make_layout(catalogs).dump(2) + "\n"; }

std::map<std::string, std::vector<std::uint8_t>> generate_skill_layout(const std::string& root) {
    std::ifstream in(root + "/" + CATALOGS, std::ios::binary);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    const Value catalogs = val::parse(text.str());
    // A catalog that is not an object gives no file at all, just like one that cannot be opened,
    // rather than a layout with only the novice skills.
    if (!catalogs.is_object()) return {};
    const std::string out = layout_text(catalogs);
    return {{OUTPUT, std::vector<std::uint8_t>(out.begin(), out.end())}};
}

}  // namespace skill_layout
