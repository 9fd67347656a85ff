// Collision of streamed chunks: void chunks, the precedence of painted, object and
// terrain answers, atmosphere-only chunks and object footprints across a chunk edge.

#include <map>

#include "src/map/chunk_water.h"
#include "tests/src/map/map_fixture.h"

namespace {

using engine::Vector2i;
using game::ChunkCoord;
using maptest::MapFixture;

// The ids match the JSON given to the object database in SetUp; change both together.
constexpr std::int32_t WIDE = 900;  // blocks its anchor and the cell east of it
constexpr std::int32_t RUG = 901;   // stands on its cell, blocks nothing

// The map-object layer as far as collision asks: placed objects and their footprints.
class FootprintLayer : public engine::Node, public game::MapObjectLayer {
public:
    // The database is kept by reference and must outlive the layer.
    explicit FootprintLayer(game::SpriteObjectDB& db) : engine::Node("SpriteObjects"), _db(db) {}

    void clear() override { _placed.clear(); }
    void remove_chunk(const std::string& key) override { _placed.erase(key); }
    bool has_removals() const override { return false; }
    void advance_removals(std::uint64_t) override {}
    // The list is flat triples of id, local x and local y; an incomplete triple at the end is
    // ignored. Local cells become world cells by adding 32 per chunk, so x 31 in chunk 0 stays 31
    // and x 0 in chunk 1 becomes 32. Everything from `from` onwards is placed in one call,
    // whatever the last argument says, and the full length is returned. Entries are appended, so
    // adding a chunk again without remove_chunk stores its objects twice.
    int add_objects(const std::string& key, engine::Node*, int cx, int cy, int cz, std::span<const std::int32_t> objects,
                    int from, std::uint64_t) override {
        for (int i = from; i + 3 <= static_cast<int>(objects.size()); i += 3) {
            const Vector2i anchor{cx * 32 + objects[i + 1], cy * 32 + objects[i + 2]};
            _placed[key].push_back({objects[i], anchor, cz});
        }
        return static_cast<int>(objects.size());
    }
    bool has_falls(const std::string&) const override { return false; }
    std::vector<game::ObjectFall> falls_for_chunk(const std::string&) const override { return {}; }
    void set_top_visible_floor(int) override {}
    void set_chunk_covered(const std::string&, bool) override {}
    bool covers_cell(Vector2i, int) const override { return false; }
    // Collects the footprint cells lying outside their object's own chunk, for each object on
    // floor cz that is anchored in the asked chunk or reaches into it. The WIDE object at 31,5
    // covers 31,5 and 32,5, so asking for chunk 0,0 or for chunk 1,0 gives 32,5 both times. That
    // symmetry lets either chunk find the seam, whichever loads last. Cells may repeat when
    // objects overlap.
    std::vector<Vector2i> seam_cells(int cx, int cy, int cz) const override {
        std::vector<Vector2i> cells;
        for (const auto& [key, placed] : _placed)
            for (const Placed& p : placed) {
                if (p.z != cz) continue;
                const ChunkCoord own = ChunkCoord::of_cell(p.anchor.x, p.anchor.y, p.z);
                std::vector<Vector2i> outside;
                // An object anchored in the asked chunk counts even if none of its cells cross an
                // edge; it then simply adds nothing.
                bool touches = own.x == cx && own.y == cy;
                for (const auto& cell : _db.occupancy(p.id)) {
                    const Vector2i at = p.anchor + cell.offset;
                    const ChunkCoord c = ChunkCoord::of_cell(at.x, at.y, p.z);
                    if (c.x != own.x || c.y != own.y) outside.push_back(at);
                    if (c.x == cx && c.y == cy) touches = true;
                }
                if (touches) cells.insert(cells.end(), outside.begin(), outside.end());
            }
        return cells;
    }
    bool occupies_cell(Vector2i cell, int z) const override { return any(cell, z, false); }
    bool blocks_cell(Vector2i cell, int z) const override { return any(cell, z, true); }

private:
    struct Placed {
        std::int32_t id;
        Vector2i anchor;
        int z;
    };
    // Looks through the objects of every chunk, not just the one holding the cell, because a
    // footprint may come from a neighbour. With `blocking` set, a cell that is merely occupied
    // does not count.
    bool any(Vector2i cell, int z, bool blocking) const {
        for (const auto& [key, placed] : _placed)
            for (const Placed& p : placed)
                for (const auto& c : _db.occupancy(p.id))
                    if (p.z == z && p.anchor + c.offset == cell && (!blocking || c.blocks)) return true;
        return false;
    }
    game::SpriteObjectDB& _db;
    // Keyed by the chunk that placed the object, so remove_chunk also takes away the cells it
    // reached in neighbouring chunks.
    std::map<std::string, std::vector<Placed>> _placed;
};

// One map serves all the tests: grass over chunks 0,0 and 1,0, nothing in chunk 2,0, and only fog
// in chunk 3,0. Row 20 holds the precedence cases, and row 5 the object that crosses the chunk
// edge.
class CollisionTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        // Collision pairs are offsets from the anchor, so id 900 covers its anchor and the next
        // cell east.
        objects->prime(engine::Value::parse(R"([{"id": 900, "collision": [[0, 0], [1, 0]]},
                                                 {"id": 901, "stance": "ground"}])"));
        content::MapBuilder b;
        maptest::fill(b, 0, 0, 0, 64, 32, maptest::grass());
        const content::TileRef wall = content::TerrainTiles::tile(content::Terrain::WALL);
        // Cell 7 is left out and stays grass, so painted 2 is tried on free ground as well as on
        // the wall at 8.
        for (int x : {5, 6, 8}) b.tile(content::MapBuilder::GROUND, 0, x, 20, wall);
        b.object(0, 5, 20, RUG);  // frees the wall cell under it
        b.object(0, 6, 20, RUG);
        b.manual_collision(0, 6, 20, 1);  // painted: blocked again
        b.manual_collision(0, 7, 20, 2);  // painted 2 frees
        b.manual_collision(0, 8, 20, 2);
        b.object(0, 31, 5, WIDE);  // reaches into chunk 1,0
        // 100 / 32 gives chunk 3, so this chunk has a record without any ground in it.
        b.fog(0, 100, 5, 40);      // chunk 3,0 carries only fog
        write_map(b);
    }
    bool blocked(int x, int y) const { return collision->has_collision(x, y, 0); }
};

TEST_F(CollisionTest, PaintedBeatsObjectsBeatTerrain) {
    make_map();
    map->_load_chunk(0, 0, 0);
    EXPECT_FALSE(blocked(5, 20));  // wall freed by the rug standing on it
    EXPECT_TRUE(blocked(6, 20));   // painted 1 over the rug
    EXPECT_FALSE(blocked(7, 20));
    EXPECT_FALSE(blocked(8, 20));  // painted 2 frees a wall
    EXPECT_TRUE(blocked(31, 5));   // the object's own cell
    EXPECT_FALSE(blocked(30, 5));
}

TEST_F(CollisionTest, VoidAndAtmosphereOnlyChunksAreBlockedWhole) {
    make_map();
    // Cell 80 lies in the middle of chunk 2,0, so the neighbours 1,0 and 3,0 are loaded along with
    // it.
    map->load_visible_chunks(2 * 32 + 16, 16, 0, 1, true);
    EXPECT_TRUE(map->loaded_chunk_scenes.at("2,0,0").is_void);
    EXPECT_TRUE(collision->has_collision(2 * 32 + 7, 9, 0));
    EXPECT_FALSE(map->loaded_chunk_scenes.at("3,0,0").is_void);  // it has a record...
    EXPECT_TRUE(collision->is_chunk_blocked(3, 0, 0));          // ...but nothing stands there
    EXPECT_FALSE(collision->is_chunk_blocked(1, 0, 0));
    EXPECT_FALSE(collision->has_collision(40, 9, 0));
}

// With the east chunk first, 32,5 must become blocked when the later chunk 0,0 brings the object.
// With it second, loading its plain grass must not free the cell again.
TEST_F(CollisionTest, FootprintsCrossChunkEdgesWhicheverChunkArrivesFirst) {
    for (const bool east_first : {false, true}) {
        if (map) map->free();
        // The collision store belongs to the fixture and survives the map, so answers from the
        // first pass would otherwise hide a failure in the second.
        collision->clear();
        make_map();
        auto* layer = static_cast<FootprintLayer*>(tree.get_root()->add_child(std::make_unique<FootprintLayer>(*objects)));
        // Set before either chunk loads, so that both loads can ask the layer about the seam.
        map->sprite_objects = layer;
        if (east_first) map->_load_chunk(1, 0, 0);
        map->_load_chunk(0, 0, 0);
        if (!east_first) map->_load_chunk(1, 0, 0);
        EXPECT_TRUE(blocked(31, 5)) << east_first;
        EXPECT_TRUE(blocked(32, 5)) << east_first;
        // The footprint ends at 32, so the crossing must not block more of chunk 1,0.
        EXPECT_FALSE(blocked(33, 5)) << east_first;
        // The layer hangs from the tree's root, not from the map, so each pass removes its own.
        layer->free();
    }
}

}  // namespace
