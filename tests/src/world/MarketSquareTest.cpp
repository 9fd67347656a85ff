// The market of the packaged main map as the client streams it: from the town's review
// spot, at the client's default zoom, stalls, stacked goods, lamp posts that light the
// square by night and the fronts of the houses round it are all in view.

#include <filesystem>
#include <iostream>
#include <map>

#include <gtest/gtest.h>

#include "engine/core/Value.h"
#include "engine/io/Files.h"
#include "src/world/map_chunk.h"
#include "src/world/sprite_object_def.h"
#include "tools/content/world/quelmark_world.h"
#include "tools/content/world/sample_objects.h"

namespace {

namespace fs = std::filesystem;
namespace val = engine::val;
using game::MapChunk;

const fs::path ROOT = SOURCE_ROOT;
// Half the view of the client's default window (1152 × 648) at its default zoom of 0.5, in cells.
constexpr int VIEW_HALF_W = 36, VIEW_HALF_H = 20;

TEST(MarketSquare, TheSquareShowsStallsGoodsLitLampsAndHouseFrontsAtTheDefaultZoom) {
    const std::string folder = MapChunk::map_folder((ROOT / "data/maps").string(), content::MainMap::NAME);
    const auto spots_text = engine::Files::read_text(fs::path(folder) / "review_spots.json");
    ASSERT_TRUE(spots_text);
    const engine::Value spots = val::parse(*spots_text);
    const engine::Value* town = nullptr;
    for (const auto& spot : val::get_array(spots, "spots"))
        if (val::get_string(spot, "name") == "town") town = &spot;
    ASSERT_NE(town, nullptr);
    const int tx = static_cast<int>(val::get_int(*town, "x")), ty = static_cast<int>(val::get_int(*town, "y"));

    std::map<std::int32_t, const engine::Value*> defs;
    const auto objects = content::sample_objects();
    for (const content::SampleObject& o : objects) defs[o.id] = &o.definition;
    int stalls = 0, goods = 0, lamps = 0, fronts = 0;
    for (const auto& [coord, ref] : MapChunk::map_index(folder)) {
        if (coord.z < 0 || coord.z > 1) continue;  // the fronts stand on the upper storey's wall
        const auto chunk = MapChunk::read(ref);
        if (!chunk || !chunk->objects) continue;
        const auto& list = *chunk->objects;
        for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
            const int x = coord.x * 32 + list[i + 1], y = coord.y * 32 + list[i + 2];
            const auto def = defs.find(list[i]);
            if (def == defs.end() || std::abs(x - tx) > VIEW_HALF_W || std::abs(y - ty) > VIEW_HALF_H) continue;
            const std::string kind = val::get_string(*def->second, "kind");
            const std::string category = val::get_string(*def->second, "category");
            if (coord.z == 1) {
                fronts += kind == "wall" && category == "building";
                continue;
            }
            stalls += category == "market";
            goods += category == "storage";
            lamps += category == "town" && game::SpriteObjectDef::light(*def->second).exists;
        }
    }
    std::cout << "in view of the town spot: " << stalls << " stalls, " << goods << " crates and sacks, " << lamps
              << " lamp posts, " << fronts << " house fronts\n";
    EXPECT_GE(stalls, 6);
    EXPECT_GE(goods, 6);
    EXPECT_GE(lamps, 6);
    EXPECT_GE(fronts, 12);
}

}  // namespace
