// A ground item in the tile piles: its place from the server's order, its lift from
// what lies below it, drawn among the map objects only while lifted, and gone from
// the piles when it is freed.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Sprite2D.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "src/entities/world_item.h"
#include "tests/support/fixtures/game_root_fixture.h"

namespace {

using engine::Vector2;
using engine::Vector2i;
using game::Tile;
using game::TileStack;
using game::WorldItem;

class WorldItemTest : public testfixture::GameRootFixture {
protected:
    WorldItem* item(std::int64_t id, Vector2i tile, int floor_z = 0) {
        auto* made = root->world_items()->add_new<WorldItem>(id, "Item" + std::to_string(id));
        made->set_floor(floor_z);
        made->set_tile(tile);
        return made;
    }
};

TEST_F(WorldItemTest, ALiftedItemIsDrawnAmongTheObjectsFromTheEndOfTheFrameAndAnUnliftedOneIsGivenBack) {
    place({testfixture::PALLET, 3, 4, testfixture::STUMP, 9, 9});
    frame();
    // On the pallet's second base cell: it lies on the pallet, whatever its own position.
    WorldItem* apple = item(500, {4, 4});
    WorldItem* pear = item(501, {6, 6});
    EXPECT_EQ(apple->pile_position(), TileStack::UNKNOWN_TOP);
    EXPECT_EQ(apple->picture()->get_position(), (Vector2{0.0f, -6.0f}));
    EXPECT_EQ(pear->picture()->get_position(), (Vector2{}));
    EXPECT_FALSE(in_layer(apple));  // not before the end of the frame
    frame();
    EXPECT_TRUE(in_layer(apple));
    EXPECT_FALSE(in_layer(pear));
    EXPECT_EQ(pear->get_parent(), root->world_items());
    EXPECT_EQ(layer->actor_count(), 1u);
    EXPECT_EQ(apple->get_z_index(), 0);  // the floor's band, ordered among the objects
    EXPECT_EQ(pear->get_z_index(), WorldItem::GROUND_ITEM_Z);
    // Moved off the pallet it lies unlifted and goes back to its container.
    apple->set_tile({5, 4});
    frame();
    EXPECT_EQ(apple->get_parent(), root->world_items());
    EXPECT_EQ(apple->picture()->get_position(), (Vector2{}));
    EXPECT_EQ(layer->actor_count(), 0u);
    EXPECT_EQ(apple->get_z_index(), WorldItem::GROUND_ITEM_Z);
    EXPECT_EQ(apple->get_position(), game::Entity::cell_centre({5, 4}));
}

TEST_F(WorldItemTest, TheServersOrderMovesItInThePileAndAFreedItemLeavesIt) {
    const Tile tile{2, 2, 0};
    WorldItem* apple = item(500, {2, 2});
    WorldItem* pear = item(501, {2, 2});
    frame();
    piles->set_order(tile, engine::Value::parse(R"([{"i": 501}, {"o": 7}, {"i": 500}])"));
    frame();
    EXPECT_EQ(pear->pile_position(), 0);
    EXPECT_EQ(apple->pile_position(), 2);
    EXPECT_EQ(piles->top(tile), TileStack::item_thing(500));
    apple->free();
    frame();
    EXPECT_EQ(piles->top(tile), TileStack::item_thing(501));
    pear->queue_free();
    frame();
    EXPECT_TRUE(piles->top(tile).empty());
    EXPECT_EQ(piles->tile_count(), 0u);
}

}  // namespace

// A floating item bobs and pulses in whole pixels of the screen at every zoom, so most frames
// leave its picture as it was (the window then need not draw it again), and it still moves.
TEST_F(WorldItemTest, AFloatingItemBobsAndPulsesInWholeScreenPixels) {
    for (const float zoom : {1.0f, 2.0f, 3.0f}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        engine::Viewport::of_tree(&tree)->set_canvas_transform(
            engine::Transform2D::from_parts({17.3f, -4.6f}, 0.0f, {zoom, zoom}));
        auto* drop = root->world_items()->add_new<WorldItem>(600, "Floating");
        drop->setup(600, "dawn_blade", {3, 3}, 0, 1, true);
        ASSERT_NE(drop->picture(), nullptr);
        if (!drop->picture()->get_texture())  // the catalog's picture is not read here
            drop->picture()->set_texture(engine::Texture::create(engine::Image(30, 30)));
        const float width = static_cast<float>(drop->picture()->get_texture()->get_width());
        const Vector2 base = drop->get_position();
        Vector2 last_position = base;
        Vector2 last_scale = drop->picture()->get_scale();
        int changed = 0, frames = 600;
        for (int i = 0; i < frames; ++i) {
            drop->_process(1.0 / 60.0);
            const Vector2 lift = (drop->get_position() - base) * zoom;
            EXPECT_NEAR(lift.x, std::round(lift.x), 1e-3f);
            EXPECT_NEAR(lift.y, std::round(lift.y), 1e-3f);
            const float shown = drop->picture()->get_scale().x * width * zoom;
            EXPECT_NEAR(shown, std::round(shown), 1e-3f);
            if (drop->get_position() != last_position || drop->picture()->get_scale() != last_scale) ++changed;
            last_position = drop->get_position();
            last_scale = drop->picture()->get_scale();
        }
        EXPECT_GT(changed, 0);
        EXPECT_LT(changed, frames / 2);
        drop->queue_free();
        frame();
    }
}
