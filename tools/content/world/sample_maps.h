#pragma once
// The three maps of the sample world, painted from code: "radezedore" (the village and
// fallback map), "olimp" (a mountain) and "bigdungeon" (a dungeon going down).

#include <string>
#include <vector>

#include "tools/content/world/map_builder.h"

namespace content {

struct SampleMap {
    std::string name;
    MapBuilder builder;
};

[[nodiscard]] std::vector<SampleMap> sample_maps();

}  // namespace content
