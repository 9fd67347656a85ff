// The map's services on the map-object layer: server piles applied to built chunks,
// remembered for chunks not built yet and put again when a chunk is rebuilt, with
// collision in step; picking by cell; packaged shader names and the action looks
// the packaged action catalog names; terrain speed.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/Messages.h"
#include "engine/io/Paths.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Viewport.h"
#include "src/map/sprite_object_floor.h"
#include "src/map/sprite_object_layer.h"
#include "src/stores/actions.h"
#include "src/map/tile_stack.h"
#include "tests/src/map/map_fixture.h"
#include "tools/content/world/chunk_record_writer.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

using engine::Value;
using engine::Vector2i;

constexpr std::int32_t CRATE = 12;
constexpr std::int32_t FIRE = 40;
constexpr std::int32_t ROCK = 41;

class MapObjectsTest : public maptest::MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        piles = tree.add_autoload_new<game::TileStack>(std::string(game::TileStack::NODE_NAME));
        const Value defs = Value::parse(R"([{"id": 12, "collision": [[0, 0]]}, {"id": 40, "stance": "ground"},
                                            {"id": 41, "collision": [[0, 0]]}])");
        std::unordered_map<std::int32_t, std::shared_ptr<const engine::Texture2D>> pictures;
        for (const std::int32_t id : {CRATE, FIRE, ROCK}) pictures[id] = engine::Texture::create(engine::Image(32, 32));
        objects->prime(defs, pictures);
        content::MapBuilder b;
        maptest::fill(b, 0, 0, 0, 64, 32, maptest::grass());
        b.object(0, 5, 5, ROCK);   // chunk 0,0,0
        b.object(0, 40, 5, ROCK);  // chunk 1,0,0
        write_map(b);
        make_map();
        layer = tree.get_root()->add_new<game::SpriteObjectLayer>();
        map->sprite_objects = layer;
    }
    void load(Vector2i cell) {
        map->load_visible_chunks(cell.x, cell.y, 0, 0, true);
        settle();
    }

    game::TileStack* piles = nullptr;
    game::SpriteObjectLayer* layer = nullptr;
};

TEST_F(MapObjectsTest, PilesOnBuiltChunksPlaceTheirObjectsAtTheirPositions) {
    load({5, 5});
    map->apply_tile_stack(7, 7, 0, Value::parse(R"([{"o": 12}, {"i": 5}, {"o": 40}])"));
    EXPECT_EQ(layer->stack_on_cell({7, 7}, 0), (std::vector<std::int32_t>{CRATE, FIRE}));
    std::vector<int> stacks;
    for (const game::PlacedObject* placed : layer->objects_in_chunk("0,0,0"))
        if (placed->cell == Vector2i{7, 7}) stacks.push_back(placed->stack);
    EXPECT_EQ(stacks, (std::vector<int>{0, 2}));
    EXPECT_EQ(piles->item_position({7, 7, 0}, 5), 1);
    EXPECT_TRUE(collision->has_collision(7, 7, 0));
    // An empty pile takes the crate away and the cell walks again; the record's rock stays.
    map->apply_tile_stack(7, 7, 0, Value::array());
    EXPECT_TRUE(layer->stack_on_cell({7, 7}, 0).empty());
    EXPECT_FALSE(collision->has_collision(7, 7, 0));
    map->apply_tile_stack(5, 5, 0, Value::array());  // the server says the rock is gone
    EXPECT_FALSE(collision->has_collision(5, 5, 0));
}

// Object lists whose length is no multiple of three: the whole triples are placed, the
// chunk finishes building, and the chunk warns once however often it is built.
TEST_F(MapObjectsTest, RaggedObjectListsBuildTheirWholeTriplesAndWarnOncePerChunk) {
    const std::vector<content::TileCell> ground = {{0, 0, 0, 0, 0, 0}, {5, 5, 0, 0, 0, 0}};
    content::RegionFileWriter region;
    const std::vector<std::int32_t> ragged = {ROCK, 5, 5, ROCK, 6, 6, ROCK};
    const std::vector<std::int32_t> two = {ROCK, 9};
    region.add({0, 0, 0}, content::ChunkRecordWriter().layer("Ground", ground).ints(game::MapChunk::OBJECTS, ragged).build());
    region.add({1, 0, 0}, content::ChunkRecordWriter().layer("Ground", ground).ints(game::MapChunk::OBJECTS, two).build());
    ASSERT_TRUE(content::write_file((root / "ragged" / "region_f0_x0.qmap").string(), region.build()));
    engine::MessageCapture capture;
    map->set_map_by_name("ragged");
    auto warnings = [&capture] {
        int n = 0;
        for (const std::string& text : capture.warnings()) n += text.find("sprite_objects_partial_list") != std::string::npos;
        return n;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        map->load_visible_chunks(30, 16 - 10 * round, 0, 1, false);  // a new window each round
        settle();
        ASSERT_TRUE(map->loaded_chunk_scenes.contains("0,0,0"));
        ASSERT_TRUE(map->loaded_chunk_scenes.contains("1,0,0"));
        EXPECT_EQ(layer->objects_in_chunk("0,0,0").size(), 2u);
        EXPECT_TRUE(layer->objects_in_chunk("1,0,0").empty());
        EXPECT_TRUE(collision->has_collision(6, 6, 0));
        EXPECT_EQ(warnings(), 1);  // two values are no list to place at all
        map->unload_all_chunks();
    }
    EXPECT_TRUE(capture.contains(engine::MessageChannel::WARNING, "values=7"));
}

TEST_F(MapObjectsTest, PilesOfChunksNotBuiltWaitAndWinOverTheRecordWhenBuilt) {
    load({5, 5});
    map->apply_tile_stack(40, 5, 0, Value::parse(R"([{"o": 12}])"));  // chunk 1,0,0 is not loaded
    EXPECT_TRUE(layer->stack_on_cell({40, 5}, 1).empty());
    EXPECT_TRUE(layer->objects_in_chunk("1,0,0").empty());
    load({40, 5});
    EXPECT_EQ(layer->stack_on_cell({40, 5}, 0), (std::vector<std::int32_t>{CRATE}));  // not the record's rock
    // Remembered across a tear-down: built again, it shows the pile again.
    load({5, 5});
    map->_unload_chunk_by_key("1,0,0");
    layer->advance_removals(UINT64_MAX);
    EXPECT_TRUE(layer->objects_in_chunk("1,0,0").empty());
    load({40, 5});
    EXPECT_EQ(layer->stack_on_cell({40, 5}, 0), (std::vector<std::int32_t>{CRATE}));
    // After a map change nothing of the old map is put again.
    map->unload_all_chunks();
    map->clear_sprite_object_state();
    EXPECT_EQ(piles->item_position({40, 5, 0}, 1), game::TileStack::UNKNOWN_TOP);
    load({40, 5});
    EXPECT_EQ(layer->stack_on_cell({40, 5}, 0), (std::vector<std::int32_t>{ROCK}));
}

TEST_F(MapObjectsTest, PickingIsCellAccurateAndShaderNamesStayInTheShadersFolder) {
    load({5, 5});
    EXPECT_EQ(map->find_sprite_object_at({5 * 32 + 31.5f, 5 * 32 + 0.5f}, 0).id, ROCK);
    EXPECT_TRUE(map->find_sprite_object_at({6 * 32 + 0.5f, 5 * 32}, 0).empty());
    EXPECT_TRUE(map->set_sprite_object_highlight({5 * 32 + 3.0f, 5 * 32 + 3.0f}, 0));
    map->clear_sprite_object_highlight();
    EXPECT_FALSE(map->set_sprite_object_highlight({0.0f, 0.0f}, 0));

    engine::Paths::set_data_root(SOURCE_ROOT);
    EXPECT_TRUE(game::GameMap::packaged_shader_path("tile_highlight"));
    EXPECT_TRUE(game::GameMap::packaged_shader_path("tile_highlight.glsl"));
    for (const char* bad : {"../shaders/tile_highlight", "..", "a/b", "/etc/passwd", "tile highlight", ""})
        EXPECT_FALSE(game::GameMap::packaged_shader_path(bad)) << bad;
    EXPECT_FALSE(map->show_object_shader(5, 5, 0, "../../x"));
    EXPECT_FALSE(map->show_object_shader(5, 5, 0, "no_such_shader"));
    EXPECT_FALSE(map->show_object_shader(9, 9, 0, "tile_highlight"));  // nothing stands there
    EXPECT_TRUE(map->show_object_shader(5, 5, 0, "tile_highlight"));
    map->hide_object_shader();
    engine::Paths::set_data_root({});
}

TEST_F(MapObjectsTest, TerrainSpeedIsOrdinaryWhereNothingIsBuilt) {
    EXPECT_EQ(map->terrain_speed_at(5, 5, 0), (std::pair<int, int>{0, 0}));  // not loaded
    load({5, 5});
    EXPECT_EQ(map->terrain_speed_at(5, 5, 0), (std::pair<int, int>{0, 0}));  // plain grass, no speed data
    EXPECT_EQ(map->terrain_speed_at(5, 5, 3), (std::pair<int, int>{0, 0}));
}

// Every action look the packaged catalog names is a packaged shader that compiles
// and draws: it changes the picture, keeps its transparent pixels clear and never
// shows the atlas neighbour of the picture it is drawn on.
TEST(PackagedActionLooks, EveryShaderTheCatalogNamesResolvesCompilesAndStaysOnItsPicture) {
    struct DataRoot {
        DataRoot() { engine::Paths::set_data_root(SOURCE_ROOT); }
        ~DataRoot() { engine::Paths::set_data_root({}); }
    } const packaged;
    game::Actions actions;
    actions.reload();
    std::set<std::string> names;
    for (std::int64_t id = 1; id < 1000; ++id)
        if (actions.has_action(id) && !actions.action_shader(id).empty()) names.insert(actions.action_shader(id));
    ASSERT_FALSE(names.empty());
    std::map<std::string, std::shared_ptr<engine::Shader>> shaders;
    for (const std::string& name : names) {
        const auto path = game::GameMap::packaged_shader_path(name);
        ASSERT_TRUE(path) << name;
        std::string error;
        shaders[name] = engine::Shader::load(*path, &error);
        ASSERT_NE(shaders[name], nullptr) << name << ": " << error;
    }

    engine::testkit::HeadlessGL gl = engine::testkit::make_headless_gl();
    if (!gl.ok()) GTEST_SKIP() << gl.error;
    // The picture: grey with a dark column inside a 4-pixel transparent border; its atlas
    // neighbour to the right is solid green, which no look may ever sample.
    engine::Image atlas(64, 32);
    atlas.fill({0, 0, 0, 0});
    atlas.fill_rect({4, 4, 24, 24}, {0.4f, 0.4f, 0.4f, 1});
    atlas.fill_rect({12, 4, 4, 24}, {0.15f, 0.15f, 0.15f, 1});
    atlas.fill_rect({32, 0, 32, 32}, {0, 1, 0, 1});
    engine::SceneTree tree;
    engine::Viewport* view = engine::Viewport::of_tree(&tree);
    view->set_size({48, 48});
    view->set_clear_color({0, 0, 0, 1});
    view->set_default_texture_filter(engine::TextureFilter::NEAREST);
    auto* sprite = tree.get_root()->add_new<engine::Sprite2D>("Object");
    sprite->set_texture(engine::AtlasTexture::create(engine::Texture::create(std::move(atlas)), {0, 0, 32, 32}));
    sprite->set_centered(false);
    sprite->set_position({8, 8});
    auto frame_at = [&](double seconds) {
        gl.renderer->set_time(seconds);
        gl.renderer->draw_frame(tree);
        return gl.renderer->capture_frame();
    };
    for (const auto& [name, shader] : shaders) {
        SCOPED_TRACE(name);
        bool changed = false;
        for (const double seconds : {0.07, 0.31, 0.9}) {
            sprite->set_material(nullptr);
            const engine::Image plain = frame_at(seconds);
            sprite->set_material(engine::ShaderMaterial::create(shader));
            const engine::Image looked = frame_at(seconds);
            ASSERT_EQ(gl.renderer->get_shader_errors(), "");
            for (int y = 0; y < looked.get_height(); ++y)
                for (int x = 0; x < looked.get_width(); ++x) {
                    const engine::Color got = looked.get_pixel(x, y);
                    ASSERT_LE(got.g, got.r + 0.3f) << "the atlas neighbour shows at " << x << "," << y;
                    changed |= got != plain.get_pixel(x, y);
                }
            EXPECT_EQ(looked.get_pixel(9, 9), (engine::Color{0, 0, 0, 1})) << "a transparent pixel is lit";
            EXPECT_GT(looked.get_pixel(14, 24).r, 0.3f) << "the picture is gone";
        }
        EXPECT_TRUE(changed) << "the look never shows";
    }
}

}  // namespace
