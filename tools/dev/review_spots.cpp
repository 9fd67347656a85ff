/*
 * Looks a named place up in a map's review_spots.json and turns the first entry with that name
 * into a ReviewSpot, reading the file afresh on each call.
 */
#include "tools/dev/review_spots.h"

#include "engine/core/Value.h"
#include "engine/io/Json.h"
#include "engine/io/Paths.h"
#include "tools/dev/map_names.h"

namespace tools {

std::optional<ReviewSpot> find_review_spot(const std::string& map, const std::string& name) {
    // The map name becomes a folder in the path below, so anything that is not a map id ends the
    // search before a file is opened.
    if (!is_map_id(map)) return std::nullopt;
    const auto file = engine::Json::read_file(engine::Paths::data_root() / "data" / "maps" / map / "review_spots.json");
    if (!file) return std::nullopt;
    for (const engine::Value& spot : engine::val::get_array(*file, "spots")) {
        if (engine::val::get_string(spot, "name") != name) continue;
        ReviewSpot found{name,
                         {static_cast<int>(engine::val::get_int(spot, "x")), static_cast<int>(engine::val::get_int(spot, "y"))},
                         static_cast<int>(engine::val::get_int(spot, "z")),
                         std::nullopt};
        // A spot without a usable "inside" is still found: [12] or [1.5, 2] fails the test for two
        // integers and leaves the field empty.
        const engine::Value& inside = engine::val::get(spot, "inside");
        if (inside.is_array() && inside.size() == 2 && inside[0].is_number_integer() && inside[1].is_number_integer())
            found.inside = engine::Vector2i{inside[0].get<int>(), inside[1].get<int>()};
        return found;
    }
    return std::nullopt;
}

}  // namespace tools
