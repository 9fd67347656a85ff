// The ground under an opaque roof of a floor above, or under an opaque overlay, is left out of
// the drawing while that roof is shown; walking in under it draws the ground again. Only tiles
// whose picture is opaque to its border count as covers.

#include "engine/tile/TileQuadrant.h"
#include "engine/tile/TileSetAtlasSource.h"
#include "src/map/layer_cover.h"
#include "src/world/texture_atlas.h"
#include "tests/src/map/map_fixture.h"

namespace {

using game::GameMap;
using maptest::MapFixture;

content::TileRef cobble() { return content::TerrainTiles::tile(content::Terrain::COBBLE); }

// The terrain source with the tiles the map paints, every pixel opaque.
std::shared_ptr<engine::TileSet> terrain_tiles() {
    auto set = engine::TileSet::create();
    set->set_tile_size({32, 32});
    const content::TileRef tiles[] = {maptest::grass(), maptest::stone(), cobble()};
    engine::TileSetAtlasSource* source = set->add_atlas_source(tiles[0].source);
    engine::Image picture(8 * 32, 8 * 32);
    picture.fill({0.3f, 0.6f, 0.2f, 1});
    source->set_texture(engine::Texture::create(std::move(picture)));
    source->set_texture_region_size({32, 32});
    for (const content::TileRef& t : tiles) source->create_tile({t.col, t.row});
    return set;
}

class CoverTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        content::MapBuilder b;
        maptest::fill(b, 0, 0, 0, 32, 32, maptest::grass());
        maptest::fill(b, 1, 10, 10, 21, 21, maptest::stone());  // a roof of 11 x 11
        maptest::fill(b, 1, 10, 21, 21, 22, cobble());          // its eaves: not in the opaque set
        write_map(b);
        opaque = {maptest::key_of(maptest::grass()), maptest::key_of(maptest::stone())};
        auto node = std::make_unique<maptest::TestMap>();
        node->maps_root = root.string();
        node->set_tile_set(terrain_tiles());
        node->set_opaque_tiles(opaque);
        map = static_cast<maptest::TestMap*>(tree.get_root()->add_child(std::move(node)));
        map->set_map_by_name("test");
    }
    engine::TileMapLayer* ground(const char* chunk) {
        auto* layer = map->loaded_chunk_scenes.at(chunk).node->get_node_as<engine::TileMapLayer>("Ground");
        layer->update_internals();
        return layer;
    }
    std::size_t drawn_tiles(engine::TileMapLayer* layer) {
        std::size_t tiles = 0;
        for (const engine::TileQuadrant* q : layer->get_quadrant_items()) tiles += q->get_tiles().size();
        return tiles;
    }
};

TEST_F(CoverTest, ARoofHidesTheGroundUnderItUntilThePlayerWalksInUnderIt) {
    map->load_visible_chunks(16, 16, 0, 1, true);
    map->check_chunk_occlusion({2, 2}, 0);  // in the open: the roof is shown
    ASSERT_TRUE(map->loaded_chunk_scenes.at("0,0,1").node->is_visible());
    ground("0,0,1");
    EXPECT_EQ(ground("0,0,0")->get_covered_cell_count(), 121u);  // not the eaves
    EXPECT_EQ(drawn_tiles(ground("0,0,0")), 1024u - 121u);

    map->check_chunk_occlusion({15, 15}, 0);  // under the roof: the floors above go
    ASSERT_FALSE(map->loaded_chunk_scenes.at("0,0,1").node->is_visible());
    EXPECT_EQ(ground("0,0,0")->get_covered_cell_count(), 0u);
    EXPECT_EQ(drawn_tiles(ground("0,0,0")), 1024u);

    map->check_chunk_occlusion({2, 2}, 0);
    EXPECT_EQ(ground("0,0,0")->get_covered_cell_count(), 121u);
}

TEST(LayerCover, OnlyOpaqueTilesWithABorderAroundTheirFrameCover) {
    const struct {
        const char* name;
        bool padded;
        bool page;
        bool in_set;
        bool covers;
    } cases[] = {
        {"a padded source", true, false, true, true},
        {"an atlas page (its cells carry the border)", false, true, true, true},
        {"no border: a linear filter reads the neighbour", false, false, true, false},
        {"a tile with a texel short of opaque", true, false, false, false},
    };
    for (const auto& c : cases) {
        engine::TileSetAtlasSource source;
        source.set_use_texture_padding(c.padded);
        if (c.page) source.set_meta(game::TextureAtlas::SOURCE_BLOCK_META, engine::Value::array({0, 0, 64, 64}));
        auto opaque = std::make_shared<game::OpaqueTileSet>();
        if (c.in_set) opaque->insert(game::MapChunk::tile_key(4, 1, 2));
        const auto test = game::LayerCover::opaque_test(opaque);
        EXPECT_EQ(test(source, 4, {1, 2}), c.covers) << c.name;
        EXPECT_FALSE(test(source, 4, {2, 1})) << c.name;
    }
}

}  // namespace
