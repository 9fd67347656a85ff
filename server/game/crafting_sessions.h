#pragma once
// How the local world runs crafting: one session per character for one job skill
// with recipes, the chosen recipe, and the snapshot the client renders (each
// ingredient's need and what the backpack holds of it). Crafting takes the
// ingredients from the backpack and puts the made item into it, or changes nothing.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "server/game/backpack.h"

namespace lw {

class CraftingSessions {
public:
    struct Part {
        std::string item_id;
        std::int64_t count = 1;
    };
    struct Recipe {
        std::string id;
        Part output;
        std::vector<Part> ingredients;
    };
    struct Outcome {
        bool ok = false;
        std::string reason;
        std::vector<int> touched;
    };
    // A catalog never lists more than this for one job.
    static constexpr std::size_t MAX_RECIPES = 200;

    // The recipes of a job skill in the catalog's `skills` list; empty for no such job.
    [[nodiscard]] static std::vector<Recipe> recipes_of(const engine::Value& skills, const std::string& job_id);

    void open(std::int64_t character, const std::string& job_id);
    // False when there is no session or the recipe is not the job's.
    bool select(std::int64_t character, const std::string& recipe_id, const std::vector<Recipe>& recipes);
    void close(std::int64_t character);
    [[nodiscard]] bool is_open(std::int64_t character) const { return _sessions.count(character) != 0; }
    [[nodiscard]] std::string job_of(std::int64_t character) const;
    [[nodiscard]] std::string recipe_of(std::int64_t character) const;

    [[nodiscard]] static std::int64_t held(const Backpack& bag, const std::string& def);
    [[nodiscard]] engine::Value snapshot(std::int64_t character, const Backpack& bag,
                                         const std::vector<Recipe>& recipes) const;
    [[nodiscard]] static Outcome craft(Backpack& bag, const Recipe& recipe, std::int64_t new_iid);

private:
    struct Session {
        std::string job_id;
        std::string recipe_id;
    };
    std::map<std::int64_t, Session> _sessions;
};

}  // namespace lw
