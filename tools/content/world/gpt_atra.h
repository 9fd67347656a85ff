#pragma once
// The authored review map "gpt-atra" (map number 7): a walled capital round its plaza and
// cathedral, housing, farms and a village beside it, hunting grounds, a gorge and a
// waterfall to the east, a dwarf city carved four storeys up a mountain, a second dwarf
// town with dungeons two floors down. The review tools photograph its named places, and
// the floor review walks the dwarf city's stairs. Painted from a seed: the same seed
// always yields the same bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/content/world/map_builder.h"

namespace content {

struct GptAtraMap {
    static constexpr const char* NAME = "gpt-atra";
    static constexpr int MAP_ID = 7;
    static constexpr int WIDTH = 400;   // cells across floor 0, from 0
    static constexpr int HEIGHT = 330;  // cells down floor 0, from 0
    // The saved export the review tools read, beside data/ in the data root.
    static constexpr const char* EXPORT_PATH = "exported_maps/gpt-atra.json";

    MapBuilder builder;
    // Zone names and descriptions are translation keys: key, Polish, English.
    std::vector<std::vector<std::string>> texts;
};

[[nodiscard]] GptAtraMap gpt_atra_map(std::uint32_t seed = 7);

}  // namespace content
