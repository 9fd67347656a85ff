// The crafting window in the real game scene against the stand-in world, which
// records what the client sent: snapshots through the real socket (rows reused,
// the recipe buttons, the hint and the craft button), the requests, the refused
// ingredient, one craft per press, and the game-log lines of results and errors.

#include <algorithm>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "src/stores/items_db.h"
#include "src/stores/skill_catalog.h"
#include "src/ui/handlers/crafting_slot_handler.h"
#include "src/ui/handlers/item_drag_payload.h"
#include "src/ui/hud/hud.h"
#include "src/ui/overlays/crafting_window.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;
using game::CraftingWindow;

// One ingredient entry as the snapshot's "slots" array carries it. The tests vary need against
// have, since that pair decides both the "have/need" figures of a row and its colour.
Value row(const std::string& id, std::int64_t need, std::int64_t have) {
    return {{"item_id", id}, {"need", need}, {"have", have}};
}

// Boots the whole game scene with a job catalogue of its own, then hands each test the window
// found under the HUD. Tests drive it from both ends: update() plays the server's part through
// servers[0], while sent() and log_lines() read back what the client did in answer.
class CraftScene : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        skills = tree->add_autoload_new<game::SkillCatalog>("SkillCatalog");
        tree->add_autoload_new<game::ItemsDB>("ItemsDB");
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
        // hud and window without checking them for null again.
        ASSERT_TRUE(spawn());
        ASSERT_NE(enter_scene(false), nullptr);
        hud = dynamic_cast<game::HUD*>(tree->get_first_node_in_group("hud"));
        ASSERT_NE(hud, nullptr);
        window = hud->get_node_as<CraftingWindow>(std::string(CraftingWindow::NODE_NAME));
        ASSERT_NE(window, nullptr);
        // Three recipes, of which the middle one has an empty id. The window is expected to skip
        // that one, so button 0 is mana_potion and button 1 is health_potion, although the latter
        // stands third in the catalogue.
        skills->apply_catalog(Value::array({{{"id", "herbalism"}, {"is_job", true},
            {"recipes", Value::array({{{"id", "mana_potion"}, {"output", {{"item_id", "mana_potion"}, {"count", 1}}}},
                                      {{"id", ""}, {"output", {{"item_id", "torch"}}}},
                                      {{"id", "health_potion"}, {"output", {{"item_id", "health_potion"}}}}})}}}));
        settle();
    }
    // A server snapshot through the socket; waits until the window applied it.
    void update(Value data) {
        const std::string marker = "test_" + std::to_string(++updates);
        data["job_id"] = "herbalism";
        data["recipe_id"] = val_or(data, "recipe_id");
        // An ASSERT inside this helper leaves the helper alone; the calling test goes on and its
        // own expectations then run against the old state.
        ASSERT_TRUE(servers[0]->send({{"craft_update", data}}));
        // The wait ends once the window is open and shows the recipe id and row count of this
        // snapshot. Successive snapshots in a test should therefore differ in one of the two, or
        // the wait ends before the new one has arrived. The first test moves from 5 rows to 3 to 0
        // and changes the recipe id each time.
        ASSERT_TRUE(pump_until([&] { return window->is_open() && seen(data); }));
    }
    static std::string val_or(const Value& data, const char* key) { return engine::val::get_string(data, key); }
    [[nodiscard]] bool seen(const Value& data) const {
        return window->recipe_id() == val_or(data, "recipe_id") &&
               window->row_count() == static_cast<int>(engine::val::get(data, "slots").size());
    }
    [[nodiscard]] std::size_t sent(const std::string& name) const { return servers[0]->count(name); }
    // Counts lines equal to the whole text, not lines containing it, so the expected text has to
    // be built with the same translation and formatting as the window's.
    [[nodiscard]] int log_lines(const std::string& text) const {
        return static_cast<int>(std::count(hud->game_log.begin(), hud->game_log.end(), text));
    }

    int updates = 0;
    // Plain pointers filled in by SetUp and never deleted here.
    game::SkillCatalog* skills = nullptr;
    game::HUD* hud = nullptr;
    CraftingWindow* window = nullptr;
};

TEST_F(CraftScene, SnapshotsShapeTheRowsButtonsAndHint) {
    // Opening by job id is a request at first. The window stays hidden until a craft_update comes
    // back, which the next lines check in that order.
    window->open("herbalism");
    ASSERT_TRUE(pump_until([&] { return sent("craft_open") == 1; }));
    EXPECT_FALSE(window->is_visible()) << "nothing shows before the answer";

    // No recipe chosen: hint shown, craft button off even when ready; the empty recipe id has no button.
    update({{"recipe_id", ""}, {"ready", true},
            {"slots", Value::array({row("a", 1, 0), row("b", 1, 1), row("c", 1, 1), row("d", 0, 0), row("e", 2, 1)})}});
    EXPECT_TRUE(window->is_visible());
    // Catalogue order is kept and the recipe with the empty id is left out.
    EXPECT_EQ(window->recipe_ids(), (std::vector<std::string>{"mana_potion", "health_potion"}));
    EXPECT_TRUE(window->hint_label()->is_visible());
    EXPECT_TRUE(window->craft_button()->is_disabled());
    // Row 3 is "d" with need 0 and have 0. Nothing is missing, so it has to take the ready colour;
    // a test of have > 0 would get this row wrong.
    EXPECT_EQ(window->row_count_label(3)->get_text(), "0/0");
    EXPECT_EQ(window->row_count_label(3)->get_theme_color("font_color"), CraftingWindow::READY_COLOUR) << "0 of 0 is ready";
    // Row 4 is "e" with 1 of 2, so having some of an ingredient still counts as missing.
    EXPECT_EQ(window->row_count_label(4)->get_theme_color("font_color"), CraftingWindow::MISSING_COLOUR);
    // Kept to compare addresses after the next snapshot: equal pointers show that the row and the
    // button were reused and not rebuilt.
    const game::CraftingSlotHandler* first = window->row_slot(0);
    engine::Button* mana = window->recipe_button(0);

    // Three rows after five keep the first three; the same recipe list keeps its buttons.
    update({{"recipe_id", "mana_potion"}, {"ready", true},
            {"slots", Value::array({row("herb_bundle", 2, 2), row("empty_vial", 1, 0), row("c", 1, 1)})}});
    EXPECT_EQ(window->row_count(), 3);
    EXPECT_EQ(window->row_slot(0), first);
    EXPECT_EQ(window->recipe_button(0), mana);
    // The pressed state comes from the snapshot's recipe_id, as nothing in this test has clicked
    // the button.
    EXPECT_TRUE(mana->is_pressed());
    EXPECT_FALSE(window->hint_label()->is_visible());
    EXPECT_FALSE(window->craft_button()->is_disabled());

    // A recipe id without a button: none pressed, the craft button follows the server's flag.
    update({{"recipe_id", "unknown_recipe"}, {"ready", true}, {"slots", Value::array()}});
    // The button was pressed by the snapshot before, so this also checks that an old choice is
    // released when the new one matches no button.
    EXPECT_FALSE(mana->is_pressed());
    EXPECT_FALSE(window->recipe_button(1)->is_pressed());
    EXPECT_FALSE(window->craft_button()->is_disabled());
}

TEST_F(CraftScene, RequestsSentOnlyWhenTheyMeanSomething) {
    update({{"recipe_id", "mana_potion"}, {"ready", true},
            {"slots", Value::array({row("herb_bundle", 2, 0)})}});
    // mana_potion is already the chosen recipe, so this press must send nothing. The single
    // craft_select counted below then belongs to health_potion, which its recipe_id confirms.
    window->press_recipe("mana_potion");
    window->press_recipe("health_potion");
    ASSERT_TRUE(pump_until([&] { return sent("craft_select") == 1; }));
    EXPECT_EQ(engine::val::get_string(*servers[0]->last("craft_select"), "recipe_id"), "health_potion");
    EXPECT_TRUE(window->recipe_button(0)->is_pressed()) << "the choice waits for the server";

    // A double press crafts once; the next answer frees the button.
    window->press_craft();
    // No server answer can come between the two calls, so the window has to block the second press
    // by itself, which it shows by disabling the button.
    window->press_craft();
    EXPECT_TRUE(window->craft_button()->is_disabled());
    ASSERT_TRUE(pump_until([&] { return sent("craft") == 1; }));
    // pump_until stops at the first message, so a second one could still be on its way. The extra
    // frames give it time to arrive before the count is read again.
    settle(5);
    EXPECT_EQ(sent("craft"), 1u);
    ASSERT_TRUE(servers[0]->send({{"craft_result", {{"ok", true}, {"item_id", "mana_potion"}}}}));
    ASSERT_TRUE(pump_until([&] { return !window->craft_button()->is_disabled(); }));

    // Only the wanted ingredient drops in, as a whole stack.
    game::CraftingSlotHandler* slot = window->row_slot(0);
    const auto payload = [](const std::string& def) {
        game::ItemDragPayload p;
        p.origin = "container";
        p.loc = game::ItemLocation::inv(0, 2);
        // The stack holds 5 while the row needs 2. That difference is what lets the missing
        // "quantity" below show that the whole stack is moved.
        p.item_data = {{"def", def}, {"count", 5}, {"iid", 9}};
        return p.to_value();
    };
    EXPECT_FALSE(slot->_can_drop_data({}, payload("torch")));
    // Called straight after the refusal above, without asking _can_drop_data, to check that the
    // drop itself also turns a wrong item away. Had it been sent, the count of inventory_move
    // would reach 2.
    slot->_drop_data({}, payload("torch"));
    slot->_drop_data({}, payload("herb_bundle"));
    ASSERT_TRUE(pump_until([&] { return sent("inventory_move") == 1; }));
    settle(5);
    EXPECT_EQ(sent("inventory_move"), 1u);
    EXPECT_FALSE(engine::val::has(*servers[0]->last("inventory_move"), "quantity"));

    window->close_by_player();
    // The second call finds the window already closed and must not send another craft_close.
    window->close_by_player();
    ASSERT_TRUE(pump_until([&] { return sent("craft_close") == 1; }));
    settle(5);
    EXPECT_EQ(sent("craft_close"), 1u) << "sent only while open";
}

TEST_F(CraftScene, ResultsAndErrorsReachTheGameLog) {
    // An error can also travel inside a snapshot. "xyz" has no text of its own, so this accounts
    // for the first of the two generic lines counted below.
    update({{"recipe_id", ""}, {"slots", Value::array()}, {"error", "xyz"}});
    // The success has no "count" field, and the failure's reason holds a space, capitals and a
    // percent sign, so it cannot serve as a translation key or a format string.
    ASSERT_TRUE(deliver({{"craft_result", {{"ok", true}, {"item_id", "mana_potion"}}},
                         {"craft_result", {{"ok", false}, {"reason", "Bad Key%s"}}}}));
    settle();
    const std::string generic = engine::tr("CRAFT_ERR_INVALID");
    EXPECT_EQ(log_lines(generic), 2) << "an unknown and a malformed reason read the generic line";
    // The expected line is built from the count 1 and the display name, so the test holds whatever
    // wording the translation uses.
    const std::string made = engine::TextFormat::format(
        engine::tr("CRAFT_MADE"), Value::array({1, game::ItemsDB::get()->get_display_name("mana_potion")}));
    EXPECT_EQ(log_lines(made), 1) << "no count reads 1";

    // Here the server ends the session unasked. The window must hide and also forget its recipe
    // id, so that nothing of it is left at the next opening.
    ASSERT_TRUE(servers[0]->send({{"craft_closed", Value::object()}}));
    ASSERT_TRUE(pump_until([&] { return !window->is_open(); }));
    EXPECT_FALSE(window->is_visible());
    EXPECT_TRUE(window->recipe_id().empty());
}

}  // namespace
