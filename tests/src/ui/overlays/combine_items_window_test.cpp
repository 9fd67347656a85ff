// The combining window in the real game scene against the stand-in world, which
// records what the client sent: the rules of the choice (drops and the "+" fill
// from the backpack store), the request with its busy button, the server's
// answers through the real socket, the backpack's changes, and the window's life
// (the centred appearance, the drag, Escape, the job skill).

#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gui.h"
#include "engine/ui/TextureRect.h"
#include "src/stores/effects_db.h"
#include "src/stores/items_db.h"
#include "src/stores/skill_catalog.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_bounds.h"
#include "src/ui/handlers/combine_item_slot.h"
#include "src/ui/handlers/item_drag_payload.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"
#include "src/ui/overlays/combine_items_window.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;
using game::CombineItemsWindow;
using game::ItemLocation;

Value cap(std::int64_t iid, Value extra = Value::object()) {
    Value item = {{"iid", iid}, {"def", "leather_cap"}, {"count", 1}, {"quality", "common"}, {"sockets", 1}};
    for (const auto& [key, value] : extra.items()) item[key] = value;
    return item;
}

// Adds the stores and the window to the shared game scene. The pointers are borrowed from the tree
// and the store's global accessor, and stay null if SetUp stops early.
class CombineScene : public testfixture::GameSceneFixture {
protected:
    // The base SetUp runs first because it provides the tree, and the stores are added before the
    // scene is entered. A failed ASSERT here keeps the test body from running, so tests may use
    // the pointers unchecked.
    void SetUp() override {
        GameSceneFixture::SetUp();
        tree->add_autoload_new<game::EffectsDB>("EffectsDB");
        skills = tree->add_autoload_new<game::SkillCatalog>("SkillCatalog");
        tree->add_autoload_new<game::ItemsDB>("ItemsDB");
        ASSERT_TRUE(spawn());
        ASSERT_NE(enter_scene(false), nullptr);
        hud = dynamic_cast<game::HUD*>(tree->get_first_node_in_group("hud"));
        ASSERT_NE(hud, nullptr);
        window = hud->get_node_as<CombineItemsWindow>("CombineItemsWindow");
        ASSERT_NE(window, nullptr);
        store = game::EquipmentManager::get();
        settle();
    }
    // The backpack as the store holds it: (tab, slot) -> wire item; tab 1 has four places.
    void backpack(const std::vector<std::tuple<int, int, Value>>& items) {
        Value inv = Value::object();
        // Tabs and slots become string keys, so {1, 0, item} lands in inv["1"]["0"].
        for (const auto& [tab, slot, item] : items) inv[std::to_string(tab)][std::to_string(slot)] = item;
        // Tab 0 has ten places and the last two tabs have none, so test data must stay within
        // slots 0 to 9 and 0 to 3.
        store->apply_inventory_snapshot({{"inv", inv}, {"capacities", Value::array({10, 4, 0, 0})}});
    }
    // Goes straight to select_item with the store's own item, past the drag checks; this is how
    // items a drop could not deliver are tried too.
    void choose(int index, int tab, int slot) {
        window->select_item(index, ItemLocation::inv(tab, slot).to_value(), store->get_inv_item(tab, slot));
    }
    // 0 stands for an empty place, which is why the test items are numbered from 1.
    [[nodiscard]] std::int64_t iid_in(int index) const {
        const auto& entry = window->selection(index);
        return entry ? engine::val::get_int(entry->item, "iid") : 0;
    }
    // Listed by place, base first, so {1, 0, 2, 0, 0} means base 1 and copy 2 in the second copy
    // place.
    [[nodiscard]] std::vector<std::int64_t> iids() const {
        std::vector<std::int64_t> out;
        for (int i = 0; i < CombineItemsWindow::SLOT_COUNT; ++i) out.push_back(iid_in(i));
        return out;
    }
    // The window needs two frames to appear at its place; clicks are aimed at screen positions, so
    // they must wait for that. The third step is a margin.
    void open_settled() {
        window->open();
        step();
        step();
        step();
    }
    // Sends a press and a release through the tree at the control's centre, so the click meets
    // whatever is really there, and a disabled button stays disabled.
    void click(const engine::Control* control) {
        const engine::Vector2 at = control->get_screen_rect().center();
        engine::InputEventMouseButton down(engine::MouseButton::LEFT, true, at);
        tree->push_input(down);
        engine::InputEventMouseButton up(engine::MouseButton::LEFT, false, at);
        tree->push_input(up);
        step();
    }
    // Goes through the tree rather than to the window, so other takers of the key, such as the
    // pause menu, get their chance at it.
    void escape() {
        engine::InputEventKey down(engine::Key::ESCAPE, true);
        tree->push_input(down);
        engine::InputEventKey up(engine::Key::ESCAPE, false);
        tree->push_input(up);
        step();
    }
    [[nodiscard]] std::size_t sent(const std::string& name) const { return servers[0]->count(name); }

    game::SkillCatalog* skills = nullptr;
    game::HUD* hud = nullptr;
    CombineItemsWindow* window = nullptr;
    game::EquipmentManager* store = nullptr;
};

TEST_F(CombineScene, TheRulesOfTheChoice) {
    // In the first tab slot n holds instance n + 1, so slot 8 is item 9. Items 1, 2, 9 and 10 are
    // identical; each other one breaks a rule on its own.
    backpack({{0, 0, cap(1)},
              {0, 1, cap(2)},
              {0, 2, {{"iid", 3}, {"def", "health_potion"}, {"count", 1}}},
              {0, 3, cap(4, {{"count", 2}})},
              {0, 4, cap(5, {{"socketed", Value::array({"ruby_shard"})}})},
              {0, 5, {{"iid", 6}, {"def", "small_backpack"}, {"count", 1}}},
              {0, 6, cap(7, {{"quality", "rare"}})},
              {0, 7, cap(8, {{"sockets", 2}})},
              {0, 8, cap(9)},
              {0, 9, cap(10)},
              {1, 0, cap(11, {{"rarity", "epic"}})}});
    EXPECT_EQ(window->status_text(), "Choose a base item first.");
    EXPECT_TRUE(window->combine_button()->is_disabled());

    // Before any base a copy place takes anything; the base chosen afterwards clears what does not match.
    choose(1, 0, 2);
    choose(2, 0, 1);
    EXPECT_EQ(iids(), (std::vector<std::int64_t>{0, 3, 2, 0, 0}));
    EXPECT_EQ(window->status_text(), "Choose a base item first.") << "no base: the status stays";
    // Base 1 is a plain cap: the potion in place 1 does not match and is cleared, while cap 2 in
    // place 2 stays.
    choose(0, 0, 0);
    EXPECT_EQ(iids(), (std::vector<std::int64_t>{1, 0, 2, 0, 0}));
    EXPECT_EQ(window->status_text(), "Add four identical copies.");

    // The same instance twice: nothing changes, nothing is said.
    choose(3, 0, 1);
    // Instance 2 already sits in place 2, so neither another copy place nor the base place may
    // take it.
    choose(0, 0, 1);
    EXPECT_EQ(iids(), (std::vector<std::int64_t>{1, 0, 2, 0, 0}));
    EXPECT_EQ(window->status_text(), "Add four identical copies.");

    // A slot of -1 stands for the epic copy, which lies in the second tab and so cannot be named
    // by a slot of the first.
    struct Refusal {
        const char* name;
        int index, slot;
        const char* status;
    };
    // Index 0 tries the item as a base and index 1 as a copy. The stack and the socketed cap
    // appear in both roles because each role answers with its own message.
    const Refusal refusals[] = {
        {"a stack as base", 0, 3, "This item cannot be improved by combining."},
        {"a socketed base", 0, 4, "This item cannot be improved by combining."},
        {"a container base", 0, 5, "This item cannot be improved by combining."},
        {"a potion base", 0, 2, "This item cannot be improved by combining."},
        {"a stack as copy", 1, 3, "A copy must be identical to the base item."},
        {"a socketed copy", 1, 4, "A copy must be identical to the base item."},
        {"another quality", 1, 6, "A copy must be identical to the base item."},
        {"other sockets", 1, 7, "A copy must be identical to the base item."},
        {"another rarity", 1, -1, "A copy must be identical to the base item."},
        {"another item", 1, 2, "A copy must be identical to the base item."},
    };
    for (const Refusal& r : refusals) {
        // The location is real and holds a matching cap, but the item handed over is empty, so the
        // base must not change.
        window->select_item(0, ItemLocation::inv(0, 8).to_value(), Value::object());  // ignored: no item
        if (r.slot < 0) choose(r.index, 1, 0);  // the epic copy, in the second tab
        else choose(r.index, 0, r.slot);
        EXPECT_EQ(window->status_text(), r.status) << r.name;
        EXPECT_EQ(iids(), (std::vector<std::int64_t>{1, 0, 2, 0, 0})) << r.name << ": the choice is unchanged";
    }

    // Drops: only items dragged from the backpack reach the window.
    game::CombineItemSlot* slot = window->slot(3);
    // For a place outside the backpack the payload carries the matching cap from slot 8, so a
    // refusal can only be due to where the drag came from, not to the item.
    const auto payload = [&](const char* origin, ItemLocation loc) {
        const Value& item = store->get_inv_item(0, loc.loc == "inv" ? static_cast<int>(loc.slot) : 8);
        return game::ItemDragPayload{origin, loc.slot, loc.tab, loc, item}.to_value();
    };
    // The last two are not item drags from a known origin: one is a skill from the bar, the other
    // a bare backpack location without an origin.
    const Value refused[] = {payload("equipment", ItemLocation::equip(2)), payload("depot", {"depot", 0, 8}),
                             payload("craft", {"craft", 0, 1}), payload("guild_stash", {"guild_stash", 0, 8}),
                             Value{{"origin", "skill_bar"}, {"slot_index", 2}, {"skill_id", "heal"}},
                             Value{{"loc", ItemLocation::inv(0, 8).to_value()}}};
    for (const Value& data : refused) {
        EXPECT_FALSE(slot->_can_drop_data({}, data)) << data.dump();
        // The drop is made although it was just refused, because _drop_data has to hold the rule
        // by itself as well.
        slot->_drop_data({}, data);
    }
    EXPECT_EQ(iid_in(3), 0);
    const Value from_backpack = payload("container", ItemLocation::inv(0, 8));
    ASSERT_TRUE(slot->_can_drop_data({}, from_backpack));
    slot->_drop_data({}, from_backpack);
    EXPECT_EQ(iid_in(3), 9);
    EXPECT_EQ(window->slot(3)->get_meta("item_iid"), 9);
    EXPECT_EQ(window->slot(3)->get_meta("item_def"), "leather_cap");
    // A filled place hides its "+", while the empty place 1 keeps it.
    EXPECT_EQ(window->plus_button(3)->is_visible(), false);
    EXPECT_TRUE(window->plus_button(1)->is_visible());
    EXPECT_EQ(window->plus_button(0), nullptr) << "the base has no \"+\"";
    // An empty copy place shows the base's picture, faded; a filled one its own, untinted.
    EXPECT_NE(window->slot_icon(1)->get_texture(), nullptr);
    EXPECT_EQ(window->slot_icon(1)->get_modulate(), CombineItemsWindow::EMPTY_TINT);
    EXPECT_EQ(window->slot_icon(3)->get_modulate(), (engine::Color{1, 1, 1, 1}));

    // A real drag released over a copy place's "+" still lands in that place.
    open_settled();
    engine::Gui* gui = engine::Gui::find(tree.get());
    ASSERT_NE(gui, nullptr);
    // The drag is started by hand, with no press, so only the motion over the target and the
    // release remain to be sent. Slot 9 holds instance 10.
    gui->force_drag(window->panel(), payload("container", ItemLocation::inv(0, 9)), nullptr);
    const engine::Vector2 over = window->plus_button(4)->get_screen_rect().center();
    engine::InputEventMouseMotion motion;
    motion.position = over;
    // Marks the motion as made with the button held, as it would be during a drag.
    motion.button_mask = 1;
    tree->push_input(motion);
    engine::InputEventMouseButton release(engine::MouseButton::LEFT, false, over);
    tree->push_input(release);
    step();
    EXPECT_EQ(iid_in(4), 10);
    EXPECT_EQ(sent("combine_items"), 0u) << "choosing sends nothing";
}

TEST_F(CombineScene, PlusFillsInBackpackOrderAndSaysWhenNothingIsLeft) {
    // Four common caps, 1, 3, 4 and 5, and one rare cap that must be passed over.
    backpack({{0, 0, cap(1)}, {0, 3, cap(2, {{"quality", "rare"}})}, {0, 4, cap(3)}, {0, 9, cap(4)}, {1, 0, cap(5)}});
    open_settled();
    click(window->plus_button(2));
    EXPECT_EQ(window->status_text(), "Choose a base item first.");
    EXPECT_EQ(iid_in(2), 0);

    choose(0, 0, 4);
    // With base 3, the first click puts cap 1 into place 3, the next skips the rare cap and the
    // base and puts 4 into place 1, and the last goes on to the second tab and puts 5 into place
    // 2. The order of clicks decides who gets which copy, not the place number.
    for (int index : {3, 1, 2}) click(window->plus_button(index));
    EXPECT_EQ(iids(), (std::vector<std::int64_t>{3, 4, 5, 1, 0})) << "lowest tab and slot first, the base skipped";
    click(window->plus_button(4));
    EXPECT_EQ(window->status_text(), "There are no more matching copies in the backpack.");
    EXPECT_EQ(iid_in(4), 0);

    // A sixth copy arrives in tab 1: now it fills, and the choice is ready.
    store->apply_inventory_delta({{"inv", Value::array({{{"tab", 1}, {"slot", 3}, {"item", cap(6)}}})}});
    // The search runs afresh on each click, so it finds the copy that came after the last refusal.
    click(window->plus_button(4));
    EXPECT_EQ(iid_in(4), 6);
    EXPECT_EQ(window->status_text(), "Ready to combine (quality: Common).");
    EXPECT_FALSE(window->combine_button()->is_disabled());
}

TEST_F(CombineScene, TheRequestItsBusyButtonAndTheServersAnswers) {
    backpack({{0, 0, cap(1)}, {0, 1, cap(2)}, {0, 2, cap(3)}, {0, 5, cap(4)}, {0, 6, cap(5)}});
    open_settled();
    // The base is taken from slot 5, behind three of its copies, so base first and slot order give
    // different lists.
    choose(0, 0, 5);
    // Places 1 to 4 receive instances 1, 2, 3 and 5, as the base, instance 4, is skipped.
    for (int index = 1; index < 5; ++index) window->fill_from_backpack(index);
    ASSERT_TRUE(window->is_complete());
    click(window->combine_button());
    // The message crosses a real socket and arrives some frames later, so the test pumps until it
    // is there instead of checking at once.
    ASSERT_TRUE(pump_until([&] { return sent("combine_items") == 1; }));
    EXPECT_TRUE(window->is_busy());
    EXPECT_TRUE(window->combine_button()->is_disabled());
    EXPECT_EQ(window->status_text(), "Combining...");
    click(window->combine_button());
    // The click meets a disabled button; this direct call goes round the button, so the window's
    // own busy check must stop it.
    window->request_combine();
    // Gives a wrongly sent second request time to arrive; counting at once would pass even if one
    // were on its way.
    settle();
    EXPECT_EQ(sent("combine_items"), 1u) << "no second request while one is in flight";
    // Closing and reopening does not forget the request in flight.
    window->close_window();
    open_settled();
    EXPECT_TRUE(window->is_busy());
    EXPECT_TRUE(window->combine_button()->is_disabled());
    window->request_combine();
    settle();
    EXPECT_EQ(sent("combine_items"), 1u) << "still one request";
    // The request names places, not instance ids: slot 5 for the base, then slots 0, 1, 2 and 6.
    const Value expected = Value::array({ItemLocation::inv(0, 5).to_value(), ItemLocation::inv(0, 0).to_value(),
                                         ItemLocation::inv(0, 1).to_value(), ItemLocation::inv(0, 2).to_value(),
                                         ItemLocation::inv(0, 6).to_value()});
    EXPECT_EQ((*servers[0]->last("combine_items"))["items"], expected) << "base first, then the copies in slot order";

    // Refused: the choice stays, the button is usable again and the reason's own line is shown.
    ASSERT_TRUE(servers[0]->send({{"combine_result", {{"ok", false}, {"reason", "not_identical"}}}}));
    // Only the server's answer ends the busy state; closing and reopening above did not.
    ASSERT_TRUE(pump_until([&] { return !window->is_busy(); }));
    EXPECT_EQ(window->status_text(), "The items could not be combined (the copies are not identical to the base item).");
    EXPECT_EQ(iids(), (std::vector<std::int64_t>{4, 1, 2, 3, 5}));
    EXPECT_FALSE(window->combine_button()->is_disabled());
    // A reason is never shown as it came: an unknown or malformed one reads the generic line.
    const struct {
        Value result;
        const char* shown;
    } reasons[] = {
        {Value::object(), "five places in the backpack must be chosen"},
        {{{"ok", false}, {"reason", "max_quality"}}, "the item already has the highest quality"},
        {{{"ok", false}, {"reason", "no_such_reason"}}, "the server refused the choice"},
        {{{"ok", false}, {"reason", "NOT_IDENTICAL"}}, "the server refused the choice"},
        {{{"ok", false}, {"reason", std::string(65, 'a')}}, "the server refused the choice"},
        {{{"ok", false}, {"reason", "%s\n" + std::string(300, 'x')}}, "the server refused the choice"},
    };
    // Results are handed in directly, with no request in flight. An empty result reads as an
    // invalid choice. Upper case is not matched to the known reason, and overlong text or a "%s"
    // inside a reason must not reach the shown line.
    for (const auto& r : reasons) {
        window->apply_result(r.result);
        EXPECT_EQ(window->status_text(), "The items could not be combined (" + std::string(r.shown) + ").") << r.result.dump();
    }
    // A language change redraws what the line last said, in the new language.
    engine::TranslationServer::get().set_locale("pl");
    // The signal is what makes the window redraw. The last line was the generic refusal, so both
    // the sentence and the reason in brackets must come back in Polish.
    global->language_changed.emit("pl");
    EXPECT_EQ(window->status_text(), "Nie udało się połączyć (serwer odrzucił wybór).");
    EXPECT_EQ(window->combine_button()->get_text(), "Połącz");
    // The remaining checks compare English texts, so the language is put back and announced again.
    engine::TranslationServer::get().set_locale("en");
    global->language_changed.emit("en");

    // Accepted, while the window is closed: the choice empties and the new grade shows on reopening.
    click(window->combine_button());
    ASSERT_TRUE(pump_until([&] { return sent("combine_items") == 2; }));
    // Closed before the answer is sent, so the result has to be taken in by a hidden window.
    window->close_window();
    ASSERT_TRUE(servers[0]->send({{"combine_result", {{"ok", true}, {"quality", "uncommon"}}}}));
    ASSERT_TRUE(pump_until([&] { return !window->is_busy(); }));
    open_settled();
    EXPECT_EQ(iids(), (std::vector<std::int64_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(window->status_text(), "Combined! New quality: Uncommon.");
    EXPECT_TRUE(window->combine_button()->is_disabled());

    // A send that cannot go out leaves the window usable, with the ready text.
    choose(0, 0, 5);
    // Only a result was sent and no inventory change, so the store still holds the same five caps
    // and the choice can be filled again.
    for (int index = 1; index < 5; ++index) window->fill_from_backpack(index);
    ws->disconnect_from_server();
    // The failure has to be known within the call, as nothing is pumped before the checks. Had the
    // busy flag been left set, no answer would ever come to clear it.
    window->request_combine();
    EXPECT_FALSE(window->is_busy());
    EXPECT_FALSE(window->combine_button()->is_disabled());
    EXPECT_EQ(window->status_text(), "Ready to combine (quality: Common).");
}

TEST_F(CombineScene, TheBackpacksChangesThroughTheSocketClearMovedItems) {
    backpack({{0, 0, cap(1)}, {0, 1, cap(2)}, {0, 2, cap(3)}});
    choose(0, 0, 0);
    window->fill_from_backpack(1);
    window->fill_from_backpack(2);
    ASSERT_EQ(iids(), (std::vector<std::int64_t>{1, 2, 3, 0, 0}));
    // The copy in slot 1 moves to slot 7 (still in the backpack); the base gains a field.
    const Value update = {{"inv", Value::array({{{"tab", 0}, {"slot", 1}},
                                                {{"tab", 0}, {"slot", 7}, {"item", cap(2)}},
                                                {{"tab", 0}, {"slot", 0}, {"item", cap(1, {{"quality", "rare"}})}}})}};
    // The entry without an item empties slot 1, the next puts cap 2 into slot 7, and the last
    // makes the base rare in its old slot.
    ASSERT_TRUE(servers[0]->send({{"inventory_update", update}}));
    ASSERT_TRUE(pump_until([&] { return iid_in(1) == 0; }));
    // A choice is tied to its backpack slot: cap 2 is still owned, but it left slot 1, so its
    // place is cleared instead of following it.
    EXPECT_EQ(iids(), (std::vector<std::int64_t>{1, 0, 3, 0, 0}));
    EXPECT_EQ(window->selection(0)->item["quality"], "rare") << "the record follows the store";
    // Cap 3 is common and the base is now rare, so they no longer match, yet the copy is kept.
    EXPECT_EQ(iid_in(2), 3) << "the rules are not applied again";
}

TEST_F(CombineScene, OpeningClosingDraggingAndTheJobSkill) {
    backpack({{0, 0, cap(1)}, {0, 1, cap(2)}});
    choose(0, 0, 0);
    choose(1, 0, 1);
    EXPECT_FALSE(window->is_visible());
    engine::InputEventKey hidden_escape(engine::Key::ESCAPE, true);
    // Calls the handler directly, so the result shows what the window itself does with the key and
    // not who else took it.
    window->_unhandled_input(hidden_escape);
    EXPECT_FALSE(hidden_escape.is_handled()) << "Escape is not the hidden window's";

    // The job skill opens it, sending no skill use; it appears centred after two frames.
    skills->apply_catalog(Value::array({{{"id", "job_transmutation_combine"}, {"is_job", true}}}));
    // The catalog entry marked is_job must be there first; the hotbar then opens the window
    // instead of sending a skill use.
    hud->hotbar()._use_skill("job_transmutation_combine");
    EXPECT_TRUE(window->is_visible());
    // Visible but fully transparent until it is placed, so the panel is not seen jumping to the
    // centre.
    EXPECT_EQ(window->get_modulate().a, 0.0f);
    // The last child is drawn over its siblings, so opening has to leave the window at the end of
    // the HUD's list.
    EXPECT_EQ(hud->get_child(hud->get_child_count() - 1), window) << "in front of the HUD's overlays";
    step();
    EXPECT_EQ(window->get_modulate().a, 0.0f);
    step();
    EXPECT_EQ(window->get_modulate().a, 1.0f);
    const engine::Vector2 view = window->get_viewport_rect().size;
    // For a panel of 420 by 340 in a 1280 by 720 view this is (430, 190); the floor keeps odd view
    // sizes on whole pixels.
    EXPECT_EQ(window->panel()->get_global_position(),
              (engine::Vector2{std::floor((view.x - 420.0f) / 2.0f), std::floor((view.y - 340.0f) / 2.0f)}));
    EXPECT_EQ(window->panel()->get_size(), CombineItemsWindow::PANEL_SIZE);
    // Lets any skill message reach the server before the count is read.
    settle();
    EXPECT_EQ(sent("use_skill"), 0u);

    // Dragged by its title bar far past the top-left corner, it stops at the safe area.
    const engine::Vector2 grip = window->title_bar()->get_screen_rect().position + engine::Vector2{60.0f, 10.0f};
    engine::InputEventMouseButton down(engine::MouseButton::LEFT, true, grip);
    tree->push_input(down);
    engine::InputEventMouseMotion motion;
    motion.position = {2.0f, 2.0f};
    // The relative movement is worked out from the grip, so that it agrees with the pointer's jump
    // to (2, 2).
    motion.relative = motion.position - grip;
    motion.button_mask = 1;
    tree->push_input(motion);
    engine::InputEventMouseButton up(engine::MouseButton::LEFT, false, motion.position);
    tree->push_input(up);
    step();
    EXPECT_EQ(window->panel()->get_global_position(),
              (engine::Vector2{game::window_bounds::SIDE_MARGIN, game::window_bounds::TOP_SAFE_Y}));

    // Escape closes it and is consumed (the pause menu stays shut); the choice survives a reopening.
    escape();
    EXPECT_FALSE(window->is_visible());
    // Closing leaves the opacity at full; only an opening takes it to zero.
    EXPECT_EQ(window->get_modulate().a, 1.0f);
    EXPECT_FALSE(root()->is_paused);
    open_settled();
    EXPECT_EQ(iids(), (std::vector<std::int64_t>{1, 2, 0, 0, 0}));

    // A stale wait does nothing: closed before its two frames, and opened twice.
    window->close_window();
    window->open();
    // Closed in the same frame it was opened, with the wait still pending. The three steps run
    // past the two frames, and the window must not come back.
    window->close_window();
    step();
    step();
    step();
    EXPECT_FALSE(window->is_visible());
    window->open();
    step();
    // The number taken during the first opening; the second must get a higher one, which tells a
    // pending wait that it is out of date.
    const std::int64_t latest = window->generation();
    window->panel()->set_global_position({300.0f, 200.0f});
    // The second opening comes one frame after the first, so the next step is the second frame of
    // the old wait but only the first of the new one.
    window->open();
    step();
    EXPECT_EQ(window->get_modulate().a, 0.0f) << "the first opening's second frame does not finish the newer one";
    step();
    EXPECT_EQ(window->get_modulate().a, 1.0f);
    EXPECT_GT(window->generation(), latest);
}

// Needs no scene, only the shared translation server, which it clears before and after itself. The
// flag beside each key tells whether its text must contain "%s".
TEST(CombineTexts, EveryKeyInPolishAndEnglishWithItsPlaceholder) {
    auto& texts = engine::TranslationServer::get();
    texts.clear();
    texts.load_folder(std::filesystem::path(SOURCE_ROOT) / "translations");
    const std::vector<std::pair<std::string, bool>> keys = {
        {"COMBINE_ITEMS_TITLE", false},        {"COMBINE_ITEMS_HELP", false},
        {"COMBINE_ITEMS_BETTER_QUALITY", false}, {"COMBINE_ITEMS_SLOT_TOOLTIP", false},
        {"COMBINE_ITEMS_BUTTON", false},       {"COMBINE_ITEMS_DROP_BASE", false},
        {"COMBINE_ITEMS_INVALID_ITEM", false}, {"COMBINE_ITEMS_MUST_MATCH", false},
        {"COMBINE_ITEMS_NOT_ENOUGH", false},   {"COMBINE_ITEMS_ADD_COPIES", false},
        {"COMBINE_ITEMS_READY", true},         {"COMBINE_ITEMS_WORKING", false},
        {"COMBINE_ITEMS_SUCCESS", true},       {"COMBINE_ITEMS_ERROR", true},
        {"SKILL_JOB_TRANSMUTATION_COMBINE_NAME", false}, {"SKILL_JOB_TRANSMUTATION_COMBINE_DESC", false},
        {"COMBINE_ERR_INVALID", false},        {"COMBINE_ERR_INVALID_SELECTION", false},
        {"COMBINE_ERR_DUPLICATE_PLACE", false}, {"COMBINE_ERR_EMPTY_PLACE", false},
        {"COMBINE_ERR_INVALID_BASE", false},   {"COMBINE_ERR_NOT_IDENTICAL", false},
        {"COMBINE_ERR_MAX_QUALITY", false},    {"COMBINE_ERR_NOT_IN_WORLD", false}};
    for (const char* locale : {"pl", "en"}) {
        texts.set_locale(locale);
        for (const auto& [key, placeholder] : keys) {
            const std::string text = texts.tr(key);
            // A text equal to its key counts as missing, just like an empty one.
            EXPECT_FALSE(text.empty() || text == key) << locale << " " << key;
            // Checked both ways: a lost "%s" would drop the quality or reason, and a stray one
            // would be shown to the player as it is.
            EXPECT_EQ(text.find("%s") != std::string::npos, placeholder) << locale << " " << key;
        }
    }
    texts.clear();
}

}  // namespace
