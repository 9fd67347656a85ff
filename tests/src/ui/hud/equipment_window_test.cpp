// The equipment window's views of the store in the real game scene: the two-handed
// lock on the doll's hands, the backpack's buttons, sort modes and slot counter, and
// the gold and carried-weight row.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "src/core/packaged_asset.h"
#include "src/services/game_session_service_new.h"
#include "src/stores/equipment_manager.h"
#include "engine/input/Input.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/ui/HSlider.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/SpinBox.h"
#include "engine/ui/TextureRect.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/handlers/container_slot_handler.h"
#include "src/ui/overlays/radial_menu.h"
#include "src/ui/handlers/item_slot_props.h"
#include "tests/src/ui/hud/equipment_window_fixture.h"
#include "tests/src/ui/look_test_kit.h"
#include "engine/render/Node2D.h"
#include <algorithm>

namespace {

using engine::Value;
using game::InventorySortMode;
using game::ItemLocation;
namespace props = game::item_slot_props;

std::int64_t val_of(const Value& v, const char* key) { return engine::val::get_int(v, key); }

// Sets the position alone; callers hand the event on themselves, to Input, to the dialog or to
// both.
engine::InputEventMouseMotion motion_to(engine::Vector2 at) {
    engine::InputEventMouseMotion motion;
    motion.position = at;
    return motion;
}

Value item(std::int64_t iid, const char* def, std::int64_t count = 1) {
    return {{"iid", iid}, {"def", def}, {"count", count}, {"quality", "common"}};
}

// A potion in 0, a sword in 4, a ruby in 6 and arrows in 9 of tab 0; a cap in tab 1 slot 2.
const Value INVENTORY = {
    {"inv",
     {{"0", {{"0", item(1, "health_potion", 3)}, {"4", item(2, "iron_sword")}, {"6", item(3, "ruby_shard")},
             {"9", item(4, "hunting_arrows", 50)}}},
      {"1", {{"2", item(5, "leather_cap")}}}}},
    {"equipment", Value::object()},
    {"capacities", Value::array({20, 20, 0, 0})},
};

// Each test starts from INVENTORY with the window already open, and changes the store through
// deltas as a server update would.
class EquipmentWindow : public testfixture::EquipmentWindowFixture {
protected:
    // The base scene has to be set up before the inventory is entered, because the parent fixture
    // leaves that call to its subclasses. A fatal failure in here makes googletest skip the test
    // body, so the bodies use panel and dialog without checking them again.
    void SetUp() override {
        GameSceneFixture::SetUp();
        enter_with_inventory(INVENTORY);
    }
    static game::EquipmentManager& store() { return *game::EquipmentManager::get(); }
    // The definitions the first buttons show, in grid order ("" for an empty place).
    std::vector<std::string> shown(std::size_t n) const {
        std::vector<std::string> out;
        // Reads the definition from the slot's own properties, so the list follows what the
        // buttons show after a sort and not the places in the store.
        for (std::size_t i = 0; i < n; ++i) out.push_back(props::item_def(*panel->backpack_slot(static_cast<int>(i))));
        return out;
    }
    std::string label(const char* path) const { return panel->get_node_as<engine::Label>(path)->get_text(); }
};

// Covers both kinds of slot and both states, then switches one doll slot between them to show that
// the frame follows later updates too.
TEST_F(EquipmentWindow, EmptySlotsShowTheirFrameUnderThePictureAndAnItemCoversIt) {
    const auto frame_of = [](engine::Control* slot) { return slot->get_node_as<engine::TextureRect>("SlotFrame"); };
    // The node is called Slot4 while the store numbers the same place 3; the deltas below use the
    // store's number.
    engine::Control* main_hand = panel->get_node_as<engine::Control>("Margin/Content/EquipmentGrid/LeftColumn/Slot4");
    ASSERT_NE(main_hand, nullptr);
    const struct {
        const char* what;
        engine::Control* slot;
        const char* art;  // the frame's picture, or null when an item covers it
    } slots[] = {
        {"an empty doll slot", main_hand, game::EquipmentPanel::DOLL_FRAME_ART},
        {"an empty backpack slot", panel->backpack_slot(1), game::EquipmentPanel::BACKPACK_FRAME_ART},
        {"a filled backpack slot", panel->backpack_slot(0), nullptr},
    };
    for (const auto& s : slots) {
        engine::TextureRect* frame = frame_of(s.slot);
        ASSERT_NE(frame, nullptr) << s.what;
        // A null art marks a slot whose item must hide the frame, so one comparison serves the
        // empty and the filled cases.
        EXPECT_EQ(frame->is_visible(), s.art != nullptr) << s.what;
        if (s.art) {
            ASSERT_NE(frame->get_texture(), nullptr) << s.what;
            // The pictures are compared by size, which does not need the two loads to return the
            // same texture object.
            EXPECT_EQ(frame->get_texture()->get_size(), game::PackagedAsset::load_texture(s.art)->get_size()) << s.what;
        }
    }
    // Equipped, the doll slot's item hides the frame; taken off, it shows again.
    for (const bool worn : {true, false}) {
        // An entry with a slot but no item empties that slot. The worn pass has to come first, so
        // that the second pass really takes something off.
        store().apply_inventory_delta(
            {{"equipment", {worn ? Value{{"slot", 3}, {"item", item(10, "iron_sword")}} : Value{{"slot", 3}}}}});
        EXPECT_EQ(frame_of(main_hand)->is_visible(), !worn);
    }
}

// The window is read slot by slot: its body hides the world under it, drawn as its style draws.
TEST_F(EquipmentWindow, ItsBodyHidesTheWorldUnderIt) {
    const engine::StyleBoxRef style = panel->get_theme_stylebox("panel");
    ASSERT_NE(style, nullptr);
    engine::Node2D canvas("Canvas");
    const engine::Rect2 body{0, 0, 300, 400};
    // The style is drawn alone on a bare node, so nothing but the style's own shapes can add to
    // the cover measured below.
    style->draw(canvas, body);
    const engine::Vector2 middle = engine::Vector2{150, 260};
    float through = 1.0f;  // how much of the world a point of the body lets through
    for (const look_test::Shape& shape : look_test::shapes_of(canvas)) {
        // Shapes of other kinds, and those that miss the sample point, do not count as cover.
        if ((shape.kind != "rect" && shape.kind != "gradient") || !shape.rect.has_point(middle)) continue;
        float alpha = 1.0f;
        // A gradient counts with its most transparent colour, so the cover is not overstated where
        // the sample point falls in its stronger part.
        for (const engine::Color& c : shape.colors) alpha = std::min(alpha, c.a);
        // Stacked layers multiply what they let through: two layers of alpha 0.7 leave 0.3 * 0.3 =
        // 0.09, which passes the limit, while one of them alone leaves 0.3 and fails.
        through *= 1.0f - alpha;
    }
    EXPECT_LE(through, 0.12f);
}

// The steps build on one another, since each delta touches one hand and leaves the other as it
// was. The shield therefore joins an axe still held, and the last step replaces that shield while
// the main hand is empty. Reordering them changes what is tested.
TEST_F(EquipmentWindow, ATwoHandedWeaponDimsTheOtherHandUntilItIsRemoved) {
    struct Step {
        const char* what;
        Value delta;
        int dimmed;  // the hand slot at 40 %, -1 for none
    };
    const std::vector<Step> steps = {
        {"a one-handed sword", {{"equipment", {{{"slot", 3}, {"item", item(10, "iron_sword")}}}}}, -1},
        {"the two-handed axe in the main hand", {{"equipment", {{{"slot", 3}, {"item", item(11, "war_axe")}}}}}, 5},
        {"a shield as well (the server's call): still dimmed", {{"equipment", {{{"slot", 5}, {"item", item(12, "oak_shield")}}}}}, 5},
        {"the axe removed", {{"equipment", {{{"slot", 3}}}}}, -1},
        {"a two-handed item in the off hand blocks the main hand", {{"equipment", {{{"slot", 5}, {"item", item(13, "war_axe")}}}}}, 3},
    };
    for (const Step& step : steps) {
        store().apply_inventory_delta(step.delta);
        // The answer is the hand that cannot be used, not the one holding the weapon: an axe in 3
        // blocks 5, and an axe in 5 blocks 3.
        EXPECT_EQ(panel->blocked_hand_slot(), step.dimmed) << step.what;
        for (int hand : {3, 5}) {
            const engine::Control* slot = panel->equipment_slot(hand);
            const bool dimmed = hand == step.dimmed;
            EXPECT_FLOAT_EQ(slot->get_modulate().a, dimmed ? 0.4f : 1.0f) << step.what << ", hand " << hand;
            // Comparing the match with the flag checks both directions: the blocked hand must
            // carry the two-handed message, and a free hand must not keep it from an earlier step.
            EXPECT_EQ(slot->get_tooltip_text() == engine::tr("ERROR_SKILL_TWO_HANDED"), dimmed) << step.what;
        }
    }
}

// Sorting changes the order in which items are shown and leaves their places in the store alone.
// The cases run in sequence and each starts from the mode the one before it left, which is how the
// second press of the weapons button can return to slot order.
TEST_F(EquipmentWindow, TheBackpackGridFollowsCapacitiesAndSortModes) {
    EXPECT_EQ(panel->backpack_button_count(), 40) << "capacities 20 and 20";
    // Button numbers run on across the tabs and start at 0, so the last of 40 is 39.
    EXPECT_EQ(panel->backpack_slot(39)->get_name(), "ContSlot39");
    // Button 25 is past the 20 places of tab 0, which makes it place 25 - 20 = 5 of tab 1.
    EXPECT_EQ(props::location(*panel->backpack_slot(25), props::SLOT_LOC), ItemLocation::inv(1, 5));
    // The count is of occupied places: four in tab 0 and the cap in tab 1 make 5, whatever the
    // stack sizes.
    EXPECT_EQ(label("Margin/Content/InventoryToolbar/InventorySlotCountLabel"), "5 / 40") << "50 arrows count 1";

    struct Case {
        const char* what;
        InventorySortMode press;
        InventorySortMode mode;
        std::vector<std::string> first;
        ItemLocation first_loc;
    };
    const std::vector<Case> cases = {
        {"weapons first: the sword and arrows, then the rest in place order", InventorySortMode::WEAPONS,
         InventorySortMode::WEAPONS, {"iron_sword", "hunting_arrows", "health_potion", "ruby_shard", "leather_cap", ""},
         ItemLocation::inv(0, 4)},
        {"the same button again returns to slot order", InventorySortMode::WEAPONS, InventorySortMode::SLOT,
         {"health_potion", "", "", "", "iron_sword", ""}, ItemLocation::inv(0, 0)},
        {"other first pulls the shard forward", InventorySortMode::OTHER, InventorySortMode::OTHER,
         {"ruby_shard", "health_potion", "iron_sword", "hunting_arrows", "leather_cap", ""}, ItemLocation::inv(0, 6)},
        {"gear first: the cap from the second tab", InventorySortMode::GEAR, InventorySortMode::GEAR,
         {"leather_cap", "health_potion", "iron_sword", "ruby_shard", "hunting_arrows", ""}, ItemLocation::inv(1, 2)},
        {"slot order itself is no button", InventorySortMode::SLOT, InventorySortMode::GEAR,
         {"leather_cap", "health_potion", "iron_sword", "ruby_shard", "hunting_arrows", ""}, ItemLocation::inv(1, 2)},
    };
    // Taken after the grid is built, so that the later comparison sees just the buttons a sort
    // would add.
    const std::int64_t made = panel->buttons_created();
    for (const Case& c : cases) {
        // Slot order has no button, so sort_button gives null for it and the mode is selected
        // directly. That call is expected to change nothing, which is why its case still shows
        // gear first.
        if (engine::Button* button = panel->sort_button(c.press)) button->pressed.emit();
        else panel->select_sort_mode(c.press);
        EXPECT_EQ(panel->sort_mode(), c.mode) << c.what;
        EXPECT_EQ(shown(6), c.first) << c.what;
        // A button carries the store place of the item it shows, not its own position in the grid.
        // With weapons first, button 0 stands for place 4 of tab 0, so a move started from it
        // names the sword's real place.
        EXPECT_EQ(props::location(*panel->backpack_slot(0), props::SLOT_LOC), c.first_loc) << c.what;
        // The four buttons act as one group: the current mode's button is pressed and the others
        // are up, and in slot order all four are up.
        for (InventorySortMode mode : {InventorySortMode::CONSUMABLES, InventorySortMode::WEAPONS,
                                       InventorySortMode::GEAR, InventorySortMode::OTHER})
            EXPECT_EQ(panel->sort_button(mode)->is_pressed(), mode == c.mode) << c.what;
    }
    EXPECT_EQ(panel->buttons_created(), made) << "a sort makes no buttons";
    // Fixes the node path under which the gear button can be found.
    EXPECT_EQ(panel->get_node("Margin/Content/InventoryToolbar/InventorySortShieldHalvedButton"),
              panel->sort_button(InventorySortMode::GEAR));

    // 30 usable slots, then 10: the last 20 buttons go; fewer than 10 still leave 10 that take nothing.
    store().apply_inventory_delta({{"capacities", Value::array({20, 10, 0, 0})}});
    EXPECT_EQ(panel->backpack_button_count(), 30);
    store().apply_inventory_delta({{"capacities", Value::array({10, 0, 0, 0})}});
    EXPECT_EQ(panel->backpack_button_count(), 10);
    store().apply_inventory_delta({{"capacities", Value::array({6, 0, 0, 0})}});
    // Six usable places still give ten buttons, so the grid does not shrink below that number.
    EXPECT_EQ(panel->backpack_button_count(), 10);
    // Index 8 lies past the six usable places, so the button exists to fill the grid but cannot be
    // pressed.
    EXPECT_TRUE(dynamic_cast<engine::Button*>(panel->backpack_slot(8))->is_disabled());
    // Without a location the filler button names no place in the store that an item could be moved
    // to or from.
    EXPECT_FALSE(props::location(*panel->backpack_slot(8), props::SLOT_LOC).has_value());
}

// A value is looked for in the signal first, at the top level and then in its stats, and after
// that in the player data. When nothing has it, the cases expect a weight of 0 and a capacity of
// 500.
TEST_F(EquipmentWindow, TheGoldRowReadsTheSignalThenThePlayerDataAtTopLevelThenInStats) {
    Value& player = game::GameSessionServiceNew::get()->get_player_data();
    // The reference is to the session's live data. The values the spawn put there have to go, at
    // the top level and in stats, or they would fill the gaps the cases leave on purpose.
    for (const char* key : {"gold", "current_weight", "carry_capacity"}) player.erase(key);
    if (player.contains("stats")) player["stats"] = Value::object();
    // The expected text goes through the same translated template as the label, so the test does
    // not depend on the wording. The numbers are whole: a weight of 12.4 is expected as 12.
    const auto gold = [](std::int64_t g) { return engine::TextFormat::format(engine::tr("INVENTORY_GOLD_AMOUNT"), Value::array({g})); };
    const auto carry = [](std::int64_t w, std::int64_t c) {
        return engine::TextFormat::format(engine::tr("INVENTORY_CARRY"), Value::array({w, c}));
    };
    struct Case {
        const char* what;
        Value signal;
        Value player_top;
        std::string gold_text, carry_text;
    };
    const std::vector<Case> cases = {
        {"at the top level of the signal", {{"gold", 75}, {"current_weight", 12.4}, {"carry_capacity", 400}},
         Value::object(), gold(75), carry(12, 400)},
        {"nested in the signal's stats, capacity missing", {{"stats", {{"gold", 9}, {"current_weight", 3}}}},
         Value::object(), gold(9), carry(3, 500)},
        {"a null counts as missing; the player data fills in", {{"gold", nullptr}, {"carry_capacity", nullptr}},
         {{"gold", 31}, {"carry_capacity", 250}}, gold(31), carry(0, 250)},
    };
    for (const Case& c : cases) {
        // These keys stay in the player data for the cases that follow, so a case that needs them
        // missing has to stand before one that sets them.
        for (const auto& [key, value] : c.player_top.items()) player[key] = value;
        // The labels are read straight after the emit with no step between, so the row has to be
        // updated within the signal call.
        game::GameSessionServiceNew::get()->player_stats_changed.emit(c.signal);
        EXPECT_EQ(label("Margin/Content/GoldCapacityRow/GoldLabel"), c.gold_text) << c.what;
        EXPECT_EQ(label("Margin/Content/GoldCapacityRow/CapacityLabel"), c.carry_text) << c.what;
    }
}

// The event numbers are running totals for the whole test and include the opening done by the
// fixture, so index 1 is the first close made here.
TEST_F(EquipmentWindow, OpeningAndClosingSendQuestEventsAndAReopenDuringTheFadeWins) {
    // The fixture opened it once.
    ASSERT_TRUE(arrived("quest_event", 1));
    EXPECT_EQ(sent("quest_event")[0], (Value{{"event", "ui.panel_opened"}, {"target", "inventory"}}));
    EXPECT_TRUE(panel->body()->is_visible_in_tree());

    // Up and left: under the minimap at the top right the window already stands on the safe
    // area's bottom line, so a move down would only be clamped back.
    const engine::Vector2 where = panel->get_position() + engine::Vector2{-30.0f, -20.0f};
    panel->set_position(where);
    panel->_on_close_pressed();
    // One short step leaves the closing fade unfinished, so the reopening below meets a window
    // that is still on its way out.
    step(0.05);
    panel->_on_open_pressed();
    // Half a second gives the interrupted fade time to run out; a hide left over from it would
    // show up in the next check.
    for (int i = 0; i < 10; ++i) step(0.05);
    EXPECT_TRUE(panel->is_visible()) << "the reopen within the fade keeps it open";
    EXPECT_TRUE(panel->body()->is_visible_in_tree());
    ASSERT_TRUE(arrived("quest_event", 3));
    EXPECT_EQ(sent("quest_event")[1], (Value{{"event", "ui.panel_closed"}, {"target", "inventory"}}));
    EXPECT_EQ(sent("quest_event")[2], (Value{{"event", "ui.panel_opened"}, {"target", "inventory"}}));

    panel->_on_close_pressed();
    panel->_on_close_pressed();  // closing a closing window sends nothing more
    for (int i = 0; i < 10; ++i) step(0.05);
    EXPECT_FALSE(panel->is_visible());
    ASSERT_TRUE(arrived("quest_event", 4));
    panel->_on_open_pressed();
    // Compares the height alone with the place set before the closings, since the sideways
    // position may be changed by docking.
    EXPECT_EQ(panel->get_position().y, where.y) << "it opens where it was closed (the docking may snap it sideways)";
}

// The toggle's choice and the collapsed state are kept apart: folding the window must not forget
// that the doll was hidden, and unfolding must not bring it back.
TEST_F(EquipmentWindow, TheDollToggleHidesTheDollExceptWhileCollapsed) {
    auto* toggle = panel->find_child("DollToggle", true);
    ASSERT_NE(toggle, nullptr);
    auto* doll = panel->get_node_as<engine::Control>("Margin/Content/EquipmentGrid");
    auto* button = dynamic_cast<engine::Button*>(toggle);
    ASSERT_NE(button, nullptr);
    // The button's glyph points down while the doll is shown and to the right while it is hidden.
    EXPECT_EQ(button->get_text(), "\u25BE");
    panel->toggle_doll();
    EXPECT_FALSE(doll->is_visible());
    EXPECT_EQ(button->get_text(), "\u25B8");
    // Folded and unfolded: the doll the toggle hid stays hidden, the backpack comes back.
    panel->set_collapsed(true);
    panel->toggle_doll();
    EXPECT_FALSE(doll->is_visible()) << "the toggle does nothing while collapsed";
    panel->set_collapsed(false);
    // This also proves that the toggle pressed while collapsed was dropped and not saved up: had
    // it been remembered, the doll would appear here.
    EXPECT_FALSE(doll->is_visible());
    EXPECT_TRUE(panel->get_node_as<engine::Control>("Margin/Content/InventoryScroll")->is_visible());
    panel->toggle_doll();
    EXPECT_TRUE(doll->is_visible());
}

// --- the quantity chooser ---

TEST_F(EquipmentWindow, TheChooserAsksOnceForStacksAndOnlyOkConfirms) {
    // An empty confirmed list means that the callback did not run at all, which is not the same as
    // receiving 0.
    struct Case {
        const char* what;
        std::int64_t max;
        std::function<void(game::SplitStackDialog&)> answer;
        std::vector<std::int64_t> confirmed;  // what each open's function received, in opening order
        bool shown_after;
    };
    const auto typed = [](const char* text) {
        // The returned function keeps just the pointer, which is fine for the string literals
        // passed here because they live as long as the program. OK has to take in the pending text
        // itself: "2" gives 2, and "40" is cut to the stack of 5.
        return [text](game::SplitStackDialog& d) {
            d.amount()->get_line_edit()->set_text(text);  // typed, not yet applied
            d.get_ok_button()->pressed.emit();
        };
    };
    const std::vector<Case> cases = {
        {"nothing to split: 0", 0, [](game::SplitStackDialog& d) { d.get_ok_button()->pressed.emit(); }, {}, false},
        {"nothing to split: 1", 1, [](game::SplitStackDialog& d) { d.get_ok_button()->pressed.emit(); }, {}, false},
        {"OK at once: the whole stack", 5, [](game::SplitStackDialog& d) { d.get_ok_button()->pressed.emit(); }, {5}, false},
        {"typed 2, then OK", 5, typed("2"), {2}, false},
        {"typed above the stack", 5, typed("40"), {5}, false},
        {"the slider moves the field", 5, [](game::SplitStackDialog& d) {
             d.slider()->set_value(3);
             // Field and slider follow each other: this case moves the slider and reads the field,
             // and the Enter case below goes the other way.
             EXPECT_EQ(d.amount()->get_value(), 3.0);
             d.get_ok_button()->pressed.emit();
         }, {3}, false},
        {"Enter in the field only applies", 5, [](game::SplitStackDialog& d) {
             d.amount()->get_line_edit()->set_text("4");
             // Applying stores the typed number without confirming, so the callback stays silent
             // and the chooser stays open for OK.
             d.amount()->apply();
             EXPECT_EQ(d.slider()->get_value(), 4.0);
         }, {}, true},
        {"Cancel", 5, [](game::SplitStackDialog& d) { d.get_cancel_button()->pressed.emit(); }, {}, false},
        {"Escape", 5, [](game::SplitStackDialog& d) {
             engine::InputEventKey escape(engine::Key::ESCAPE, true);
             d._input(escape);
             EXPECT_TRUE(escape.is_handled()) << "no window beneath takes it";
         }, {}, false},
    };
    for (const Case& c : cases) {
        // The Enter case leaves the chooser open, so each round closes it first to start from the
        // same state.
        dialog->close();
        std::vector<std::int64_t> got;
        dialog->open(c.max, [&got](std::int64_t q) { got.push_back(q); });
        if (c.max >= 2) {
            EXPECT_TRUE(dialog->is_visible()) << c.what;
            // The whole stack is offered at the start, which is why OK pressed at once confirms 5
            // of 5.
            EXPECT_EQ(dialog->amount()->get_value(), static_cast<double>(c.max)) << c.what;
            EXPECT_EQ(dialog->slider()->get_value(), static_cast<double>(c.max)) << c.what;
        }
        // For 0 and 1 this presses OK on a chooser that did not open, and the callback must still
        // not run.
        c.answer(*dialog);
        EXPECT_EQ(got, c.confirmed) << c.what;
        EXPECT_EQ(dialog->is_visible(), c.shown_after) << c.what;
    }
    // A second open replaces the first one's function.
    dialog->close();
    std::vector<std::string> calls;
    dialog->open(4, [&calls](std::int64_t) { calls.push_back("first"); });
    dialog->open(3, [&calls](std::int64_t) { calls.push_back("second"); });
    dialog->get_ok_button()->pressed.emit();
    // The list holds one entry, so the first function was dropped: it ran neither when it was
    // replaced nor together with the second.
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
}

TEST_F(EquipmentWindow, TheChooserSitsBesideThePointerInsideTheScreen) {
    dialog->open(5, [](std::int64_t) {});
    const engine::Vector2 view = panel->get_viewport_rect().size;
    const engine::Vector2 size = dialog->panel()->get_size();
    EXPECT_GE(size.x, game::SplitStackDialog::MIN_PANEL_WIDTH);
    dialog->place_at({100.3f, 40.8f});
    // The panel stands 12 px right of and below the pointer, with fractions dropped: 100.3 + 12 =
    // 112.3 gives 112, and 40.8 + 12 = 52.8 gives 52.
    EXPECT_EQ(dialog->panel()->get_position(), (engine::Vector2{112.0f, 52.0f}));
    dialog->place_at(view);
    // With the pointer in the bottom right corner the offset would push the panel out, so it is
    // held back by its own size, again on whole pixels.
    EXPECT_EQ(dialog->panel()->get_position(), (engine::Vector2{std::floor(view.x - size.x), std::floor(view.y - size.y)}));
    dialog->close();
}

// The limits differ by direction: at the left, top and right the whole panel stays in view, while
// at the bottom it may sink until just the title bar is left to take hold of.
TEST_F(EquipmentWindow, TheChooserIsDraggedByItsTitleBarAndKeepsTheBarOnScreen) {
    dialog->open(5, [](std::int64_t) {});
    dialog->place_at({100.0f, 100.0f});
    auto* bar = dynamic_cast<game::PanelTitleBar*>(dialog->find_child("TitleBar"));
    ASSERT_NE(bar, nullptr);
    const engine::Vector2 view = panel->get_viewport_rect().size;
    const engine::Vector2 size = dialog->panel()->get_size();
    const float bar_height = bar->get_size().y;
    // A bar without height would make the bottom case pass with the whole panel off the screen.
    ASSERT_GT(bar_height, 0.0f);
    // The pointer takes the bar 10 px into the panel and moves; the panel follows, the grip kept.
    const auto drag = [&](engine::Vector2 to, bool release) {
        const engine::Vector2 grip = dialog->panel()->get_position() + engine::Vector2{10.0f, 5.0f};
        // Input gets the pointer's place before the bar gets the press, so both agree on where the
        // grip is. The later motion likewise goes to Input first and then to the dialog.
        engine::Input::get().parse_input_event(motion_to(grip));
        engine::InputEventMouseButton press(engine::MouseButton::LEFT, true, grip);
        bar->drag_input.emit(&press);
        engine::InputEventMouseMotion motion = motion_to(to);
        engine::Input::get().parse_input_event(motion);
        dialog->_input(motion);
        if (release) {
            engine::InputEventMouseButton up(engine::MouseButton::LEFT, false, to);
            dialog->_input(up);
        }
    };
    const struct {
        const char* what;
        engine::Vector2 to;
        engine::Vector2 at;
    } moves[] = {
        {"within the screen", {300.0f, 200.0f}, {290.0f, 195.0f}},
        {"past the top left: clamped at the corner", {-500.0f, -500.0f}, {0.0f, 0.0f}},
        {"past the right: the whole panel stays", {view.x + 500.0f, 300.0f}, {view.x - size.x, 295.0f}},
        {"past the bottom: only the title bar stays", {200.0f, view.y + 500.0f}, {190.0f, view.y - bar_height}},
    };
    for (const auto& m : moves) {
        // Every move starts from the same place on the screen, so a clamp from the move before
        // does not shift the grip.
        dialog->place_at({100.0f, 100.0f});
        drag(m.to, true);
        // The panel's corner is the pointer less the grip: (300, 200) minus (10, 5) is (290, 195).
        // Where one axis is clamped the other still follows, as with 300 - 5 = 295 at the right
        // edge.
        EXPECT_EQ(dialog->panel()->get_position(), m.at) << m.what;
    }
    // Released, the pointer's motion leaves it where it is.
    const engine::Vector2 left = dialog->panel()->get_position();
    engine::InputEventMouseMotion later = motion_to({50.0f, 50.0f});
    engine::Input::get().parse_input_event(later);
    dialog->_input(later);
    EXPECT_EQ(dialog->panel()->get_position(), left);
    dialog->close();
}

// A request goes out when the source still has the same instance in sufficient number at the
// moment of confirming, not just when the chooser was opened.
TEST_F(EquipmentWindow, AConfirmedPartOfAStackIsSentOnlyWhileTheSourceStillHoldsIt) {
    const auto move_part = [this](std::int64_t quantity, const Value& change_meanwhile) {
        // The potions (3) onto an empty slot ask how many.
        game::ItemDragPayload payload;
        payload.origin = "container";
        payload.loc = ItemLocation::inv(0, 0);
        // The payload keeps the item as it was when the drag began, which can then differ from
        // what the store holds at the confirmation.
        payload.item_data = store().get_inv_item(0, 0);
        auto* target = dynamic_cast<game::ContainerSlotHandler*>(panel->backpack_slot(1));
        // Dropping a stack of 3 on an empty place opens the chooser instead of sending the move at
        // once.
        target->_drop_data({}, payload.to_value());
        EXPECT_TRUE(dialog->is_visible());
        // The change falls between the question and the answer; a null Value means that nothing
        // happened meanwhile.
        if (!change_meanwhile.is_null()) store().apply_inventory_delta(change_meanwhile);
        dialog->confirm_with(quantity);
    };
    move_part(2, nullptr);
    ASSERT_TRUE(arrived("inventory_move", 1));
    EXPECT_EQ(val_of(sent("inventory_move")[0], "quantity"), 2);
    // The stack shrank to one while the player chose: nothing goes out.
    move_part(2, {{"inv", {{{"tab", 0}, {"slot", 0}, {"item", item(1, "health_potion", 1)}}}}});
    // Replaced by another instance: nothing either.
    store().apply_inventory_delta({{"inv", {{{"tab", 0}, {"slot", 0}, {"item", item(1, "health_potion", 3)}}}}});
    // The stack was put back to 3 first, because a single potion would not open the chooser. The
    // new item has the same definition and count and differs in iid alone, so it is the instance
    // that is compared.
    move_part(2, {{"inv", {{{"tab", 0}, {"slot", 0}, {"item", item(77, "health_potion", 3)}}}}});
    step();
    EXPECT_TRUE(arrived("inventory_move", 1));
}

// The feedback frame follows the signals a real pointer would cause, which are emitted here
// directly, and a disabled slot must ignore them.
TEST_F(EquipmentWindow, SlotsAnswerThePointerWithAFrameAndUnequipNeedsAFreePlace) {
    auto* slot = dynamic_cast<engine::Button*>(panel->backpack_slot(0));
    auto* frame = slot->get_node_as<engine::Control>("InteractionFeedback");
    ASSERT_NE(frame, nullptr);
    // Siblings are drawn in index order, so the lower index puts the frame under the icon.
    EXPECT_LT(frame->get_index(), slot->get_node("ItemIcon")->get_index()) << "beneath the picture and the count";
    EXPECT_FALSE(frame->is_visible());
    slot->mouse_entered.emit();
    EXPECT_TRUE(frame->is_visible());
    slot->button_down.emit();
    EXPECT_TRUE(frame->is_visible());
    slot->mouse_exited.emit();
    // The button went down and was not released, yet leaving the slot is enough to hide the frame.
    EXPECT_FALSE(frame->is_visible());

    // Two usable places, both taken: an unequip has nowhere to go and sends nothing.
    store().apply_inventory_delta({{"inv", {{{"tab", 0}, {"slot", 1}, {"item", item(30, "torch")}}}},
                                   {"capacities", Value::array({2, 0, 0, 0})},
                                   {"equipment", {{{"slot", 3}, {"item", item(31, "iron_sword")}}}}});
    auto* disabled = dynamic_cast<engine::Button*>(panel->backpack_slot(5));
    // Index 5 is past the two usable places; the button remains because the grid keeps at least
    // ten.
    ASSERT_TRUE(disabled->is_disabled());
    disabled->mouse_entered.emit();
    EXPECT_FALSE(disabled->get_node_as<engine::Control>("InteractionFeedback")->is_visible()) << "no frame when disabled";
    // The grid still has empty places past the second one, but they lie outside the capacity and
    // must not count as free. Counting before and after shows that no move was sent to one of
    // them.
    const std::size_t before = sent("inventory_move").size();
    engine::Control* hand = panel->equipment_slot(3);
    // Opening the menu is what tells the window which item a pick is about, so it has to come
    // before the option is handed over.
    panel->open_item_menu(*hand, hand->get_screen_rect().center());
    panel->_on_menu_option("unequip", game::RadialMenuTarget::of(panel));
    settle();
    EXPECT_EQ(sent("inventory_move").size(), before);
}

}  // namespace
