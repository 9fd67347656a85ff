// A whole trade between two players in one local world: the client (the scripted
// scene's own character, through its real socket and windows) and a scripted player
// on a socket of its own. The invitation, both offers, the confirmations and the
// exchange, ending in the client's stores.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/net/NetworkLoop.h"
#include "server/local_world.h"
#include "src/core/global.h"
#include "src/dev/game_test_scene.h"
#include "src/dev/scenario_runner.h"
#include "src/game/autoloads.h"
#include "src/game/game_root.h"
#include "src/services/game_session_service_new.h"
#include "src/stores/equipment_manager.h"
#include "src/ui/game_interface_scenes.h"
#include "src/ui/handlers/trade_offer_slot.h"
#include "src/ui/hud/hud.h"
#include "src/ui/overlays/trade_invite_dialog.h"
#include "src/ui/overlays/trade_window.h"
#include "tests/server/world_bot.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using engine::Value;
namespace val = engine::val;

// The game's clock moves only with frame(), while the messages travel over real sockets. Tests
// therefore wait for a state with frames_until() and use frames_for() only to let game time run
// out.
class TradeLive : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testfixture::open_user_folder("trade_live");
        // The locale is fixed because the test later compares a log line with its translated text.
        testfixture::load_packaged_translations().set_locale("en");
        engine::Paths::set_data_root(SOURCE_ROOT);
        engine::Clock::set_manual(true);
        tree = std::make_unique<engine::SceneTree>();
        game::add_autoloads(*tree);
        // A bare node stands under the login screen's path, so a change to that scene finds
        // something to load without building the menu.
        tree->register_scene("scenes/menu/LoginScreen", [] { return std::make_unique<engine::Node>("LoginScreen"); });
        game::GameRoot::register_scene(*tree);
        game::register_game_interface_scenes(*tree);
    }
    void TearDown() override {
        // The partner is connected to the world obtained from the runner, a node of this tree, so
        // it is released before the tree.
        partner.reset();
        tree.reset();
        engine::Paths::set_data_root({});
        testfixture::close_user_folder(dir);
    }
    // A frame of 1/60 s with the network given its turn.
    void frame() {
        engine::NetworkLoop::main().wait(2);
        // Until the game scene is current the clock stands still and the tree steps by zero, so
        // loading uses up no game time. Afterwards the clock and the step advance by the same
        // sixtieth of a second.
        if (dynamic_cast<game::GameRoot*>(tree->get_current_scene())) engine::Clock::advance_seconds(1.0 / 60.0);
        tree->step(dynamic_cast<game::GameRoot*>(tree->get_current_scene()) ? 1.0 / 60.0 : 0.0);
    }
    bool frames_until(const std::function<bool()>& done, int limit = 1200) {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // once more after the last. The default limit is 20 seconds of game time.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    void frames_for(double seconds) {
        // The count is cut to whole frames: 0.6 s gives 36 frames and 2.1 s gives 126.
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) frame();
    }
    [[nodiscard]] game::ScenarioRunner* runner() const {
        return dynamic_cast<game::ScenarioRunner*>(tree->get_root()->get_node(game::ScenarioRunner::NODE_NAME));
    }
    [[nodiscard]] game::HUD* hud() const {
        // Null until the game scene is current, which lets frames_until() poll this during
        // loading.
        auto* root = dynamic_cast<game::GameRoot*>(tree->get_current_scene());
        return root ? dynamic_cast<game::HUD*>(root->get_node("UI/HUD")) : nullptr;
    }
    // The own character's backpack entry holding this instance, or null.
    static const Value* own_item(std::int64_t iid) {
        // Only tab 0 is searched. A store that does not exist yet ends the loop at once and gives
        // null, the same answer as an item that is not there.
        const game::EquipmentManager* store = game::EquipmentManager::get();
        for (int slot = 0; store && slot < store->tab_capacity(0); ++slot)
            if (const Value& item = store->get_inv_item(0, slot); val::get_int(item, "iid") == iid) return &item;
        return nullptr;
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::SceneTree> tree;
    std::unique_ptr<worldtest::WorldBot> partner;
};

TEST_F(TradeLive, TwoPlayersExchangeItemsAndGoldThroughTheWindowsAndTheStoresFollow) {
    game::GameTestScene::register_scene(*tree, {"trade_live"});
    ASSERT_TRUE(tree->change_scene_to_file(game::GameTestScene::PATH));
    // The scenario must have played out first, so that none of its steps runs into the trade; the
    // higher limit leaves room for loading.
    ASSERT_TRUE(frames_until([&] { return runner() && runner()->timeline_done() && hud(); }, 4000));
    lw::LocalWorld* world = runner()->world();
    ASSERT_NE(world, nullptr);
    const std::int64_t self = game::GameSessionServiceNew::get()->get_player_id();
    ASSERT_NE(self, 0);
    auto* dialog = hud()->get_node_as<game::TradeInviteDialog>("TradeInviteDialog");
    auto* window = hud()->get_node_as<game::TradeWindow>("TradeWindow");
    ASSERT_TRUE(dialog && window);

    partner = std::make_unique<worldtest::WorldBot>(world->auth_url(), world->game_ws());
    ASSERT_TRUE(partner->sign_in("rowan", "long enough 1", true));
    const std::int64_t rowan = partner->create_character("Rowan");
    ASSERT_TRUE(partner->connect());
    const std::optional<Value> spawn = partner->enter(rowan);
    ASSERT_TRUE(spawn);
    // The path down the spawn message is player, inventory, inv, then tab "0"; the cap is the item
    // in slot "2" of that tab.
    const Value& bag = val::get_object(val::get_object(val::get_object(val::get_object(*spawn, "player"), "inventory"), "inv"), "0");
    const std::int64_t rowan_cap = val::get_int(val::get_object(bag, "2"), "iid");
    ASSERT_TRUE(partner->wait_for("aoi_update"));

    // The partner asks; the invitation shows and is accepted once its lock ran out.
    ASSERT_TRUE(partner->send("trade_request", {{"target_id", self}}));
    ASSERT_TRUE(frames_until([&] { return dialog->is_visible() && dialog->sender() == rowan; }));
    frames_for(0.6);
    dialog->accept();
    ASSERT_TRUE(frames_until([&] { return window->partner_id == rowan; }));
    EXPECT_FALSE(dialog->is_visible());
    EXPECT_EQ(window->partner_name, "Rowan");
    ASSERT_TRUE(partner->wait_for("trade_opened"));

    // The client offers its potions; the partner its cap and 40 gold.
    const Value& potions_slot = game::EquipmentManager::get()->get_inv_item(0, 0);
    // The instance id is kept because it identifies the potions after they have left the slot, for
    // the check at the end that they are gone.
    const std::int64_t potions = val::get_int(potions_slot, "iid");
    ASSERT_NE(potions, 0);
    window->on_offer_slot_drop(0, potions);
    // Waiting for the slot to show the potions keeps the client's offer ahead of the partner's
    // changes.
    ASSERT_TRUE(frames_until([&] { return window->own_slot(0)->get_meta("item_def") == "health_potion"; }));
    ASSERT_TRUE(partner->send("trade_offer_item", {{"iid", rowan_cap}, {"slot", 3}}));
    ASSERT_TRUE(partner->send("trade_set_gold", {{"amount", 40}}));
    // The gold is the last change the partner sends, so once 40 shows, the cap sent before it can
    // be checked without another wait.
    ASSERT_TRUE(frames_until([&] { return window->their_gold()->get_text() == "40"; }));
    EXPECT_EQ(window->their_slot(3)->get_meta("item_def"), "leather_cap");
    EXPECT_TRUE(window->their_slot(3)->is_highlighted());
    EXPECT_TRUE(window->accept_button()->is_disabled()) << "held after the partner's change";

    // Both accept; the items and the gold change backpacks.
    frames_for(2.1);
    ASSERT_FALSE(window->accept_button()->is_disabled());
    window->accept();
    // The client's confirmation has to be recorded before the partner sends its own, which makes
    // the partner's the second one and completes the trade.
    ASSERT_TRUE(frames_until([&] { return val::get_bool(window->mine(), "confirmed"); }));
    ASSERT_TRUE(partner->send("trade_confirm"));
    ASSERT_TRUE(frames_until([&] { return window->partner_id == 0; }));
    EXPECT_FALSE(window->is_visible());
    // The closed window does not prove that the backpack is up to date, so the arrival of the cap
    // is waited for separately.
    ASSERT_TRUE(frames_until([&] { return own_item(rowan_cap) != nullptr; }));
    EXPECT_EQ(val::get_string(*own_item(rowan_cap), "def"), "leather_cap");
    EXPECT_EQ(own_item(potions), nullptr);
    // 540 is 500 plus the 40 offered, and the partner's 460 further down is 500 less the same 40,
    // so no gold is made or lost.
    EXPECT_EQ(game::Global::get()->player_gold, 540);
    const auto& log = hud()->game_log;
    EXPECT_NE(std::find(log.begin(), log.end(), engine::tr("TRADE_CLOSED_COMPLETED")), log.end());
    // The filter passes over inventory updates without a gold field, which would say nothing about
    // the payment.
    const std::optional<Value> got = partner->wait_for("inventory_update", 3000, [](const Value& u) { return u.contains("gold"); });
    ASSERT_TRUE(got);
    EXPECT_EQ(val::get_int(*got, "gold"), 460);
}

}  // namespace
