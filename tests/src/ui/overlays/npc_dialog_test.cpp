// The NPC window against the stand-in world, which records what the client sent: talk
// replies and the pages and rail they show, the window's keys (topics by number, Esc,
// Enter, arrows, text fields), its placement above the hotbar and a dragged panel kept on
// screen, the shop's quantity dialog, sales by double click, sell-all totals, the filter
// and the refusal lines; plus the speech filler and the grouping of amounts.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Gui.h"
#include "engine/ui/LineEdit.h"
#include "src/core/global.h"
#include "src/entities/local_player.h"
#include "src/entities/npc_entity.h"
#include "src/stores/equipment_manager.h"
#include "src/stores/items_db.h"
#include "src/systems/npc_dialog_manager.h"
#include "src/ui/hud/hud.h"
#include "src/ui/overlays/npc_dialog.h"
#include "src/ui/overlays/npc_service_layout.h"
#include "src/ui/overlays/npc_service_style.h"
#include "src/ui/overlays/npc_slot_frame.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Key;
using engine::Value;
using game::NPCDialog;
namespace val = engine::val;

// Used both as the entity's id in the world update and as npc_id in the messages. MERCHANT + 1
// plays a different NPC in the tests, one the update does not contain.
constexpr std::int64_t MERCHANT = 51;

// Ids run from "t1" to "tn" while all topics share one label, so a test must tell them apart by id
// or position, not by text. With n = 0 the array is empty, not missing.
Value topics(int n) {
    Value list = Value::array();
    for (int i = 1; i <= n; ++i) list.push_back({{"id", "t" + std::to_string(i)}, {"label_key", "NPC_TOPIC_WORK"}});
    return list;
}

// Both services are off unless asked for. The name and greeting are the same whatever npc is, so a
// test that wants to see a reply leak into the window has to change text_key itself.
Value reply(std::int64_t npc, int topic_count, bool trade = false, bool dungeons = false) {
    return {{"npc_id", npc},     {"name_key", "NPC_NAME_MERCHANT"}, {"text_key", "NPC_MERCHANT_GREETING"},
            {"has_trade", trade}, {"has_dungeons", dungeons},        {"topics", topics(topic_count)}};
}

class NpcWindow : public testfixture::GameSceneFixture {
protected:
    // The steps depend on each other: the item database is registered before the scene exists, and
    // the player must be placed before the merchant is put beside it. A failed ASSERT here leaves
    // SetUp early, and gtest then skips the test body, so tests may use scene, npc and hud without
    // checking them again.
    void SetUp() override {
        GameSceneFixture::SetUp();
        tree->add_autoload_new<game::ItemsDB>("ItemsDB");
        ASSERT_TRUE(spawn());
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        auto* local = scene->entity_manager()->local_player();
        ASSERT_NE(local, nullptr);
        local->authoritative_grid = {SPAWN_X, SPAWN_Y};
        // The merchant stands one cell from the player in x, on the same y. It is announced with
        // trade and without a word on dungeons; the talk-reply test relies on this, since its
        // replies contradict the entity in both directions.
        ASSERT_TRUE(send_update({{"npcs", Value::array({{{"id", MERCHANT}, {"npc_id", "merchant"}, {"has_trade", true},
                                                          {"position", {{"x", SPAWN_X + 1}, {"y", SPAWN_Y}, {"z", 0}}}}})}}));
        npc = scene->entity_manager()->npcs.at(MERCHANT).get();
        ASSERT_NE(npc, nullptr);
        hud = dynamic_cast<game::HUD*>(scene->get_node("UI/HUD"));
        ASSERT_NE(hud, nullptr);
    }
    // Greets the merchant and answers with `data`; the window, once open.
    NPCDialog* greet(const Value& data) {
        // arrived() is given a total, not an increment, so the requests already sent are counted
        // first. Without that, a second greeting in the same test would be satisfied by the first
        // one's request.
        const std::size_t before = sent("npc_talk_request").size();
        scene->npc_dialog_manager()->open_npc_dialog(npc);
        // Null here means the talk request did not go out, so callers that use the result should
        // assert on it first.
        if (!arrived("npc_talk_request", before + 1)) return nullptr;
        answer("npc_talk_response", data);
        return window();
    }
    // Looked up anew on each call instead of being stored, since a test may close the window and
    // greet again. Null when there is no manager, no dialog, or a dialog of another type.
    NPCDialog* window() const {
        auto* talk = scene->npc_dialog_manager();
        return talk ? dynamic_cast<NPCDialog*>(talk->npc_dialog()) : nullptr;
    }
    // The ASSERT leaves only this helper, so a failed delivery is reported but the calling test
    // runs on. Settling here lets callers read the window straight after the call.
    void answer(const std::string& name, const Value& data) {
        ASSERT_TRUE(deliver({{name, data}}));
        settle(4);
    }
    // A key pressed (or repeated) and let go, as the player does it; whether something took the press.
    bool key(Key code, bool echo = false) {
        engine::InputEventKey event(code, true);
        event.echo = echo;
        tree->push_input(event);
        engine::InputEventKey release(code, false);
        tree->push_input(release);
        step();
        // Only the press is asked. The release is a separate event, so whoever takes it does not
        // change the result.
        return event.is_handled();
    }
    engine::Control* focus() const {
        const engine::Gui* gui = engine::Gui::find(tree.get());
        return gui ? gui->get_focus_owner() : nullptr;
    }
    // Stacks go into tab 0 at slots 0, 1, 2 and so on, in the order given, which lets a test
    // address the sell grid by the same index. Gold is set on the global state as well as sent in
    // the update, so the two agree.
    void carry(const Value& stacks, std::int64_t gold) {
        Value inv = Value::array();
        int slot = 0;
        for (const Value& stack : stacks) inv.push_back({{"tab", 0}, {"slot", slot++}, {"item", stack}});
        global->player_gold = gold;
        answer("inventory_update", {{"inv", inv}, {"gold", gold}});
    }
    // Can be called repeatedly: the request is expected only when the window is not yet on the
    // trade page. Later calls just deliver another response, which is how tests swap offers,
    // purchases or gold in an open shop.
    void open_shop(std::int64_t gold, const Value& sells, const Value& buys = Value::array()) {
        NPCDialog* w = window();
        ASSERT_NE(w, nullptr);
        if (w->shown_page() != NPCDialog::TRADE) {
            const std::size_t before = sent("npc_trade_request").size();
            w->show_page(NPCDialog::TRADE);
            ASSERT_TRUE(arrived("npc_trade_request", before + 1));
            EXPECT_EQ(sent("npc_trade_request").back(), Value({{"npc_id", MERCHANT}}));
        }
        answer("npc_trade_response", {{"npc_id", MERCHANT}, {"sells", sells}, {"buys", buys}, {"gold", gold}});
    }
    // Counts lines equal to the whole translated text, so a line with anything added to it would
    // not be found.
    [[nodiscard]] std::size_t log_lines(const std::string& key) const {
        return static_cast<std::size_t>(std::count(hud->game_log.begin(), hud->game_log.end(), engine::tr(key)));
    }
    // Returns the slots holding an item, in grid order. Placeholders are not NpcSlotFrame, so the
    // cast drops them. Frames queued for deletion are still children until they are freed; without
    // that check a refilled grid would return its old slots along with the new ones.
    static std::vector<game::NpcSlotFrame*> frames(const engine::GridContainer* grid) {
        std::vector<game::NpcSlotFrame*> out;
        for (const auto& child : grid->children())
            if (auto* f = dynamic_cast<game::NpcSlotFrame*>(child.get()); f && !f->is_queued_for_deletion()) out.push_back(f);
        return out;
    }
    // Unlike frames(), this counts placeholders too. Comparing both tells how much of a grid is
    // padding.
    static std::size_t cells(const engine::GridContainer* grid) {
        std::size_t n = 0;
        for (const auto& child : grid->children()) n += !child->is_queued_for_deletion();
        return n;
    }
    // Sends real pointer events at the control's centre on screen instead of emitting its signal,
    // so the control must be laid out and uncovered. The point is read before the press, and the
    // control is not touched afterwards, in case the click rebuilds it.
    void click(engine::Control* control) {
        const engine::Vector2 at = control->get_screen_rect().center();
        engine::InputEventMouseButton down(engine::MouseButton::LEFT, true, at);
        tree->push_input(down);
        engine::InputEventMouseButton up(engine::MouseButton::LEFT, false, at);
        tree->push_input(up);
        settle(4);
    }
    void double_click(engine::Control* control) {
        const engine::Vector2 at = control->get_screen_rect().center();
        // A full plain click comes first, then a press flagged as double. Both halves reach the
        // slot, so a test that expects no sale also covers the single click.
        for (bool twice : {false, true}) {
            engine::InputEventMouseButton down(engine::MouseButton::LEFT, true, at);
            down.double_click = twice;
            tree->push_input(down);
            engine::InputEventMouseButton up(engine::MouseButton::LEFT, false, at);
            tree->push_input(up);
        }
        settle(4);
    }

    game::GameRoot* scene = nullptr;
    // Borrowed from the entity manager's npcs entry, so it is good only while that entry exists.
    game::NPCEntity* npc = nullptr;
    game::HUD* hud = nullptr;
};

TEST_F(NpcWindow, TalkRepliesShowTheirTopicsAndTheServicePagesTheyOffer) {
    struct Case {
        const char* what;
        Value data;
        std::size_t topics;
        // Expected whenever at least one service page is offered; topics alone do not bring it up.
        bool rail;
        bool trade, dungeons;
    };
    const Case cases[] = {
        {"no services, no topics", reply(MERCHANT, 0), 0, false, false, false},
        {"trade and three topics", reply(MERCHANT, 3, true), 3, true, true, false},
        {"dungeons the entity does not say", reply(MERCHANT, 1, false, true), 1, true, false, true},
    };
    for (const Case& c : cases) {
        // Each round opens with a bare greeting and only then delivers the case's reply. This
        // checks that a later reply rearranges a window already on screen, and that the reply's
        // flags win: the entity has trade, yet the first and third cases expect no trade page.
        NPCDialog* w = greet(reply(MERCHANT, 0));
        ASSERT_NE(w, nullptr) << c.what;
        answer("npc_talk_response", c.data);
        EXPECT_TRUE(w->is_dialog_shown()) << c.what;
        EXPECT_EQ(w->topic_count(), c.topics) << c.what;
        EXPECT_EQ(w->topics_caption()->is_visible(), c.topics > 0) << c.what;
        EXPECT_EQ(w->topics_rule()->is_visible(), c.topics > 0) << c.what;
        EXPECT_EQ(w->layout()->navigation.get()->is_visible(), c.rail) << c.what;
        EXPECT_EQ(w->page_available(NPCDialog::TRADE), c.trade) << c.what;
        EXPECT_EQ(w->page_available(NPCDialog::DUNGEONS), c.dungeons) << c.what;
        // The rail pushes the content 110 further right, from 12 to 122.
        EXPECT_FLOAT_EQ(w->content()->get_offset(engine::SIDE_LEFT), c.rail ? 122.0f : 12.0f) << c.what;
        EXPECT_EQ(w->shown_page(), NPCDialog::TALK) << c.what;
        EXPECT_EQ(w->shown_text(), engine::tr("NPC_MERCHANT_GREETING")) << c.what;
        w->close();
    }

    // Topics are numbered from "01"; a reply for another NPC changes nothing; id 0 means the NPC shown.
    NPCDialog* w = greet(reply(MERCHANT, 0));
    ASSERT_NE(w, nullptr);
    w->apply_talk_response(reply(0, 12, true));
    settle(2);
    const auto buttons = w->topic_buttons();
    ASSERT_EQ(buttons.size(), 12u);
    EXPECT_EQ(buttons[0]->get_node_as<engine::Label>("ContentMargin/Content/Number")->get_text(), "01");
    EXPECT_EQ(buttons[11]->get_node_as<engine::Label>("ContentMargin/Content/Number")->get_text(), "12");
    EXPECT_EQ(focus(), buttons[0]) << "the first topic takes the focus";
    Value other = reply(MERCHANT + 1, 1);
    other["text_key"] = "NPC_ELDER_GREETING";
    // This reply differs in both topic count and text, so either one leaking into the window would
    // show.
    answer("npc_talk_response", other);
    EXPECT_EQ(w->topic_count(), 12u);
    EXPECT_EQ(w->shown_text(), engine::tr("NPC_MERCHANT_GREETING"));
}

TEST_F(NpcWindow, KeysChooseTopicsCloseAndActivateWithoutTakingTyping) {
    NPCDialog* w = greet(reply(MERCHANT, 5, true));
    ASSERT_NE(w, nullptr);
    // Taken after the greeting, whose own request is therefore not counted below.
    const std::size_t before = sent("npc_talk_request").size();

    // "2" chooses the second topic; "7" with five topics is taken and sends nothing.
    EXPECT_TRUE(key(Key::KEY_2));
    ASSERT_TRUE(arrived("npc_talk_request", before + 1));
    EXPECT_EQ(sent("npc_talk_request").back(), Value({{"npc_id", MERCHANT}, {"topic_id", "t2"}}));
    EXPECT_TRUE(key(Key::KEY_7));
    // Nothing can be waited for when no request is expected, so a wrong one is given time to
    // appear before the count is compared.
    settle(4);
    EXPECT_EQ(sent("npc_talk_request").size(), before + 1);

    // The reply focuses the topic chosen; Up from the first of five in two columns wraps to the fourth.
    answer("npc_talk_response", reply(MERCHANT, 5, true));
    EXPECT_EQ(focus(), w->topic_buttons()[1]);
    w->topic_buttons()[0]->grab_focus();
    EXPECT_TRUE(key(Key::UP));
    // Five topics in two columns leave the fifth alone in the last row. Going up one row from
    // index 0 gives 0 - 2 + 5 = 3, so the wrap runs over the number of topics; staying in the
    // column would have ended on index 4.
    EXPECT_EQ(focus(), w->topic_buttons()[3]);

    struct EnterCase {
        const char* what;
        bool echo;
        bool disabled;
        std::size_t sends;
    };
    for (const EnterCase& c : {EnterCase{"a first press", false, false, 1}, EnterCase{"a repeat", true, false, 0},
                               EnterCase{"a disabled button", false, true, 0}}) {
        const std::size_t at = sent("npc_talk_request").size();
        engine::Button* topic = w->topic_buttons()[2];
        topic->set_disabled(c.disabled);
        topic->grab_focus();
        EXPECT_TRUE(key(Key::ENTER, c.echo)) << c.what << ": always taken";
        // Waiting makes sense only when a send is expected. The exact count after the settle then
        // catches a second send, or one that should not have happened.
        if (c.sends > 0) {
            EXPECT_TRUE(arrived("npc_talk_request", at + c.sends)) << c.what;
        }
        settle(4);
        EXPECT_EQ(sent("npc_talk_request").size(), at + c.sends) << c.what;
        // The same button serves every round, so it is enabled again for whatever follows.
        topic->set_disabled(false);
    }

    // A text field of the window keeps its digits; Esc there still closes.
    auto* field = w->speech()->get_parent()->add_new<engine::LineEdit>("Field");
    field->grab_focus();
    const std::size_t typed = sent("npc_talk_request").size();
    // Whether the press counts as handled is left open here; what matters is that the field keeps
    // the focus and topic 1 is not requested.
    key(Key::KEY_1);
    settle(4);
    EXPECT_EQ(focus(), field);
    EXPECT_EQ(sent("npc_talk_request").size(), typed);
    EXPECT_TRUE(key(Key::ESCAPE));
    EXPECT_FALSE(w->is_dialog_shown());

    // With the buy dialog open the window takes no key, Esc included.
    w = greet(reply(MERCHANT, 5, true));
    ASSERT_NE(w, nullptr);
    open_shop(250, Value::array({{{"item_id", "torch"}, {"price", 100}}}));
    // Opened by a direct call because this test is about keys; the click on an offer is covered by
    // the quantity dialog test.
    w->_on_buy_slot_pressed("torch", 100);
    ASSERT_TRUE(w->buy_dialog()->is_visible());
    EXPECT_FALSE(key(Key::ESCAPE));
    EXPECT_TRUE(w->is_dialog_shown());
}

// Needs no scene: placement_for is static and works from the screen size and scale alone.
TEST(NpcWindowPlacement, ThePanelSitsCentredAboveTheHotbarAndShrinksOnSmallScreens) {
    struct Case {
        float width, height, scale;
        float fit;
        engine::Vector2 at;
    };
    // The panel is 660 x 372. At 1920 x 1080 it sits at (1920 - 660) / 2 = 630 and 1080 - 372 - 92
    // = 616, leaving 92 below. At 640 x 480 the width decides: 592 / 660 = 0.897, with 24 free on
    // either side. Positions are in scaled units: at scale 1.5, 1280 x 720 becomes about 853 x
    // 480, giving 97 and 480 - 92 - 372 = 16. At scale 2 the height decides: (360 - 92 - 12) / 372
    // = 0.688. On 100 x 100 no height is left, and the fit bottoms out at 1 / 372 instead of
    // reaching zero or below.
    const Case cases[] = {
        {1920, 1080, 1.0f, 1.0f, {630, 616}}, {1280, 720, 1.0f, 1.0f, {310, 256}},
        {640, 480, 1.0f, 0.897f, {24, 54}},   {1280, 720, 1.5f, 1.0f, {97, 16}},
        {1280, 720, 2.0f, 0.688f, {93, 12}},  {100, 100, 1.0f, 1.0f / 372.0f, {49, 24}},
    };
    for (const Case& c : cases) {
        const NPCDialog::Placement placed = NPCDialog::placement_for({c.width, c.height}, c.scale);
        // The table gives most fits to three decimals, hence a tolerance of half a thousandth.
        // Positions are compared exactly, which works because they come out as whole units.
        EXPECT_NEAR(placed.fit, c.fit, 0.0005f) << c.width << "x" << c.height << " at " << c.scale;
        EXPECT_EQ(placed.position, c.at) << c.width << "x" << c.height << " at " << c.scale;
    }
}

TEST_F(NpcWindow, ADraggedPanelStaysWhereItWasClampedWhenTheScreenShrinks) {
    engine::Viewport* view = engine::Viewport::of_tree(tree.get());
    ASSERT_NE(view, nullptr);
    // Sized before the greeting, since the window takes its computed place when it opens.
    view->set_size({1920, 1080});
    NPCDialog* w = greet(reply(MERCHANT, 1));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->panel()->get_position(), engine::Vector2(630, 616));
    // A press on the title bar counts as a drag; the panel is carried to the lower right.
    const engine::Vector2 grip = w->title_bar()->get_screen_rect().position + engine::Vector2{200, 8};
    engine::InputEventMouseButton press(engine::MouseButton::LEFT, true, grip);
    tree->push_input(press);
    engine::InputEventMouseMotion motion;
    // The pointer holds the bar about 200 in from the left, so following it freely would put the
    // panel's left edge near 1700, with most of the panel off screen. The largest x that fits is
    // 1920 - 660 = 1260, and the largest y is 1080 - 372 = 708.
    motion.position = {1900, 1070};
    tree->push_input(motion);
    engine::InputEventMouseButton release(engine::MouseButton::LEFT, false, motion.position);
    tree->push_input(release);
    settle(2);
    EXPECT_EQ(w->panel()->get_position(), engine::Vector2(1920 - 660, 1080 - 372));
    view->set_size({1280, 720});
    settle(2);
    // The old corner (1260, 708) no longer fits, so both axes are clamped, to 620 and 348. An
    // undragged panel would have gone to (310, 256) instead.
    EXPECT_EQ(w->panel()->get_position(), engine::Vector2(1280 - 660, 720 - 372)) << "kept in the corner, clamped";
    // Reopened, it takes the computed place again.
    w->close();
    w = greet(reply(MERCHANT, 1));
    EXPECT_EQ(w->panel()->get_position(), engine::Vector2(310, 256));
}

TEST_F(NpcWindow, TheQuantityDialogIsBoundByTheGoldAndSendsTheQuantityChosen) {
    NPCDialog* w = greet(reply(MERCHANT, 1, true));
    ASSERT_NE(w, nullptr);
    struct Case {
        std::int64_t gold, price;
        // Gold divided by price, rounded down and held between 1 and 999: 250 / 100 gives 2, 50 /
        // 100 gives 0 and is raised to 1, and 1000000 / 1 is cut to 999.
        double slider_max;
        // False when the gold does not cover even one. The dialog still opens then, showing the
        // price of one with the accept button disabled.
        bool accept;
        const char* total;  // the cost line at quantity 1
    };
    for (const Case& c : {Case{250, 100, 2, true, "100"}, Case{50, 100, 1, false, "100"}, Case{0, 100, 1, false, "100"},
                          Case{1000000, 1, 999, true, "1"}}) {
        open_shop(c.gold, Value::array({{{"item_id", "torch"}, {"price", c.price}}}));
        // Fetched again in each round, because every trade response brings new offers.
        const auto offers = frames(w->buy_grid.get());
        ASSERT_EQ(offers.size(), 1u);
        click(offers[0]);
        ASSERT_TRUE(w->buy_dialog()->is_visible()) << c.gold;
        EXPECT_EQ(w->buy_slider()->get_max(), c.slider_max) << c.gold;
        EXPECT_EQ(w->buy_accept()->is_disabled(), !c.accept) << c.gold;
        EXPECT_EQ(w->buy_total_line()->get_text(),
                  engine::TextFormat::format(engine::tr("NPC_TRADE_BUY_TOTAL"), Value::array({std::stoll(c.total)})));
        // Hidden so that the next round's click has to open it again; left open, the visibility
        // check would pass by itself.
        w->buy_dialog()->hide();
    }
    // An offer without an id or a price opens nothing.
    for (const auto& [id, price] : {std::pair{"", 10}, std::pair{"torch", 0}, std::pair{"torch", -5}}) {
        w->_on_buy_slot_pressed(id, price);
        EXPECT_FALSE(w->buy_dialog()->is_visible()) << id << " " << price;
    }
    // 250 gold at 100: two, sent as the quantity.
    open_shop(250, Value::array({{{"item_id", "torch"}, {"price", 100}}}));
    w->_on_buy_slot_pressed("torch", 100);
    // Moving the slider must refresh the total at once: 2 x 100 = 200, before anything is
    // accepted.
    w->buy_slider()->set_value(2.0);
    EXPECT_EQ(w->buy_total_line()->get_text(), engine::TextFormat::format(engine::tr("NPC_TRADE_BUY_TOTAL"), Value::array({200})));
    w->buy_accept()->pressed.emit();
    // A total of 1 is enough here, since the earlier rounds hid the dialog without accepting.
    ASSERT_TRUE(arrived("npc_buy_request", 1));
    EXPECT_EQ(sent("npc_buy_request").back(), Value({{"npc_id", MERCHANT}, {"item_id", "torch"}, {"quantity", 2}}));
    EXPECT_FALSE(w->buy_dialog()->is_visible());
}

TEST_F(NpcWindow, CarriedItemsSellByDoubleClickAndSellAllCountsEveryStack) {
    // The four stacks cover the odd cases: a plain stack, one without a count, one whose iid is 0,
    // and one with a count of 0.
    carry(Value::array({{{"iid", 11}, {"def", "health_potion"}, {"count", 5}},
                        {{"iid", 12}, {"def", "iron_sword"}},
                        {{"iid", 0}, {"def", "torch"}},
                        {{"iid", 14}, {"def", "ruby_shard"}, {"count", 0}}}),
          500);
    NPCDialog* w = greet(reply(MERCHANT, 1, true));
    ASSERT_NE(w, nullptr);
    const Value buys = Value::array({{{"item_id", "health_potion"}, {"price", 12}},
                                     {{"item_id", "health_potion"}, {"price", 99}},  // the first entry holds
                                     {{"item_id", "torch"}, {"price", 4}},
                                     {{"item_id", "ruby_shard"}, {"price", 1000}}});
    open_shop(500, Value::array(), buys);
    const int capacity = NPCDialog::inventory_capacity();
    EXPECT_EQ(cells(w->sell_grid.get()), static_cast<std::size_t>(capacity)) << "placeholders fill to the capacity";
    // The caption counts stacks, not items: the five potions take one place of the capacity.
    EXPECT_EQ(w->layout()->sell_count.get()->get_text(), "4 / " + std::to_string(capacity));
    EXPECT_TRUE(w->layout()->buy_empty.get()->is_visible());
    // 5 x 12 + 4 + 1000 (a count below 1 counts as 1); the sword is not bought.
    EXPECT_EQ(w->sell_all_total(), 1064);
    // The torch adds its 4 to the total even though, lacking an iid, it cannot be sold by itself.
    // This line takes the amount as text already grouped, "1 064", while the confirmation below
    // takes the plain number 1064.
    EXPECT_EQ(w->layout()->sell_total.get()->get_text(),
              engine::TextFormat::format(engine::tr("NPC_TRADE_SALE_TOTAL"), Value::array({"1 064"})));
    w->_on_sell_all_pressed();
    ASSERT_TRUE(w->sell_all_dialog()->is_visible());
    EXPECT_EQ(w->sell_all_text()->get_text(),
              engine::TextFormat::format(engine::tr("NPC_TRADE_SELL_ALL_CONFIRM"), Value::array({1064})));
    w->sell_all_confirm()->pressed.emit();
    ASSERT_TRUE(arrived("npc_sell_all_request", 1));
    // The request names just the NPC; neither the stacks nor the total shown are sent along.
    EXPECT_EQ(sent("npc_sell_all_request").back(), Value({{"npc_id", MERCHANT}}));

    // Double clicks: the potions sell by their iid; the sword (not bought) and the torch (no iid) send nothing.
    const auto slots = frames(w->sell_grid.get());
    ASSERT_EQ(slots.size(), 4u);
    // Slot 1 is the sword and slot 2 the torch. They come before the potions so that the list of
    // sell requests can be checked as entirely empty.
    for (std::size_t i : {1u, 2u}) double_click(slots[i]);
    EXPECT_TRUE(sent("npc_sell_request").empty());
    // The frames are fetched again rather than taken from slots, which may be out of date if the
    // grid was refilled in between.
    double_click(frames(w->sell_grid.get())[0]);
    ASSERT_TRUE(arrived("npc_sell_request", 1));
    EXPECT_EQ(sent("npc_sell_request").back(), Value({{"npc_id", MERCHANT}, {"iid", 11}}));

    // The filter keeps only what the NPC buys, without placeholders.
    w->_on_sell_filter_pressed();
    // Potions, torch and ruby remain; the sword goes, and so does the padding.
    EXPECT_EQ(cells(w->sell_grid.get()), 3u);
    EXPECT_TRUE(w->layout()->sell_filter.get()->is_pressed());
    // The filter stays on across a new response. With an NPC that buys nothing it leaves no cells,
    // so the empty text and the disabled sell-all button can be checked although the player still
    // carries four stacks.
    open_shop(500, Value::array(), Value::array());
    EXPECT_EQ(cells(w->sell_grid.get()), 0u);
    EXPECT_EQ(w->layout()->sell_empty.get()->get_text(), engine::tr("NPC_TRADE_EMPTY_BUYABLE"));
    EXPECT_TRUE(w->sell_all_button.get()->is_disabled());
}

TEST_F(NpcWindow, TradeAnswersForAnotherNpcAreIgnoredAndRefusalsAreLoggedByReason) {
    NPCDialog* w = greet(reply(MERCHANT, 1, true));
    ASSERT_NE(w, nullptr);
    open_shop(300, Value::array({{{"item_id", "torch"}, {"price", 10}}}));
    ASSERT_EQ(w->sells.size(), 1u);
    // Carries both an empty offer list and a gold of 1, so that taking over either one would be
    // noticed.
    answer("npc_trade_response", {{"npc_id", MERCHANT + 1}, {"sells", Value::array()}, {"gold", 1}});
    EXPECT_EQ(w->sells.size(), 1u);
    EXPECT_EQ(w->trade_available_gold, 300);

    struct Case {
        Value result;
        const char* key;
    };
    // "Too_Far" shows that the case of the reason does not matter. An unknown reason and an absent
    // one both fall back to the general line, so text from the reply, format signs included, is
    // not what gets logged.
    const Case cases[] = {
        {{{"ok", false}, {"reason", "no_gold"}, {"gold", 280}}, "NPC_TRADE_ERR_NO_GOLD"},
        {{{"ok", false}, {"reason", "Too_Far"}, {"gold", 280}}, "NPC_TRADE_ERR_TOO_FAR"},
        {{{"ok", false}, {"reason", "%s%n"}, {"gold", 280}}, "NPC_TRADE_ERR_INVALID"},
        {{{"ok", false}, {"gold", 280}}, "NPC_TRADE_ERR_INVALID"},
    };
    for (const Case& c : cases) {
        // Counted anew per case because the last two share a key; a fixed expectation of 1 would
        // fail on the second of them.
        const std::size_t before = log_lines(c.key);
        answer("npc_trade_result", c.result);
        EXPECT_EQ(log_lines(c.key), before + 1) << c.result.dump();
        // The gold in a result is taken over even when the trade was refused: 300 becomes 280.
        EXPECT_EQ(w->trade_available_gold, 280);
    }
    // A success logs nothing; a refusal is logged even with the window closed.
    const std::size_t lines = hud->game_log.size();
    // The log's whole size is compared, not one key, so no line of any kind may be added on
    // success.
    answer("npc_trade_result", {{"ok", true}, {"reason", ""}, {"gold", 270}});
    EXPECT_EQ(hud->game_log.size(), lines);
    EXPECT_EQ(w->trade_available_gold, 270);
    w->close();
    answer("npc_trade_result", {{"ok", false}, {"reason", "inventory_full"}, {"gold", 270}});
    EXPECT_EQ(log_lines("NPC_TRADE_ERR_INVENTORY_FULL"), 1u);
}

TEST(NpcSpeech, PlaceholdersAreFilledOnlyWhenTheParametersFitInNumberAndKind) {
    struct Case {
        const char* pattern;
        Value params;
        // The filler's return value: false when the number of parameters or the kind of one does
        // not match the pattern.
        bool fits;
        const char* out;
    };
    // Too few and too many parameters are both refused, as are a text or a fraction for %d,
    // unknown letters and a lone % at the end. "%%" uses up no parameter. A parameter that itself
    // looks like a pattern, "%d{0}", is inserted as it is and not filled in again.
    const Case cases[] = {
        {"%s has %d gold", Value::array({"Tobin", 12}), true, "Tobin has 12 gold"},
        {"100%% sure", Value::array(), true, "100% sure"},
        {"%d coins", Value::array({"many"}), false, ""},
        {"%s and %s", Value::array({"one"}), false, ""},
        {"%s", Value::array({"a", "b"}), false, ""},
        {"%n%x", Value::array({1}), false, ""},
        {"%s", Value::array({"%d{0}"}), true, "%d{0}"},
        {"%d", Value::array({1.5}), false, ""},
        {"trailing %", Value::array(), false, ""},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(NPCDialog::fill_placeholders(c.pattern, c.params, out), c.fits) << c.pattern;
        // The output is compared only on success; what it holds after a refusal is left open.
        if (c.fits) {
            EXPECT_EQ(out, c.out) << c.pattern;
        }
    }
}

TEST(NpcServiceStyle, AmountsGroupTheirDigitsByThrees) {
    struct Case {
        std::int64_t value;
        const char* text;
    };
    // 999 and 1000 lie on either side of the first separator, and the minus sign does not count as
    // a digit when grouping. The smallest 64-bit value is included because its positive
    // counterpart does not fit in the type, so simply negating the number before grouping would
    // overflow.
    for (const Case& c : {Case{0, "0"}, Case{7, "7"}, Case{999, "999"}, Case{1000, "1 000"}, Case{12345, "12 345"},
                          Case{1234567, "1 234 567"}, Case{-12345, "-12 345"},
                          Case{std::numeric_limits<std::int64_t>::min(), "-9 223 372 036 854 775 808"}})
        EXPECT_EQ(game::NpcServiceStyle::amount(c.value), c.text) << c.value;
}

}  // namespace
