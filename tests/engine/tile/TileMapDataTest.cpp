// Cell data in the 12-byte entry form: byte-exact round trips through a layer,
// and refusal of data the layer cannot read.
#include <gtest/gtest.h>

#include "engine/tile/TileMapLayer.h"

using namespace engine;

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, int v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// Hand-written bytes, as a map file carries them.
Bytes entries(std::initializer_list<std::array<int, 6>> cells, int format = 0) {
    Bytes b;
    put16(b, format);
    for (const auto& c : cells)
        for (int v : c) put16(b, v);
    return b;
}

}  // namespace

TEST(TileMapData, LayerLoadsAndSavesTheSameBytesAndAnswersTheSameCells) {
    // Painted in no sorted order, with negative coordinates and a high alternative.
    const Bytes data = entries({{5, 3, 0, 1, 2, 0}, {-1, -32768, 7, 1023, 0, 4}, {32767, 0, 1, 0, 1023, 65534},
                                {0, 0, 0, 0, 0, 0}, {-7, 12, 2, 3, 4, 1}});
    TileMapLayer layer;
    ASSERT_TRUE(layer.set_tile_map_data_from_array(data));
    EXPECT_EQ(layer.get_tile_map_data_as_array(), data);

    EXPECT_EQ(layer.get_cell_count(), 5u);
    EXPECT_EQ(layer.get_cell_source_id({-1, -32768}), 7);
    EXPECT_EQ(layer.get_cell_atlas_coords({-1, -32768}), (Vector2i{1023, 0}));
    EXPECT_EQ(layer.get_cell_alternative_tile({-1, -32768}), 4);
    EXPECT_EQ(layer.get_cell_alternative_tile({32767, 0}), 65534);
    EXPECT_EQ(layer.get_cell_source_id({1, 1}), -1);
    EXPECT_EQ(layer.get_used_cells(), (std::vector<Vector2i>{{5, 3}, {-1, -32768}, {32767, 0}, {0, 0}, {-7, 12}}));

    // A second layer built from the first one's bytes holds the same cells.
    TileMapLayer copy;
    ASSERT_TRUE(copy.set_tile_map_data_from_array(layer.get_tile_map_data_as_array()));
    EXPECT_EQ(copy.get_cells(), layer.get_cells());
}

TEST(TileMapData, RepaintingACellKeepsItsPlaceAndErasingDropsIt) {
    TileMapLayer layer;
    layer.set_cell({1, 1}, 0, {0, 0});
    layer.set_cell({2, 1}, 0, {1, 0});
    layer.set_cell({1, 1}, 3, {2, 2}, 1);  // repainted: stays first
    layer.erase_cell({2, 1});
    layer.set_cell({9, 9}, 0, {0, 0});
    EXPECT_EQ(layer.get_tile_map_data_as_array(), entries({{1, 1, 3, 2, 2, 1}, {9, 9, 0, 0, 0, 0}}));
}

TEST(TileMapData, UnreadableDataLeavesTheLayerAsItWas) {
    TileMapLayer layer;
    layer.set_cell({4, 4}, 1, {1, 1});
    std::string error;
    EXPECT_FALSE(layer.set_tile_map_data_from_array(entries({{0, 0, 0, 0, 0, 0}}, 1), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(layer.set_tile_map_data_from_array(Bytes{0}));
    EXPECT_EQ(layer.get_cell_source_id({4, 4}), 1);

    // A cut-short last entry is left out; the whole ones load.
    Bytes cut = entries({{2, 2, 0, 1, 1, 0}});
    cut.insert(cut.end(), {1, 0, 2, 0, 3});
    error.clear();
    ASSERT_TRUE(layer.set_tile_map_data_from_array(cut, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(layer.get_used_cells(), (std::vector<Vector2i>{{2, 2}}));
}

TEST(TileMapData, EncodingLeavesOutCellsThatDoNotFitSixteenBits) {
    const std::vector<TileMapCell> cells = {{{40000, 0}, 0, {0, 0}, 0}, {{1, 2}, 0, {3, 4}, 0}, {{0, 0}, 70000, {0, 0}, 0}};
    std::size_t skipped = 0;
    const Bytes bytes = TileMapData::encode(cells, &skipped);
    EXPECT_EQ(skipped, 2u);
    EXPECT_EQ(bytes, entries({{1, 2, 0, 3, 4, 0}}));
    EXPECT_EQ(TileMapData::decode(Bytes{})->size(), 0u);
}
