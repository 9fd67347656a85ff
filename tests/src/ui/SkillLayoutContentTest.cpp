// The committed skill-board layout is what its generator makes today from the local world's
// catalog, and the generator's placement: the main skill's corner, tiers as rows, the two
// lanes of each of two branch blocks, a taken cell passed to the next one.

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tools/content/ui/skill_layout.h"

namespace {

using engine::Value;
namespace val = engine::val;

TEST(SkillLayoutContent, TheCommittedLayoutIsUpToDate) {
    const auto files = skill_layout::generate_skill_layout(SOURCE_ROOT);
    ASSERT_EQ(files.size(), 1u) << "the catalogs could not be read";
    std::ifstream in(std::filesystem::path(SOURCE_ROOT) / skill_layout::OUTPUT, std::ios::binary);
    std::stringstream committed;
    committed << in.rdbuf();
    const std::vector<std::uint8_t>& made = files.begin()->second;
    EXPECT_EQ(committed.str(), std::string(made.begin(), made.end())) << "stale; run content_skill_layout";
}

TEST(SkillLayoutContent, NodesTakeTheirTiersRowAndTheirLanesColumnsInTheirBranchesBlock) {
    const auto node = [](const char* id, int tier, int lane, int order = 0) {
        return Value{{"skill_id", id}, {"tier", tier}, {"lane", lane}, {"order", order}};
    };
    const Value catalogs = {
        {"professions",
         Value::array({{{"id", "knight"},
                        {"main_skill", "charge"},
                        {"branches", Value::array({
                                         {{"id", "shield"}, {"order", 1}, {"nodes", Value::array({node("bash", 0, 0), node("wall", 1, 1)})}},
                                         {{"id", "blade"}, {"order", 0},
                                          {"nodes", Value::array({node("slash", 0, 0), node("cut", 0, 0), node("cry", 2, 1, 1),
                                                                  node("roll", 1, 0), node("deep", 9, 0)})}},
                                         {{"id", "third"}, {"order", 2}, {"nodes", Value::array({node("far", 0, 0)})}},
                                     })}},
                       {{"id", "warrior"}, {"name", "no branches"}}})}};
    const Value layout = skill_layout::make_layout(catalogs);
    EXPECT_EQ(val::get_int(layout, "columns"), 9);
    EXPECT_EQ(val::get_int(val::get_object(val::get_object(layout, "slots"), "novice"), "playdead"), 0);
    const Value& knight = val::get_object(val::get_object(layout, "slots"), "knight");
    struct Case {
        const char* skill;
        int slot;  // -1: not placed
    };
    const Case cases[] = {
        {"charge", 8},  // the catalog's main skill in the corner
        {"dash", 7},    // the client's own main skill beside it
        {"cut", 9},     // blade comes first by order: row 1, its damage lane; "cut" before "slash" by id
        {"slash", 10},  // the same cell taken: the next column of the block
        {"cry", 3 * 9 + 3},  // tier 2 on row 3, secondary lane, order 1
        {"deep", 5 * 9},     // a tier past the board stays on the last row
        {"bash", 9 + 5},     // the second block starts at column 5
        {"wall", 2 * 9 + 7},
        {"roll", -1},  // a novice skill keeps its novice cell
        {"far", -1},   // a third branch is left to the client
    };
    for (const Case& c : cases) {
        if (c.slot < 0) EXPECT_FALSE(knight.contains(c.skill)) << c.skill;
        else EXPECT_EQ(val::get_int(knight, c.skill, -1), c.slot) << c.skill;
    }
    EXPECT_FALSE(val::get_object(layout, "slots").contains("warrior"));
}

}  // namespace
