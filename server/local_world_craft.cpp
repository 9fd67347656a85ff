// Crafting in the local world: a session per character for a job skill with
// recipes in the catalog; the snapshot counts the ingredients in the backpack, and
// a craft takes them and puts the made item there, saved at once. The caller holds
// the world's lock.

#include "server/local_world.h"

namespace lw {

namespace val = engine::val;
using engine::Value;

std::optional<LocalWorld::Messages> LocalWorld::craft_answer(GameSession& session, const std::string& name,
                                                             const Value& data) {
    if (name != "craft_open" && name != "craft_select" && name != "craft" && name != "craft_close") return std::nullopt;
    if (!session.in_world) return Messages{{"error", Value{{"code", "NOT_IN_WORLD"}, {"message", "enter the world first"}}}};
    const std::int64_t id = session.selected;
    if (name == "craft_close") {
        _crafting.close(id);
        return Messages{{"craft_closed", Value::object()}};
    }
    const Value& skills = val::get(_content, "skills");
    if (name == "craft_open") {
        const std::string job = val::get_string(data, "job_id");
        if (CraftingSessions::recipes_of(skills, job).empty())
            return Messages{{"craft_update", Value{{"job_id", job}, {"error", "unknown_job"}}}};
        _crafting.open(id, job);
        return Messages{{"craft_update", _crafting.snapshot(id, backpack_of(id), CraftingSessions::recipes_of(skills, job))}};
    }
    if (!_crafting.is_open(id)) return Messages{{"craft_update", Value{{"error", "craft_closed"}}}};
    const std::vector<CraftingSessions::Recipe> recipes = CraftingSessions::recipes_of(skills, _crafting.job_of(id));
    const std::string recipe_id = val::get_string(data, "recipe_id");
    if (name == "craft_select") {
        const bool chosen = _crafting.select(id, recipe_id, recipes);
        Value update = _crafting.snapshot(id, backpack_of(id), recipes);
        if (!chosen) update["error"] = "unknown_recipe";
        return Messages{{"craft_update", update}};
    }
    // A craft names the chosen recipe; anything else is a stale press.
    const CraftingSessions::Recipe* recipe = nullptr;
    for (const auto& r : recipes)
        if (r.id == recipe_id && recipe_id == _crafting.recipe_of(id)) recipe = &r;
    if (!recipe) return Messages{{"craft_result", Value{{"ok", false}, {"reason", "invalid"}}}};
    Backpack& bag = backpack_of(id);
    const CraftingSessions::Outcome outcome = CraftingSessions::craft(bag, *recipe, new_iid());
    if (!outcome.ok)
        return Messages{{"craft_result", Value{{"ok", false}, {"reason", outcome.reason}}},
                        {"craft_update", _crafting.snapshot(id, bag, recipes)}};
    save_backpack(id);
    note("crafted id=" + std::to_string(id) + " recipe=" + recipe->id);
    return with_weight(id, {{"inventory_update", inventory_update(id, outcome.touched)},
                            {"craft_result", Value{{"ok", true}, {"item_id", recipe->output.item_id},
                                                   {"count", recipe->output.count}}},
                            {"craft_update", _crafting.snapshot(id, bag, recipes)}});
}

}  // namespace lw
