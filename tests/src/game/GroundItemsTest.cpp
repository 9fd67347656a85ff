// Ground items from world updates through the real socket: loot bubbles by rarity,
// the reservation tint, the charge states and light of torches and bonfires, the
// menu each offers, what its choices send to the server, the split pickup, links,
// and one sort of the items layer for a frame's pile changes.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/i18n/TranslationServer.h"
#include "engine/platform/Clipboard.h"
#include "engine/ui/Gui.h"
#include "src/entities/world_item.h"
#include "src/map/tile_light.h"
#include "src/stores/items_db.h"
#include "src/ui/toast.h"
#include "engine/ui/Button.h"
#include "src/ui/hud/split_stack_dialog.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;
using game::WorldItem;

Value at(int x, int y, int z = 0) { return {{"x", x}, {"y", y}, {"z", z}}; }

// Every test starts with a spawned character in an entered scene, feeds item entries in as world
// updates, and then looks the items up by id in the registry. The pointers to scene and items are
// borrowed, never freed here.
class GroundItems : public testfixture::GameSceneFixture {
protected:
    // A fatal assertion here stops the test body from running, so the tests use scene without
    // checking it again. Both services are registered before the scene is entered.
    void SetUp() override {
        GameSceneFixture::SetUp();
        tree->add_autoload_new<game::ItemsDB>("ItemsDB");
        tree->add_autoload_new<game::Toast>(std::string(game::Toast::SERVICE_NAME));
        ASSERT_TRUE(spawn());
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        // The reservation test relies on this id: an entry with reserved_for 7 is for the local
        // character, while 99 is for somebody else.
        global->player_id = 7;
    }
    // Sends an update that holds nothing but items. An entry whose id is already known changes
    // that item, so later entries in a test may leave out the kind or the position.
    bool items(const Value& entries) { return send_update({{"items", entries}}); }
    // Gives nullptr for an id the registry doesn't hold. The registry keeps ownership, so the
    // result is good only while the item stays in it.
    WorldItem* item(std::int64_t id) const {
        auto it = registry()->world_items.find(id);
        return it == registry()->world_items.end() ? nullptr : it->second.get();
    }
    // Keeps the menu's order, so comparing the result with a list checks the order of the choices
    // as well as their presence.
    static std::vector<std::string> actions(const std::vector<Value>& options) {
        std::vector<std::string> out;
        for (const Value& o : options) out.push_back(o["action"].get<std::string>());
        return out;
    }
    // Advances in steps of 0.05 s and rounds up to a whole step. The 1e-9 absorbs the rounding
    // error of the repeated addition: 0.5 gives ten steps, not an eleventh because t came out a
    // hair below 0.5.
    void frames(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.05) step(0.05);
    }

    game::GameRoot* scene = nullptr;
};

TEST_F(GroundItems, FloatingLootSitsInTheBubbleOfItsRarityBobsAndPulses) {
    ASSERT_TRUE(items(Value::array({
        {{"id", 1}, {"item_def_id", "dawn_blade"}, {"position", at(10, 10)}, {"is_floating", true}},
        {{"id", 2}, {"item_def_id", "rusty_dagger"}, {"position", at(11, 10)}, {"is_floating", true}},
        {{"id", 3}, {"item_def_id", "rusty_dagger"}, {"position", at(12, 10)}},
    })));
    WorldItem* mythic = item(1);
    WorldItem* poor = item(2);
    ASSERT_NE(mythic, nullptr);
    ASSERT_NE(poor, nullptr);
    // Uses the base scale, not the sprite's current one, so the pulse can't disturb the width
    // whatever moment the test reads it.
    const auto drawn_width = [](const WorldItem* i) {
        return i->sprite()->get_texture()->get_width() * i->base_sprite_scale().x;
    };
    EXPECT_NEAR(drawn_width(mythic), 16.0, 1e-4);
    EXPECT_NEAR(drawn_width(poor), 16.0 * 14.0 / 22.0, 1e-4);  // about 10.18
    for (auto [i, rarity] : {std::pair{mythic, "mythic"}, std::pair{poor, "poor"}}) {
        ASSERT_TRUE(i->bubble_back()->get_texture());
        EXPECT_TRUE(i->bubble_back()->is_visible());
        // The bubble's texture is one horizontal strip of frames, 24 px each. The sprite's hframes
        // must equal the number of frames in it, or a frame index would cut out the wrong part.
        EXPECT_EQ(i->bubble_back()->get_texture()->get_width(), 24 * WorldItem::BUBBLE_FRAMES) << rarity;
        EXPECT_EQ(i->bubble_back()->get_hframes(), WorldItem::BUBBLE_FRAMES);
        // The scatter is random and may go either way on each axis, so only its bound of 6 px can
        // be checked.
        EXPECT_LE(std::abs(i->scatter_offset().x), 6.0f);
        EXPECT_LE(std::abs(i->scatter_offset().y), 6.0f);
        EXPECT_EQ(i->sprite()->get_position(), (engine::Vector2{})) << "a floating item is never padded";
    }
    EXPECT_TRUE(mythic->is_processing());
    EXPECT_FALSE(item(3)->is_processing()) << "an item on the ground costs nothing per frame";
    EXPECT_FALSE(item(3)->bubble_back()->is_visible());

    // Ten frames a second from its start, a diagonal bob of 3 px, the pulse on the icon, both in
    // whole pixels of the screen (within half a screen pixel of the smooth curve).
    const double t0 = mythic->float_time();
    // Float time runs at two units a second, so t / 2 is seconds and times 10 is frames, wrapped
    // at 16. A float time of 3.5 is 1.75 s, frame 17, shown as 1.
    EXPECT_EQ(mythic->bubble_back()->get_frame(), static_cast<int>(t0 / 2.0 * 10.0) % 16) << "from a random start";
    frames(0.5);
    const double t1 = mythic->float_time();
    // Half a second of frames adds exactly 1.0 of float time, which confirms the rate of two units
    // a second that the frame formula divides out.
    EXPECT_NEAR(t1 - t0, 1.0, 1e-6);
    EXPECT_EQ(mythic->bubble_front()->get_frame(), static_cast<int>(t1 / 2.0 * 10.0) % 16);
    EXPECT_EQ(mythic->bubble_back()->get_frame(), mythic->bubble_front()->get_frame());
    // The bob is an offset on top of base_pos, so subtracting that leaves the motion alone, in
    // world units. Multiplying by zoom turns it into screen pixels.
    const engine::Vector2 bob = mythic->get_position() - mythic->base_pos();
    const double zoom = mythic->get_canvas_transform().get_scale().x;
    // Rounding to a whole screen pixel moves the value by at most half of one, which is 0.5 / zoom
    // in world units: 0.25 at a zoom of 2.
    EXPECT_NEAR(bob.x, 3.0 * std::sin(t1), 0.5 / zoom + 1e-4);
    EXPECT_NEAR(bob.x * zoom, std::round(bob.x * zoom), 1e-3);
    // Compared exactly, since a diagonal bob has the same rounded value on both axes.
    EXPECT_EQ(bob.x, bob.y);
    const double screen_width = drawn_width(mythic) * zoom;
    // The pulse is 8 percent of the base scale at twice the bob's rate. Its tolerance is half a
    // screen pixel of the drawn width: at 16 px and a zoom of 2 that is 0.5 / 32 of the base
    // scale.
    EXPECT_NEAR(mythic->sprite()->get_scale().x, mythic->base_sprite_scale().x * (1.0 + 0.08 * std::sin(2.0 * t1)),
                mythic->base_sprite_scale().x * 0.5 / screen_width + 1e-5);
}

TEST_F(GroundItems, OnlyAnItemReservedForAnotherPlayerIsTinted) {
    struct Case {
        const char* what;
        Value entry;
        engine::Color modulate;
    };
    const engine::Color plain{1, 1, 1, 1};
    // The order matters, because each entry is applied to the same item on top of the last. Both
    // plain cases follow a tinted one, so they prove that the tint is taken off and not merely
    // never set.
    const Case cases[] = {
        {"for another player", {{"id", 5}, {"reserved_for", 99}}, WorldItem::RESERVED_TINT},
        {"the reservation dropped", {{"id", 5}}, plain},
        {"again, for another", {{"id", 5}, {"reserved_for", 99}}, WorldItem::RESERVED_TINT},
        {"for the local character", {{"id", 5}, {"reserved_for", 7}}, plain},
    };
    ASSERT_TRUE(items(Value::array({{{"id", 5}, {"item_def_id", "iron_sword"}, {"position", at(9, 9)}}})));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(items(Value::array({c.entry})));
        EXPECT_EQ(item(5)->get_modulate(), c.modulate);
    }
}

TEST_F(GroundItems, TorchesAndBonfiresShowTheirStateShineAndOfferTheirOwnChoices) {
    game::ItemsDB* db = game::ItemsDB::get();
    // The full charge comes from the catalog, so the clamp below is checked against whatever the
    // torch's data says.
    const std::int64_t full = db->light_total_ms("torch");
    // One item for each state: a burning torch with far too much charge, an empty one, an unlit
    // one with 5 s left, a burning bonfire without a charge, and a sword that has no light at all.
    ASSERT_TRUE(items(Value::array({
        {{"id", 20}, {"item_def_id", "torch"}, {"position", at(8, 8)}, {"remaining_ms", 1000000000}, {"active", true}},
        {{"id", 21}, {"item_def_id", "torch"}, {"position", at(9, 8)}, {"remaining_ms", 0}, {"active", false}},
        {{"id", 22}, {"item_def_id", "torch"}, {"position", at(10, 8)}, {"remaining_ms", 5000}, {"active", false}},
        {{"id", 23}, {"item_def_id", "bonfire_kit"}, {"position", at(11, 8)}, {"active", true}},
        {{"id", 24}, {"item_def_id", "iron_sword"}, {"position", at(12, 8)}},
    })));
    WorldItem* burning = item(20);
    WorldItem* spent = item(21);
    ASSERT_NE(burning, nullptr);
    EXPECT_EQ(burning->run_state()["remaining_ms"], full) << "a charge past the full one is clamped";
    EXPECT_EQ(burning->light_state(), "lit");
    ASSERT_NE(burning->light(), nullptr);
    EXPECT_EQ(burning->light()->floor(), 0);
    EXPECT_GT(burning->light()->energy(), 0.0);
    // The emitter material is compared by identity: a lit icon wears that very object, an unlit
    // one must not.
    EXPECT_EQ(burning->sprite()->get_material(), game::TileLight::emitter_material());
    EXPECT_EQ(spent->light(), nullptr);
    EXPECT_EQ(spent->light_state(), "out");
    EXPECT_NE(spent->sprite()->get_material(), game::TileLight::emitter_material());

    struct Case {
        std::int64_t id;
        std::vector<std::string> offered;
    };
    const Case cases[] = {
        {20, {"inspect", "link_item", "pickup", "toggle_light"}},  // extinguish
        {21, {"inspect", "link_item", "pickup"}},                  // no charge left: nothing to light
        {22, {"inspect", "link_item", "pickup", "toggle_light"}},  // light
        {23, {"inspect", "link_item"}},                            // a burning bonfire stays where it is
        {24, {"inspect", "link_item", "pickup"}},
    };
    for (const Case& c : cases) EXPECT_EQ(actions(item(c.id)->show_menu()), c.offered) << c.id;
    // Index 3 is toggle_light, the last choice in the lists above. The action is the same for a
    // lit and an unlit torch, and only the label tells the player which way it goes.
    EXPECT_EQ(item(20)->menu_options()[3]["label"], engine::tr("ACTION_EXTINGUISH"));
    EXPECT_EQ(item(22)->menu_options()[3]["label"], engine::tr("ACTION_LIGHT"));

    // The server puts it out: the next poll drops the light and gives the icon its own material back.
    ASSERT_TRUE(items(Value::array({{{"id", 20}, {"remaining_ms", 0}, {"active", false}}})));
    // The same pointer is still used, since the update changes the existing item instead of
    // replacing it.
    EXPECT_EQ(burning->light(), nullptr);
    EXPECT_NE(burning->sprite()->get_material(), game::TileLight::emitter_material());
}

TEST_F(GroundItems, ChoicesActOnlyForTheirOwnItemAndReachTheServer) {
    ASSERT_TRUE(items(Value::array({
        {{"id", 30}, {"item_def_id", "torch"}, {"position", at(8, 8)}, {"remaining_ms", 5000}},
        {{"id", 31}, {"item_def_id", "iron_sword"}, {"position", at(9, 8)}},
    })));
    WorldItem* torch = item(30);
    WorldItem* sword = item(31);
    // The handler is told which item the choice was made on and must ignore it unless that is
    // itself. Of these three calls only the last may reach the server, hence the single use_item
    // below.
    torch->_on_option_selected("toggle_light", sword);  // another's pick: nothing
    torch->_on_option_selected("toggle_light", nullptr);
    torch->_on_option_selected("toggle_light", torch);
    sword->_on_option_selected("inspect", sword);
    // The inspect choice is made last, so waiting for it gives a wrongly sent use_item the time to
    // arrive and be counted.
    ASSERT_TRUE(pump_until([&] { return servers[0]->count("inspect_item") == 1; }));
    EXPECT_EQ(servers[0]->count("use_item"), 1u);
    for (const auto& [name, data] : servers[0]->received()) {
        if (name == "use_item") {
            // Here item_id is the kind and ground_id the item on the ground, while in inspect_item
            // the item_id is the ground item's own number.
            EXPECT_EQ(data, (Value{{"item_id", "torch"}, {"ground_id", 30}}));
        } else if (name == "inspect_item") {
            EXPECT_EQ(data, (Value{{"item_id", 31}, {"purpose", "look"}}));
        }
    }
}

TEST_F(GroundItems, AStackOnTheGroundIsSplitForTheCellItWasOpenedForAndOthersArePickedUpWhole) {
    // The HUD's own chooser, as a player meets it.
    auto* dialog = dynamic_cast<game::SplitStackDialog*>(scene->get_node("UI/HUD/SplitStackDialog"));
    ASSERT_NE(dialog, nullptr);
    // Beside the character, so each pickup is asked at once (from farther it walks there first).
    ASSERT_TRUE(items(Value::array({
        {{"id", 40}, {"item_def_id", "health_potion"}, {"position", at(SPAWN_X - 1, SPAWN_Y - 1)}, {"quantity", 5}},
        {{"id", 41}, {"item_def_id", "health_potion"}, {"position", at(SPAWN_X, SPAWN_Y - 1)}, {"quantity", 1}},
        {{"id", 42}, {"item_def_id", "health_potion"}, {"position", at(SPAWN_X + 1, SPAWN_Y - 1)}, {"quantity", 5},
         {"is_floating", true}},
    })));
    // Neither of these opens the chooser: the first is a single potion, and the second is
    // floating, which is taken whole even with a quantity of 5.
    item(41)->_on_option_selected("pickup", item(41));
    item(42)->_on_option_selected("pickup", item(42));
    EXPECT_FALSE(dialog->is_visible());
    item(40)->_on_option_selected("pickup", item(40));
    ASSERT_TRUE(dialog->is_visible());
    // The upper limit is the quantity at the moment of opening.
    EXPECT_EQ(dialog->max_count(), 5);
    EXPECT_EQ(dialog->get_title(), engine::tr("SPLIT_STACK_PICKUP_TITLE"));
    EXPECT_EQ(dialog->get_ok_button()->get_text(), engine::tr("ACTION_PICKUP"));
    // The stack moves meanwhile; the confirmed amount still goes for the item it was opened for.
    ASSERT_TRUE(items(Value::array({{{"id", 40}, {"position", at(3, 3)}, {"quantity", 9}}})));
    // Confirms 3 after the stack has moved and grown to 9. The request must still name item 40
    // with the chosen amount.
    dialog->confirm_with(3);
    ASSERT_TRUE(pump_until([&] { return servers[0]->count("pickup_item") == 3; }));
    std::vector<Value> asked;
    for (const auto& [name, data] : servers[0]->received())
        if (name == "pickup_item") asked.push_back(data);
    // A whole pickup carries no quantity and a split one does. The list is also in the order of
    // asking, with the split last because it waited for the confirmation.
    EXPECT_EQ(asked, (std::vector<Value>{{{"item_id", 41}}, {{"item_id", 42}}, {{"item_id", 40}, {"quantity", 3}}}));
}

TEST_F(GroundItems, ALinkIsCopiedOnlyForAKindTheCatalogKnows) {
    ASSERT_TRUE(items(Value::array({
        {{"id", 50}, {"item_def_id", "iron_sword"}, {"position", at(8, 8)}, {"quality", "rare"}},
        {{"id", 51}, {"item_def_id", "no_such_thing"}, {"position", at(9, 8)}},
    })));
    engine::Clipboard& clipboard = engine::Gui::of_tree(tree.get())->get_clipboard();
    // A known text makes it visible that the refused copy leaves the clipboard untouched.
    clipboard.set_text("before");
    EXPECT_FALSE(item(51)->copy_link());
    EXPECT_EQ(clipboard.get_text(), "before");
    ASSERT_TRUE(item(50)->copy_link());
    const std::string label = clipboard.get_text();
    EXPECT_NE(label, "before");
    EXPECT_NE(label.find(game::ItemsDB::get()->get_display_name("iron_sword")), std::string::npos);
    EXPECT_EQ(logged("ITEM_LINK_COPIED"), 0) << "the toast shows the translated text";
}

TEST_F(GroundItems, PileChangesOnThreeTilesInOneFrameSortTheItemsLayerOnce) {
    ASSERT_TRUE(items(Value::array({
        {{"id", 60}, {"item_def_id", "iron_sword"}, {"position", at(1, 1)}},
        {{"id", 61}, {"item_def_id", "iron_sword"}, {"position", at(2, 1)}},
        {{"id", 62}, {"item_def_id", "iron_sword"}, {"position", at(3, 1)}},
    })));
    // Lets the sorting caused by the arrival of the items finish first, so that the counter read
    // next covers only the move.
    settle(3);
    const std::uint64_t before = registry()->item_sorts;
    // One update moves all three: six piles change in one frame.
    ASSERT_TRUE(items(Value::array({{{"id", 60}, {"position", at(5, 9)}},
                                    {{"id", 61}, {"position", at(5, 7)}},
                                    {{"id", 62}, {"position", at(4, 7)}}})));
    settle(3);
    EXPECT_EQ(registry()->item_sorts, before + 1);
    // The expected order is (4, 7), (5, 7), (5, 9), the reverse of the ids, so items left in their
    // order of arrival would fail.
    EXPECT_LT(item(62)->get_index(), item(61)->get_index());
    EXPECT_LT(item(61)->get_index(), item(60)->get_index());
    EXPECT_EQ(scene->world_items(), item(60)->get_parent());
}

}  // namespace
