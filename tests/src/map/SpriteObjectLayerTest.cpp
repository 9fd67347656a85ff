// The map-object layer: placement in deadline slices, floors and bands, piles and
// lifts, lights, removal, visibility, characters and lifted items among the objects,
// cell queries, picking, looks and fading.

#include <gtest/gtest.h>

#include "engine/core/ObjectRef.h"
#include "engine/io/Paths.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/SpriteFrames.h"
#include "engine/render/Texture.h"
#include "src/map/sprite_object_floor.h"
#include "src/map/sprite_object_order.h"
#include "src/map/tile_light.h"
#include "src/world/object_pack.h"
#include "src/world/sprite_object_pictures.h"
#include "tests/src/world/world_test_dir.h"
#include "tools/content/world/object_pack_writer.h"
#include "tools/content/world/pixel_art.h"
#include "src/world/tileset_utils.h"
#include "tests/src/map/sprite_objects_fixture.h"

namespace {

using engine::Vector2;
using engine::Vector2i;
using game::SpriteObjectLayer;
using game::Tile;
using namespace objtest;

using LayerTest = ObjectsFixture;

TEST_F(LayerTest, PlacementSlicesKeepTheDeadlineAndPlaceAtLeastOnePerCall) {
    const std::string key = game::ChunkCoord{0, 0, 0}.key();
    const std::vector<std::int32_t> list{WALL, 1, 1, WALL, 2, 1, WALL, 3, 1, WALL, 4, 1};
    // The deadline has passed already: one object per call, and the cursor moves by one
    // triple, that is three values; done, it equals the list's length.
    const std::uint64_t now = engine::Clock::ticks_usec();
    EXPECT_EQ(layer->add_objects(key, nullptr, 0, 0, 0, list, 0, now), 3);
    EXPECT_TRUE(layer->is_active());
    EXPECT_EQ(layer->add_objects(key, nullptr, 0, 0, 0, list, 3, now), 6);
    EXPECT_EQ(layer->add_objects(key, nullptr, 0, 0, 0, list, 6, now + 1'000'000), 12);
    EXPECT_EQ(layer->objects_in_chunk(key).size(), 4u);

    // Trailing values that make no whole triple are never placed, and the list still
    // finishes at its length, also when sliced.
    const std::vector<std::int32_t> ragged{WALL, 1, 5, WALL, 2, 5, WALL};
    EXPECT_EQ(layer->add_objects("1,0,0", nullptr, 1, 0, 0, ragged, 0, now), 3);
    EXPECT_EQ(layer->add_objects("1,0,0", nullptr, 1, 0, 0, ragged, 3, now), 7);
    EXPECT_EQ(layer->objects_in_chunk("1,0,0").size(), 2u);
    // Two values place nothing, do not activate a fresh layer, and count as done.
    auto* fresh = tree.get_root()->add_new<SpriteObjectLayer>();
    EXPECT_EQ(fresh->add_objects(key, nullptr, 0, 0, 0, std::vector<std::int32_t>{WALL, 1}, 0, UINT64_MAX), 2);
    EXPECT_FALSE(fresh->is_active());
    // An id without a definition is skipped with one warning; the rest goes on.
    place({999, 8, 8, 999, 9, 8, WALL, 10, 8});
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "no definition"), 1);
    EXPECT_TRUE(sprite(WALL, {10, 8}));
}

TEST_F(LayerTest, ObjectsDrawByDiagonalGroundFirstAndInArrivalOrderOnEqualKeys) {
    place({TREE, 12, 10, WALL, 11, 11, FIRE, 40, 40, STUMP, 3, 3, LEVER, 3, 3});
    engine::Node2D* tree_sprite = sprite(TREE, {12, 10});
    engine::Node2D* wall = sprite(WALL, {11, 11});
    engine::Node2D* fire = sprite(FIRE, {40, 40});
    ASSERT_TRUE(tree_sprite && wall && fire);
    EXPECT_LT(order_of(wall), order_of(tree_sprite));
    EXPECT_EQ(order_of(fire), 0);
    EXPECT_LT(order_of(sprite(STUMP, {3, 3})), order_of(sprite(LEVER, {3, 3})));
    EXPECT_EQ(fire->get_z_index(), -4);
    EXPECT_EQ(wall->get_z_index(), 0);
    EXPECT_EQ(wall->get_name(), "obj_2_11_11");
    EXPECT_TRUE(SpriteObjectLayer::is_prop(wall));
    EXPECT_EQ(wall->get_meta("sprite_object_floor"), 0);
    // Three objects anchored on one cell by a chunk's list: pile positions 0, 1, 2.
    place({STUMP, 20, 20, STUMP, 20, 20, STUMP, 20, 20});
    std::vector<int> stacks;
    for (const game::PlacedObject* object : layer->objects_in_chunk("0,0,0"))
        if (object->cell == Vector2i{20, 20}) stacks.push_back(object->stack);
    EXPECT_EQ(stacks, (std::vector<int>{0, 1, 2}));
    // The tree's picture: anchor cell's top-left, shifted back to the picture's corner.
    const auto* still = dynamic_cast<engine::Sprite2D*>(tree_sprite);
    EXPECT_EQ(still->get_position(), (Vector2{384.0f, 320.0f}));
    EXPECT_EQ(still->get_offset(), (Vector2{-32.0f, -96.0f}));
    EXPECT_FALSE(still->is_centered());
}

TEST_F(LayerTest, LightsSitOnTheirCellAndLiftsComeFromThePileBelow) {
    place({LAMP, 1, 1, PALLET, 3, 4});
    auto* light = dynamic_cast<game::TileLight*>(sprite(LAMP, {1, 1})->find_child("SpriteObjectLight", false));
    ASSERT_TRUE(light);
    EXPECT_EQ(light->get_position(), (Vector2{-16.0f, -16.0f}));
    EXPECT_EQ(light->floor(), 0);
    EXPECT_DOUBLE_EQ(light->light_scale(), game::TileLight::scale_for_radius(3.0));
    EXPECT_EQ(piles->total_at({4, 4, 0}), (Vector2i{0, 6}));
    // An object put on the pallet's base cell is drawn 6 pixels higher; its painted rectangle stays.
    layer->set_cell_stack("0,0,0", {4, 4}, 0, std::vector<std::int32_t>{STUMP}, std::vector<int>{1});
    const auto* stump = dynamic_cast<engine::Sprite2D*>(sprite(STUMP, {4, 4}));
    ASSERT_TRUE(stump);
    EXPECT_EQ(stump->get_offset(), (Vector2{0.0f, -6.0f}));
    EXPECT_EQ(layer->placed(stump)->rect.position, (Vector2{128.0f, 128.0f}));
    EXPECT_EQ(layer->placed(stump)->stack, 1);
    EXPECT_EQ(piles->top({4, 4, 0}).id, STUMP);
}

TEST_F(LayerTest, ServerPilesReplaceTheObjectsAnchoredOnTheirCell) {
    place({STUMP, 6, 6, WALL, 6, 6, WALL, 7, 6});
    EXPECT_EQ(layer->stack_on_cell({6, 6}, 0), (std::vector<std::int32_t>{STUMP, WALL}));
    layer->set_cell_stack("0,0,0", {6, 6}, 0, std::vector<std::int32_t>{LEVER, WALL}, std::vector<int>{1, 3});
    EXPECT_EQ(layer->stack_on_cell({6, 6}, 0), (std::vector<std::int32_t>{LEVER, WALL}));
    EXPECT_EQ(layer->placed(sprite(WALL, {6, 6}))->stack, 3);
    EXPECT_TRUE(layer->blocks_cell({6, 6}, 0));
    // An empty pile takes everything off the cell (the campfire was picked up); neighbours stay.
    layer->set_cell_stack("0,0,0", {6, 6}, 0, {}, {});
    EXPECT_TRUE(layer->stack_on_cell({6, 6}, 0).empty());
    EXPECT_FALSE(layer->occupies_cell({6, 6}, 0));
    EXPECT_TRUE(layer->blocks_cell({7, 6}, 0));
    EXPECT_TRUE(piles->top({6, 6, 0}).empty());
}

TEST_F(LayerTest, UnloadedChunksVanishAtOnceAndAreFreedOverTheNextFrames) {
    place({STUMP, 1, 1, PALLET, 2, 2, WALL, 3, 3});
    engine::ObjectRef<engine::Node2D> stump(sprite(STUMP, {1, 1}));
    layer->remove_chunk("0,0,0");
    ASSERT_TRUE(stump);
    EXPECT_FALSE(stump->is_visible());
    EXPECT_FALSE(layer->occupies_cell({1, 1}, 0));
    EXPECT_FALSE(layer->has_objects());
    EXPECT_EQ(piles->total_at({2, 2, 0}), (Vector2i{}));  // elevated things leave the piles at once
    EXPECT_TRUE(layer->has_removals());
    layer->advance_removals(engine::Clock::ticks_usec());  // at least one per call
    EXPECT_TRUE(layer->has_removals());
    layer->advance_removals(UINT64_MAX);
    EXPECT_FALSE(layer->has_removals());
    EXPECT_FALSE(stump);
    EXPECT_TRUE(layer->drawing_order().empty());
    EXPECT_EQ(layer->floor_node(0)->get_child_count(), 0);  // empty bands are dropped
    // A map change in between leaves nothing in the tile piles.
    place({STUMP, 1, 1, WALL, 3, 3});
    layer->remove_chunk("0,0,0");
    layer->clear();
    EXPECT_EQ(piles->tile_count(), 0u);
    EXPECT_FALSE(layer->floor_node(0));
}

TEST_F(LayerTest, FloorsAboveTheTopStopDrawingAndCoveredChunksHideTheirObjects) {
    place({STUMP, 1, 1}, 0);
    place({STUMP, 1, 1}, 1);
    // A layer another pass gave a floor (a view of its own) survives hiding and showing it.
    constexpr std::uint32_t OTHER_VIEW = 1u << 5;
    for (int z : {0, 1}) layer->floor_node(z)->set_visibility_layer(1u | OTHER_VIEW);
    layer->set_top_visible_floor(0);
    EXPECT_EQ(layer->floor_node(0)->get_visibility_layer(), 1u | OTHER_VIEW);
    EXPECT_EQ(layer->floor_node(1)->get_visibility_layer(), 0u);
    EXPECT_TRUE(sprite(STUMP, {1, 1}, 1)->is_visible());  // the nodes keep their own flags
    EXPECT_TRUE(layer->object_at({1, 1}, 1).empty());
    EXPECT_EQ(layer->object_at({1, 1}, 0).id, STUMP);
    layer->set_top_visible_floor(5);
    EXPECT_EQ(layer->floor_node(1)->get_visibility_layer(), 1u | OTHER_VIEW);
    EXPECT_EQ(layer->floor_node(0)->get_visibility_layer(), 1u | OTHER_VIEW);
    layer->set_chunk_covered("0,0,0", true);
    EXPECT_FALSE(sprite(STUMP, {1, 1})->is_visible());
    place({WALL, 2, 1});
    EXPECT_FALSE(sprite(WALL, {2, 1})->is_visible());  // placed later, starts hidden
    layer->set_chunk_covered("0,0,0", false);
    EXPECT_TRUE(sprite(WALL, {2, 1})->is_visible());
    // The floor nodes are children in floor order.
    place({STUMP, 1, 1}, -1);
    EXPECT_EQ(layer->get_child(0)->get_name(), "Floor-1");
}

TEST_F(LayerTest, CellQueriesAndTheCrossingIndex) {
    place({TREE, 12, 10, FIRE, 5, 5, WIDE, 30, 2});
    EXPECT_TRUE(layer->blocks_cell({12, 10}, 0));
    EXPECT_FALSE(layer->occupies_cell({12, 9}, 0));  // the crown overhangs, nothing occupies it
    EXPECT_TRUE(layer->covers_cell({12, 10}, 0));
    EXPECT_FALSE(layer->covers_cell({5, 5}, 0));  // lies on the ground
    // The wide object on (30..33, 2) crosses from chunk 0 into chunk 1.
    const std::vector<Vector2i> seam = layer->seam_cells(1, 0, 0);
    EXPECT_EQ(seam, (std::vector<Vector2i>{{32, 2}, {33, 2}}));
    EXPECT_EQ(layer->seam_cells(0, 0, 0), seam);
    EXPECT_TRUE(layer->seam_cells(0, 1, 0).empty());
}

TEST_F(LayerTest, PickingPrefersWhatStandsOnTheCellThenKeyThenAction) {
    place({TREE, 12, 10, STUMP, 12, 9});
    // The tree's crown overhangs (12, 9) with a greater key; the stump stands there.
    EXPECT_EQ(layer->object_at({12, 9}, 0), (game::SpriteObjectHit{STUMP, {12, 9}, 0}));
    EXPECT_EQ(layer->object_at({11, 8}, 0).id, TREE);  // only the crown there
    EXPECT_TRUE(layer->object_at({40, 40}, 0).empty());
    place({STUMP, 20, 20, LEVER, 20, 20, STUMP, 20, 20});
    EXPECT_EQ(layer->object_at({20, 20}, 0).id, LEVER);
}

TEST_F(LayerTest, ActionLookWinsOverHoverAndClearingBothRestoresTheMaterial) {
    engine::Paths::set_data_root(SOURCE_ROOT);
    place({STUMP, 2, 2});
    engine::Node2D* stump = sprite(STUMP, {2, 2});
    const auto own = std::make_shared<engine::Material>();
    stump->set_material(own);
    ASSERT_TRUE(layer->highlight_at({2, 2}, 0));
    const auto highlight = game::TilesetUtils::highlight_tile_material();
    ASSERT_TRUE(highlight);
    EXPECT_EQ(stump->get_material(), highlight);
    const std::string shader = (std::filesystem::path(SOURCE_ROOT) / "shaders" / "tile_highlight.glsl").string();
    ASSERT_TRUE(layer->cast_shader_at({2, 2}, 0, shader));
    const auto cast = stump->get_material();
    EXPECT_NE(cast, highlight);
    EXPECT_FALSE(layer->cast_shader_at({2, 2}, 0, "/no/such/shader.glsl"));
    EXPECT_EQ(stump->get_material(), cast);  // a missing shader leaves the look in place
    layer->clear_cast_shader();
    EXPECT_EQ(stump->get_material(), highlight);
    layer->clear_highlight();
    EXPECT_EQ(stump->get_material(), own);
    EXPECT_FALSE(layer->highlight_at({9, 9}, 0));
    engine::Paths::set_data_root({});
}

TEST_F(LayerTest, AnimatedCopiesRunInStepWithTheProcessClockAndGlowFollowsTheFrame) {
    world_test::TempDir dir;
    content::ObjectPackWriter art(0);
    content::ObjectPackWriter glow(0);
    engine::Image strip(7 * 32, 32);
    strip.fill({1, 0, 0, 1});
    art.add(50, content::encode_webp_lossless(strip));
    glow.add(50, content::encode_webp_lossless(strip));
    for (const auto& [layer_name, pack] : {std::pair<std::string, content::ObjectPackWriter*>{"art", &art}, {"glow", &glow}}) {
        const auto bytes = pack->build();
        FILE* f = std::fopen(game::ObjectPack::path_of(dir.path(), game::ObjectPack::LAYER_EXTS().at(layer_name), 50).c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    (void)game::SpriteObjectPictures::of(*db, dir.path());
    db->prime(engine::Value::parse(R"([{"id": 50, "frames": 7, "fps": 5}])"));
    // 10.3 s after the start at 5 frames a second: 51.5 frames, so frame 2 with progress 0.5.
    engine::Clock::advance_usec(10'300'000 - engine::Clock::ticks_usec());
    place({50, 2, 2});
    auto* fire = dynamic_cast<engine::AnimatedSprite2D*>(sprite(50, {2, 2}));
    ASSERT_TRUE(fire);
    EXPECT_EQ(fire->get_frame(), 2);
    EXPECT_NEAR(fire->get_frame_progress(), 0.5, 1e-6);
    EXPECT_TRUE(fire->is_playing());
    auto* glow_sprite = dynamic_cast<engine::AnimatedSprite2D*>(fire->find_child("Glow", false));
    ASSERT_TRUE(glow_sprite);
    EXPECT_EQ(glow_sprite->get_frame(), 2);
    EXPECT_FALSE(glow_sprite->is_playing());  // it follows the object's frame
    fire->set_frame(5);
    EXPECT_EQ(glow_sprite->get_frame(), 5);
}

// --- characters among the objects ---

TEST_F(LayerTest, CharactersDrawBehindATreeUnderItsCrownAndInFrontBelowIt) {
    game::Entity* below = character({12, 11}, 0, "Below");
    game::Entity* crown = character({12, 9}, 0, "Crown");
    place({TREE, 12, 10});
    frame();
    engine::Node2D* tree_sprite = sprite(TREE, {12, 10});
    ASSERT_NE(order_of(below), -1);  // adopted at activation
    EXPECT_GT(order_of(below), order_of(tree_sprite));
    EXPECT_LT(order_of(crown), order_of(tree_sprite));
    // Walking out from under the crown and around to the front.
    crown->target_grid = {14, 12};
    crown->set_position(game::Entity::cell_centre({14, 12}));
    frame();
    EXPECT_GT(order_of(crown), order_of(tree_sprite));
    // Changing floor leaves the old floor's bands.
    below->current_z = 1;
    frame();
    EXPECT_EQ(below->get_parent()->get_parent(), layer->floor_node(1));
}

TEST_F(LayerTest, TallCharactersDrawOverTheNeighboursTheyStandBelowAsTheyWalk) {
    // Pictures two cells tall reach over the cell above: the lower character covers the upper one.
    const auto tall = [](game::Entity* entity) {
        auto frames = std::make_shared<engine::SpriteFrames>();
        frames->add_animation("idle");
        frames->add_frame("idle", engine::Texture::create(engine::Image(32, 64)));
        auto* anim = entity->add_new<engine::AnimatedSprite2D>(std::string(game::Entity::ANIM_NODE));
        anim->set_sprite_frames(frames);
        anim->set_animation("idle");
    };
    place({TREE, 9, 9});
    game::Entity* upper = character({5, 5}, 0, "Upper");
    game::Entity* lower = character({5, 6}, 0, "Lower");
    game::Entity* far = character({30, 30}, 0, "Far");
    for (game::Entity* entity : {upper, lower, far}) tall(entity);
    frame();
    EXPECT_GT(order_of(lower), order_of(upper));
    // The upper one walks round to below the other, a cell at a time, then back.
    const engine::Vector2i walk[] = {{4, 5}, {4, 6}, {4, 7}, {5, 7}};
    for (const engine::Vector2i cell : walk) {
        upper->target_grid = cell;
        upper->set_position(game::Entity::cell_centre(cell));
        frame();
    }
    EXPECT_GT(order_of(upper), order_of(lower));
    const engine::Vector2i back[] = {{4, 7}, {4, 6}, {4, 5}, {5, 5}};
    for (const engine::Vector2i cell : back) {
        upper->target_grid = cell;
        upper->set_position(game::Entity::cell_centre(cell));
        frame();
    }
    EXPECT_GT(order_of(lower), order_of(upper));
    EXPECT_NE(order_of(far), -1);
}

TEST_F(LayerTest, AWalkerAmongACrowdDrawsOverTheNeighboursItStandsBelowAndUnderThoseAbove) {
    const auto picture = [](game::Entity* entity, int width, int height) {
        auto frames = std::make_shared<engine::SpriteFrames>();
        frames->add_animation("idle");
        frames->add_frame("idle", engine::Texture::create(engine::Image(width, height)));
        auto* anim = entity->add_new<engine::AnimatedSprite2D>(std::string(game::Entity::ANIM_NODE));
        anim->set_sprite_frames(frames);
        anim->set_animation("idle");
    };
    place({TREE, 60, 60});
    // A crowd far off, ahead of the others in the layer's list, so each placing has many to pass over.
    std::vector<game::Entity*> far;
    for (int i = 0; i < 60; ++i)
        far.push_back(character({40 + i % 10, 40 + i / 10}, 0, "Far" + std::to_string(i)));
    // A row of tall neighbours two columns apart, and a wide one reaching two columns back.
    std::vector<game::Entity*> row;
    for (int x = 2; x <= 10; x += 2) {
        row.push_back(character({x, 5}, 0, "Row" + std::to_string(x)));
        picture(row.back(), 32, 64);
    }
    row.push_back(character({15, 5}, 0, "Wide"));
    picture(row.back(), 96, 64);
    game::Entity* walker = character({0, 4}, 0, "Walker");
    picture(walker, 32, 64);
    frame();
    // The row moves five columns along before the walk, so the layer must follow their moves.
    for (game::Entity* n : row) {
        const Vector2i cell = n->target_grid + Vector2i{5, 0};
        n->target_grid = cell;
        n->set_position(game::Entity::cell_centre(cell));
    }
    frame();
    const auto step = [&](Vector2i cell) {
        walker->target_grid = cell;
        walker->set_position(game::Entity::cell_centre(cell));
        frame();
        const engine::Rect2 mine = game::SpriteObjectOrder::actor_rect(cell, {32, 64});
        for (game::Entity* n : row) {
            const bool wide = n->get_name() == "Wide";
            if (!game::SpriteObjectOrder::actor_rect(n->target_grid, {wide ? 96.0f : 32.0f, 64}).intersects(mine))
                continue;
            SCOPED_TRACE(std::string(n->get_name()) + " walker at " + std::to_string(cell.x) + "," +
                         std::to_string(cell.y));
            // Below the row (row 6) it covers them; above it (row 4) they cover it.
            if (cell.y > 5) EXPECT_GT(order_of(walker), order_of(n));
            else EXPECT_LT(order_of(walker), order_of(n));
        }
    };
    for (int x = 0; x <= 22; ++x) step({x, 4});
    step({22, 5});
    for (int x = 22; x >= 0; --x) step({x, 6});
    // Some of the far crowd leave while the walker goes round: everyone behind them in the list moves up.
    for (int i = 0; i < 60; i += 7) far[static_cast<std::size_t>(i)]->free();
    step({0, 5});
    for (int x = 0; x <= 22; ++x) step({x, 4});
}

TEST_F(LayerTest, ACharacterStandingOnALiftedItemsCellDrawsAfterIt) {
    place({PALLET, 3, 4});
    game::Entity* hero = character({4, 4});
    auto* apple = items->add_new<engine::Node2D>("Apple");
    auto* pear = items->add_new<engine::Node2D>("Pear");
    frame();
    layer->adopt_item(pear, {4, 4}, 0, 2);
    layer->adopt_item(apple, {4, 4}, 0, 1);
    frame();
    EXPECT_LT(order_of(sprite(PALLET, {3, 4})), order_of(apple));
    EXPECT_LT(order_of(apple), order_of(pear));
    EXPECT_LT(order_of(pear), order_of(hero));
    layer->release_item(apple);
    EXPECT_EQ(apple->get_parent(), items);
    // After clear, every character and item is back home.
    layer->clear();
    EXPECT_EQ(hero->get_parent(), players);
    EXPECT_EQ(pear->get_parent(), items);
    EXPECT_FALSE(layer->is_active());
}

TEST_F(LayerTest, CharactersThatEnterLaterAreAdoptedAndLostOnesAreForgotten) {
    place({WALL, 1, 1});
    frame();
    game::Entity* late = character({5, 5}, 0, "Late");
    frame();
    EXPECT_NE(order_of(late), -1);
    EXPECT_EQ(layer->actor_count(), 1u);
    const engine::ObjectRef<engine::Node> band(late->get_parent());
    late->free();
    frame();
    EXPECT_EQ(layer->actor_count(), 0u);
    EXPECT_FALSE(band);  // the band it left empty is gone
}

TEST_F(LayerTest, ObjectsHidingTheLocalCharacterFadeAndComeBack) {
    place({TREE, 12, 10, STUMP, 12, 12});
    game::Entity* hero = character({12, 9});  // under the crown
    layer->set_local_player(hero);
    frame();
    engine::Node2D* tree_sprite = sprite(TREE, {12, 10});
    for (int i = 0; i < 11; ++i) frame();
    EXPECT_LT(tree_sprite->get_modulate().a, 0.99f);  // within twelve frames at 60 fps
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_NEAR(tree_sprite->get_modulate().a, 0.45f, 1e-5);
    EXPECT_EQ(sprite(STUMP, {12, 12})->get_modulate().a, 1.0f);  // no fade flag
    // In front of the tree it does not fade; it returns to exactly 1 and leaves the fading set.
    hero->target_grid = {12, 11};
    hero->set_position(game::Entity::cell_centre({12, 11}));
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(tree_sprite->get_modulate().a, 1.0f);
    EXPECT_EQ(layer->fading_count(), 0u);
}

}  // namespace
