/*
 * Reads a job's recipes out of catalog data, tracks which job and recipe each character has open,
 * and exchanges ingredients for a made item in a backpack. Sessions hold only ids, so the caller
 * passes the recipe list in again to select and snapshot, and it should be the one recipes_of gave
 * for that job. craft doesn't consult the sessions: it works from the recipe and backpack it is
 * given.
 */
#include "server/game/crafting_sessions.h"

#include <algorithm>

namespace lw {

namespace val = engine::val;
using engine::Value;

namespace {

// A count below 1 is raised to 1, so no recipe can ask for or make nothing.
CraftingSessions::Part part_of(const Value& value) {
    return {val::get_string(value, "item_id"), std::max<std::int64_t>(1, val::get_int(value, "count", 1))};
}

// The pointer leads into the caller's vector and is valid no longer than that.
const CraftingSessions::Recipe* find(const std::vector<CraftingSessions::Recipe>& recipes, const std::string& id) {
    for (const auto& recipe : recipes)
        if (recipe.id == id) return &recipe;
    return nullptr;
}

}  // namespace

std::vector<CraftingSessions::Recipe> CraftingSessions::recipes_of(const Value& skills, const std::string& job_id) {
    std::vector<Recipe> out;
    if (!skills.is_array()) return out;
    for (const Value& skill : skills) {
        if (!skill.is_object() || val::get_string(skill, "id") != job_id) continue;
        const Value& list = val::get(skill, "recipes");
        if (!list.is_array()) break;
        for (const Value& entry : list) {
            if (out.size() >= MAX_RECIPES) break;
            Recipe recipe{val::get_string(entry, "id"), part_of(val::get(entry, "output")), {}};
            const Value& parts = val::get(entry, "ingredients");
            if (parts.is_array())
                for (const Value& p : parts) recipe.ingredients.push_back(part_of(p));
            // An entry lacking an id or an output item is dropped and doesn't count towards
            // MAX_RECIPES.
            if (!recipe.id.empty() && !recipe.output.item_id.empty()) out.push_back(std::move(recipe));
        }
        break;
    }
    return out;
}

// Opening again replaces the session, so an earlier recipe choice is lost.
void CraftingSessions::open(std::int64_t character, const std::string& job_id) { _sessions[character] = {job_id, ""}; }

// A refused choice leaves the previous one in place.
bool CraftingSessions::select(std::int64_t character, const std::string& recipe_id, const std::vector<Recipe>& recipes) {
    auto it = _sessions.find(character);
    if (it == _sessions.end() || !find(recipes, recipe_id)) return false;
    it->second.recipe_id = recipe_id;
    return true;
}

void CraftingSessions::close(std::int64_t character) { _sessions.erase(character); }

std::string CraftingSessions::job_of(std::int64_t character) const {
    auto it = _sessions.find(character);
    return it == _sessions.end() ? std::string() : it->second.job_id;
}

std::string CraftingSessions::recipe_of(std::int64_t character) const {
    auto it = _sessions.find(character);
    return it == _sessions.end() ? std::string() : it->second.recipe_id;
}

std::int64_t CraftingSessions::held(const Backpack& bag, const std::string& def) {
    std::int64_t total = 0;
    for (const auto& [slot, item] : bag.items())
        if (item.def == def) total += item.count;
    return total;
}

// Without a known recipe, slots stays empty and ready is false; a recipe with no ingredients is
// ready at once.
Value CraftingSessions::snapshot(std::int64_t character, const Backpack& bag, const std::vector<Recipe>& recipes) const {
    const std::string recipe_id = recipe_of(character);
    Value slots = Value::array();
    bool ready = false;
    if (const Recipe* recipe = find(recipes, recipe_id)) {
        ready = true;
        for (const Part& part : recipe->ingredients) {
            const std::int64_t have = held(bag, part.item_id);
            ready = ready && have >= part.count;
            slots.push_back({{"item_id", part.item_id}, {"need", part.count}, {"have", have}});
        }
    }
    return {{"job_id", job_of(character)}, {"recipe_id", recipe_id}, {"slots", slots}, {"ready", ready}};
}

CraftingSessions::Outcome CraftingSessions::craft(Backpack& bag, const Recipe& recipe, std::int64_t new_iid) {
    for (const Part& part : recipe.ingredients)
        if (held(bag, part.item_id) < part.count) return {false, "missing_ingredients", {}};
    // Room for the made item first: a stack of it with space, else a free slot.
    std::optional<int> target;
    // The loop doesn't stop at a match, so the last stack with room wins.
    for (const auto& [slot, item] : bag.items())
        if (item.def == recipe.output.item_id && item.count + recipe.output.count <= Backpack::MAX_STACK) target = slot;
    const bool merge = target.has_value();
    // Space is looked for before ingredients are taken, so a full bag is refused even when
    // crafting would empty a slot.
    if (!merge) target = bag.first_free();
    if (!target) return {false, "inventory_full", {}};
    // Changes go to a copy, which replaces the bag only at the end.
    Backpack work = bag;
    Outcome out{true, "", {}};
    for (const Part& part : recipe.ingredients) {
        std::int64_t left = part.count;
        // Slots are listed first because taking a whole stack can remove its entry from the map
        // being walked. Needing 5 from stacks of 3 and 4 takes 3, then 2, and leaves 2.
        std::vector<int> slots;
        for (const auto& [slot, item] : work.items())
            if (item.def == part.item_id) slots.push_back(slot);
        for (int slot : slots) {
            if (left == 0) break;
            const std::int64_t count = work.at(slot)->count;
            const std::int64_t taking = std::min(left, count);
            (void)work.take(slot, taking == count ? 0 : taking);
            left -= taking;
            out.touched.push_back(slot);
        }
    }
    // A freed ingredient slot may now be the first free one; the merge target stays.
    if (!merge) target = work.first_free();
    if (merge) {
        BackpackItem stack = *work.take(*target);
        stack.count += recipe.output.count;
        work.put(*target, stack);
    } else {
        work.put(*target, BackpackItem{new_iid, recipe.output.item_id, recipe.output.count, "common", 0, {}});
    }
    out.touched.push_back(*target);
    // unique only drops equal neighbours, hence the sort: {4, 2, 2} becomes {2, 4}. A slot emptied
    // of an ingredient and refilled with the made item would otherwise be listed twice.
    std::sort(out.touched.begin(), out.touched.end());
    out.touched.erase(std::unique(out.touched.begin(), out.touched.end()), out.touched.end());
    bag = std::move(work);
    return out;
}

}  // namespace lw
