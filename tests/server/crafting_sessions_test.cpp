// Crafting in the local world: the recipes read from the catalog, the snapshot's
// counts from the backpack, and a craft that takes exactly the ingredients (across
// stacks) and puts the made item in, or changes nothing.

#include <gtest/gtest.h>

#include "server/game/crafting_sessions.h"

namespace {

using engine::Value;
using lw::Backpack;
using lw::BackpackItem;
using lw::CraftingSessions;

const Value SKILLS = Value::array(
    {{{"id", "slash"}},
     {{"id", "herbalism"},
      {"recipes", Value::array({{{"id", "mana_potion"}, {"output", {{"item_id", "mana_potion"}, {"count", 1}}},
                                 {"ingredients", Value::array({{{"item_id", "herb_bundle"}, {"count", 2}},
                                                               {{"item_id", "empty_vial"}, {"count", 1}}})}},
                                {{"id", ""}, {"output", {{"item_id", "torch"}}}}})}}});

Backpack bag_of(const std::vector<std::pair<int, BackpackItem>>& items) {
    Backpack bag;
    for (const auto& [slot, item] : items) bag.put(slot, item);
    return bag;
}

BackpackItem stack(std::int64_t iid, const std::string& def, std::int64_t count) {
    return {iid, def, count, "common", 0, {}};
}

TEST(CraftingSessions, RecipesAndTheSnapshot) {
    EXPECT_TRUE(CraftingSessions::recipes_of(SKILLS, "slash").empty());
    const auto recipes = CraftingSessions::recipes_of(SKILLS, "herbalism");
    ASSERT_EQ(recipes.size(), 1u) << "a recipe without an id is left out";

    CraftingSessions sessions;
    const Backpack bag = bag_of({{0, stack(1, "herb_bundle", 1)}, {3, stack(2, "herb_bundle", 1)}, {4, stack(3, "torch", 1)}});
    EXPECT_FALSE(sessions.select(7, "mana_potion", recipes)) << "no session open";
    sessions.open(7, "herbalism");
    EXPECT_EQ(sessions.snapshot(7, bag, recipes)["slots"], Value::array()) << "no recipe chosen: no rows";
    EXPECT_FALSE(sessions.select(7, "unknown", recipes));
    ASSERT_TRUE(sessions.select(7, "mana_potion", recipes));
    const Value snap = sessions.snapshot(7, bag, recipes);
    EXPECT_EQ(snap["slots"][0]["have"], 2) << "counted across stacks";
    EXPECT_EQ(snap["slots"][1]["have"], 0);
    EXPECT_FALSE(snap["ready"].get<bool>());
}

TEST(CraftingSessions, ACraftTakesExactlyTheIngredients) {
    const auto recipe = CraftingSessions::recipes_of(SKILLS, "herbalism").at(0);
    struct Case {
        const char* what;
        std::vector<std::pair<int, BackpackItem>> items;
        bool ok;
        std::string reason;
        std::map<int, std::pair<std::string, std::int64_t>> after;  // slot -> def, count
    };
    const std::vector<Case> cases = {
        {"one herb short: nothing changes", {{0, stack(1, "herb_bundle", 1)}, {1, stack(2, "empty_vial", 1)}}, false,
         "missing_ingredients", {{0, {"herb_bundle", 1}}, {1, {"empty_vial", 1}}}},
        {"across two stacks, the made item in the first freed slot",
         {{0, stack(1, "herb_bundle", 1)}, {2, stack(2, "herb_bundle", 3)}, {5, stack(3, "empty_vial", 1)}}, true, "",
         {{0, {"mana_potion", 1}}, {2, {"herb_bundle", 2}}}},
        {"merged onto a stack of the made item",
         {{0, stack(1, "herb_bundle", 2)}, {1, stack(2, "empty_vial", 2)}, {4, stack(3, "mana_potion", 3)}}, true, "",
         {{1, {"empty_vial", 1}}, {4, {"mana_potion", 4}}}},
    };
    for (const Case& c : cases) {
        Backpack bag = bag_of(c.items);
        const CraftingSessions::Outcome out = CraftingSessions::craft(bag, recipe, 99);
        EXPECT_EQ(out.ok, c.ok) << c.what;
        EXPECT_EQ(out.reason, c.reason) << c.what;
        std::map<int, std::pair<std::string, std::int64_t>> after;
        for (const auto& [slot, item] : bag.items()) after[slot] = {item.def, item.count};
        EXPECT_EQ(after, c.after) << c.what;
    }
    // A full backpack with no stack to merge onto refuses before taking anything.
    std::vector<std::pair<int, BackpackItem>> full{{0, stack(1, "herb_bundle", 2)}, {1, stack(2, "empty_vial", 1)}};
    for (int slot = 2; slot < Backpack::SLOTS; ++slot) full.push_back({slot, stack(10 + slot, "torch", 1)});
    Backpack bag = bag_of(full);
    const CraftingSessions::Outcome out = CraftingSessions::craft(bag, recipe, 99);
    EXPECT_EQ(out.reason, "inventory_full");
    EXPECT_EQ(bag.at(0)->count, 2);
}

}  // namespace
