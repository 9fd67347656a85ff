// The pointer over the world in the real game scene against the stand-in world:
// pointer events go the whole road (input stage, interface, unhandled handlers,
// pick stage). Which gesture walks, drags or looks; and what a drop asks the
// server for, read from what the stand-in server received.

#include <string>
#include <vector>

#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/platform/FakeWindowControl.h"
#include "engine/render/CanvasLayer.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "engine/i18n/TranslationServer.h"
#include "src/entities/world_item.h"
#include "src/map/sprite_object_layer.h"
#include "engine/ui/Gui.h"
#include "src/ui/drag_manager.h"
#include "src/ui/handlers/skill_button.h"
#include "src/ui/hud/equipment_panel.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"
#include "src/ui/hud/split_stack_dialog.h"
#include "src/ui/toast.h"
#include "tests/support/fixtures/local_player_fixture.h"
#include "tests/support/fixtures/sprite_object_priming.h"

namespace {

using engine::MouseButton;
using engine::Value;
using engine::Vector2;
using engine::Vector2i;

// A crate that can be shoved two cells, a stone that cannot, and a tall banner
// (one cell wide, three high, standing on its bottom cell) that can.
constexpr std::int32_t CRATE = 61, STONE = 62, BANNER = 63;
const char* OBJECTS = R"([
  {"id": 61, "move": {"range": 2}},
  {"id": 62},
  {"id": 63, "size": [1, 3], "anchor": [0, 2], "stands": [[0, 2]], "move": {"range": 1}}
])";
constexpr std::uint32_t LEFT_HELD = 1u;

class WorldPointer : public testfixture::LocalPlayerFixture {
protected:
    void SetUp() override {
        LocalPlayerFixture::SetUp();
        if (HasFatalFailure()) return;
        keys(false);
        engine::Input::get().attach(*tree);  // the button state and the pointer follow the events
        game::CollisionService::get()->clear();
        auto* db = dynamic_cast<game::SpriteObjectDB*>(tree->get_autoload(game::SpriteObjectDB::NODE_NAME));
        ASSERT_NE(db, nullptr);
        testfixture::prime_plain_objects(*db, OBJECTS);
        hud = dynamic_cast<game::HUD*>(tree->get_first_node_in_group("hud"));
        ASSERT_NE(hud, nullptr);
        panel = hud->get_node_as<game::EquipmentPanel>("Control/EquipmentPanel");
        dialog = hud->get_node_as<game::SplitStackDialog>("SplitStackDialog");
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(dialog, nullptr);
        fresh();
    }

    [[nodiscard]] Vector2 screen(Vector2 world) const { return scene->world()->get_canvas_transform().xform(world); }
    [[nodiscard]] Vector2 screen(Vector2i cell) const { return screen(centre(cell)); }
    engine::InputEventMouseButton button(MouseButton which, bool pressed, Vector2 at) {
        engine::InputEventMouseButton event(which, pressed, at);
        tree->push_input(event);
        return event;
    }
    void motion(Vector2 at, std::uint32_t mask = LEFT_HELD) {
        engine::InputEventMouseMotion event;
        event.position = at;
        event.button_mask = mask;
        tree->push_input(event);
    }
    // A left press at `from`, travel to `to` in two motions, and the release there (all in window points).
    void drag(Vector2 from, Vector2 to) {
        button(MouseButton::LEFT, true, from);
        motion(from + (to - from) * 0.5f);
        motion(to);
        button(MouseButton::LEFT, false, to);
    }
    // A ground item lying on a cell of the own floor.
    bool item(std::int64_t id, Vector2i cell, std::int64_t quantity = 1, bool floating = false) {
        return send_update({{"items", Value::array({{{"id", id}, {"item_def_id", "apple"}, {"position", at(cell)},
                                                      {"quantity", quantity}, {"is_floating", floating}}})}});
    }
    void object(std::int32_t id, Vector2i cell) { testfixture::place_objects(*scene->sprite_objects(), {id, cell.x, cell.y}); }
    // Waits for `count` of them, and a little longer for strays; the frames go on meanwhile,
    // so a request that walks into reach first is sent on arrival.
    bool arrived(const std::string& name, std::size_t count) {
        const bool ok = pump_until([&] {
            step(1.0 / 60.0);
            return sent(name).size() >= count;
        });
        settle(8);
        return ok && sent(name).size() == count;
    }
    void show_panel() {
        panel->set_open(true, true);
        step();
        step();
    }
    [[nodiscard]] Vector2 slot_point(engine::Control* slot) const { return slot->get_screen_rect().center(); }

    game::HUD* hud = nullptr;
    game::EquipmentPanel* panel = nullptr;
    game::SplitStackDialog* dialog = nullptr;
};

TEST_F(WorldPointer, ShortTravelWalksAndLongerTravelDragsWithoutWalking) {
    const Vector2i cell = SPAWN + Vector2i{3, 1};
    ASSERT_TRUE(item(80, cell));
    std::vector<Value> started;
    drags->drag_started.connect([&](const game::DragManager::DragData& data) { started.push_back(data.to_value()); });

    // Within 6 units: a click, which walks to the item's cell.
    drag(screen(cell), screen(centre(cell) + Vector2{5.0f, 0.0f}));
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(me->final_target_grid, cell);

    // Beyond: the item follows the pointer as a faded 32 x 32 picture on layer 100, and the drop throws it.
    fresh();
    const Vector2i target = cell + Vector2i{1, 1};
    button(MouseButton::LEFT, true, screen(cell));
    motion(screen(centre(cell) + Vector2{7.0f, 0.0f}));
    ASSERT_TRUE(drags->is_dragging());
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (Value{{"source", "world"}, {"id", 80}}));
    const engine::TextureRect* preview = drags->drag_preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->get_size(), (Vector2{32.0f, 32.0f}));
    EXPECT_FLOAT_EQ(preview->get_modulate().a, 0.8f);
    EXPECT_EQ(drags->drag_layer()->get_layer(), 100);
    const auto* apple = registry()->world_items.at(80).get();
    EXPECT_FLOAT_EQ(apple->get_modulate().a, 0.5f);
    motion(screen(target));
    EXPECT_EQ(preview->get_screen_rect().center(), screen(target));
    button(MouseButton::LEFT, false, screen(target));
    EXPECT_FALSE(drags->is_dragging());
    EXPECT_FLOAT_EQ(apple->get_modulate().a, 1.0f);
    // The release walks nowhere itself: the throw walks into reach of the item, then is sent.
    EXPECT_NE(me->final_target_grid, target);
    ASSERT_TRUE(arrived("move_ground_item", 1));
    // One item, so the whole pile: no quantity.
    EXPECT_EQ(sent("move_ground_item")[0], (Value{{"item_id", 80}, {"x", target.x}, {"y", target.y}}));
    const Vector2i at = me->get_current_grid();
    EXPECT_LE(std::max(std::abs(at.x - cell.x), std::abs(at.y - cell.y)), 1);
}

// The drop's release is the drag's own; the GUI keeps no capture from the press, so the next
// click on a window reaches the window, whether the release came or only a motion without it.
TEST_F(WorldPointer, AfterAGroundItemDragTheNextClickGoesToTheWindow) {
    const Vector2i cell = SPAWN + Vector2i{3, 1};
    show_panel();
    const engine::Gui* gui = engine::Gui::find(tree.get());
    ASSERT_NE(gui, nullptr);
    for (const bool released : {true, false}) {
        SCOPED_TRACE(released ? "released" : "release lost");
        ASSERT_TRUE(item(released ? 82 : 83, cell));
        button(MouseButton::LEFT, true, screen(cell));
        motion(screen(centre(cell) + Vector2{7.0f, 0.0f}));
        ASSERT_TRUE(drags->is_dragging());
        if (released) button(MouseButton::LEFT, false, screen(cell + Vector2i{1, 1}));
        else motion(screen(cell + Vector2i{1, 1}), 0);
        EXPECT_FALSE(drags->is_dragging());
        EXPECT_EQ(gui->get_mouse_capture(), nullptr);
        button(MouseButton::LEFT, true, slot_point(panel->backpack_slot(0)));
        ASSERT_NE(gui->get_mouse_capture(), nullptr);
        EXPECT_TRUE(panel->is_ancestor_of(gui->get_mouse_capture()));
        button(MouseButton::LEFT, false, slot_point(panel->backpack_slot(0)));
        fresh();
    }
}

// A refused request answers in the game log; one a click sent also answers as a toast, once,
// while the answer can still be the click's.
TEST_F(WorldPointer, ARefusedClickIsAToastBesideItsLogLine) {
    tree->add_autoload_new<game::Toast>(std::string(game::Toast::SERVICE_NAME));
    const Vector2i cell = SPAWN + Vector2i{2, 0};
    ASSERT_TRUE(send_update({{"monsters", Value::array({{{"id", 60}, {"monster_id", "wolf"}, {"position", at(cell)}}})}}));
    step();
    int errors = 0;
    ws->error_received.connect([&](const std::string&, const std::string&) { ++errors; });
    auto refuse = [&] {
        const int before = errors;
        return servers[0]->send({{"error", {{"code", "NOT_SUPPORTED"}, {"message", "no"}}}}) &&
               pump_until([&] { return errors > before; });
    };
    auto toasts = [] {
        std::vector<std::string> out;
        const game::Toast* toast = game::Toast::get();
        for (int i = 0; toast && toast->column() && i < toast->column()->get_child_count(); ++i)
            if (auto* text = toast->column()->get_child(i)->get_node_as<engine::Label>("Text"))
                out.push_back(text->get_text());
        return out;
    };
    const std::string refused = engine::tr("SERVER_ERR_NOT_SUPPORTED");
    struct Case {
        const char* what;
        bool clicked;
        double answer_after_s;
        int answers;
        std::vector<std::string> toasts;
    };
    const Case cases[] = {
        {"a click on a monster", true, 0.0, 1, {refused}},
        {"two answers to one click: one toast", true, 0.0, 2, {refused}},
        {"the same request sent by no click", false, 0.0, 1, {}},
        {"the answer after the click's window", true, 5.1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (game::Toast* toast = game::Toast::get())
            while (toast->column()->get_child_count() > 0) toast->column()->remove_child(toast->column()->get_child(0));
        const std::size_t attacks = sent("attack").size();
        if (c.clicked) {
            button(MouseButton::LEFT, true, screen(cell));
            button(MouseButton::LEFT, false, screen(cell));
        } else {
            step();
            ws->send_attack(60, "monster");
        }
        ASSERT_TRUE(pump_until([&] { return sent("attack").size() > attacks; }));
        engine::Clock::advance_seconds(c.answer_after_s);
        const std::size_t lines = hud->game_log.size();
        for (int i = 0; i < c.answers; ++i) ASSERT_TRUE(refuse());
        step();
        EXPECT_EQ(hud->game_log.size(), lines + static_cast<std::size_t>(c.answers));
        EXPECT_EQ(hud->game_log.back(), refused);
        EXPECT_EQ(toasts(), c.toasts);
    }
}

TEST_F(WorldPointer, AnItemKeptForAnotherKeepsItsTintWhileItTravelsAndAfter) {
    const Vector2i kept_cell = SPAWN + Vector2i{3, 1};
    ASSERT_TRUE(send_update({{"items", Value::array({{{"id", 81}, {"item_def_id", "apple"}, {"position", at(kept_cell)},
                                                       {"reserved_for", 999}}})}}));
    const auto* kept = registry()->world_items.at(81).get();
    ASSERT_EQ(kept->get_modulate(), game::WorldItem::RESERVED_TINT);
    button(MouseButton::LEFT, true, screen(kept_cell));
    motion(screen(centre(kept_cell) + Vector2{7.0f, 0.0f}));
    ASSERT_TRUE(drags->is_dragging());
    EXPECT_EQ(kept->get_modulate(), game::WorldItem::RESERVED_TINT.with_alpha(0.5f));
    button(MouseButton::LEFT, false, screen(kept_cell));
    EXPECT_EQ(kept->get_modulate(), game::WorldItem::RESERVED_TINT);
}

TEST_F(WorldPointer, WhatAPressCanDrag) {
    struct Case {
        const char* name;
        std::int32_t id;
        Vector2i anchor;         // offset of the object's cell from `base`
        Vector2i press;          // offset of the pressed cell from `base`
        std::string_view source;  // empty: nothing drags, the release walks
    };
    const Vector2i base = SPAWN + Vector2i{-3, 2};
    std::size_t shoves = 0;
    const Case cases[] = {
        {"an object with move range 0", STONE, {0, 0}, {0, 0}, ""},
        {"a movable object", CRATE, {1, 0}, {1, 0}, "object"},
        {"the banner's top over an empty cell", BANNER, {2, 2}, {2, 0}, "object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        object(c.id, base + c.anchor);
        step();
        ASSERT_FALSE(scene->_top_thing_at(centre(base + c.press)).empty()) << c.name;
        std::string_view seen;
        const auto id = drags->drag_started.connect([&](const game::DragManager::DragData& d) { seen = d.source; });
        const Vector2i cell = base + c.press;
        drag(screen(cell), screen(cell + Vector2i{0, -2}));
        drags->drag_started.disconnect(id);
        EXPECT_EQ(seen, c.source);
        if (c.source.empty()) {
            EXPECT_EQ(me->final_target_grid, (cell + Vector2i{0, -2})) << "a click walks where it let go";
        } else {
            EXPECT_NE(me->final_target_grid, (cell + Vector2i{0, -2})) << "a drop never walks where it let go";
            ASSERT_TRUE(arrived("move_object", ++shoves)) << "the shove is sent once in reach";
        }
    }
    // The banner drop shoves it from its own cell to where the pointer let go.
    ASSERT_EQ(sent("move_object").size(), 2u);
    const Vector2i banner = base + Vector2i{2, 2};
    EXPECT_EQ(sent("move_object")[1], (Value{{"object_id", BANNER}, {"x", banner.x}, {"y", banner.y}, {"z", 0},
                                             {"to_x", base.x + 2}, {"to_y", base.y - 2}}));

    // An item on top of a movable object drags the item; once it is gone, the object.
    fresh();
    const Vector2i crate = base + Vector2i{1, 0};
    ASSERT_TRUE(item(81, crate));
    std::vector<std::string_view> sources;
    drags->drag_started.connect([&](const game::DragManager::DragData& d) { sources.push_back(d.source); });
    drag(screen(crate), screen(crate + Vector2i{0, 1}));
    ASSERT_TRUE(send_update({{"removals", Value::array({{{"id", 81}, {"type", "item"}}})}}));
    step();
    drag(screen(crate), screen(crate + Vector2i{0, 1}));
    EXPECT_EQ(sources, (std::vector<std::string_view>{"world", "object"}));
}

TEST_F(WorldPointer, LooksPlayingDeadAndInterfacePressesNeverWalk) {
    const Vector2i cell = SPAWN + Vector2i{2, 2};
    // Both buttons: one look, then neither release walks.
    button(MouseButton::LEFT, true, screen(cell));
    const auto second = button(MouseButton::RIGHT, true, screen(cell));
    EXPECT_TRUE(second.is_handled());
    EXPECT_TRUE(scene->look_action_triggered);
    EXPECT_TRUE(button(MouseButton::RIGHT, false, screen(cell)).is_handled());
    EXPECT_TRUE(scene->look_action_triggered);
    EXPECT_TRUE(button(MouseButton::LEFT, false, screen(cell)).is_handled());
    EXPECT_FALSE(scene->look_action_triggered);
    EXPECT_EQ(me->final_target_grid, SPAWN);

    // Playing dead: a click does nothing.
    me->set_playing_dead(true);
    drag(screen(cell), screen(cell));
    EXPECT_EQ(me->final_target_grid, SPAWN);
    me->set_playing_dead(false);

    // A press on a HUD window released over the world.
    show_panel();
    button(MouseButton::LEFT, true, panel->get_screen_rect().center());
    EXPECT_FALSE(scene->lmb_started_on_world);
    button(MouseButton::LEFT, false, screen(cell));
    EXPECT_EQ(me->final_target_grid, SPAWN);

    // And a plain click still walks.
    drag(screen(cell), screen(cell));
    EXPECT_EQ(me->final_target_grid, cell);
}

TEST_F(WorldPointer, DropsOnThePanelPickUpAndASplitCarriesTheItemItWasFor) {
    show_panel();
    const Vector2i cell = SPAWN + Vector2i{1, 0};
    ASSERT_TRUE(item(90, cell, 5));
    // Five apples onto a backpack slot: the chooser opens for 5; confirming 2 picks up 2 into that slot.
    drag(screen(cell), slot_point(panel->backpack_slot(3)));
    ASSERT_TRUE(dialog->is_visible());
    EXPECT_EQ(dialog->max_count(), 5);
    EXPECT_EQ(dialog->get_title(), engine::tr("SPLIT_STACK_PICKUP_TITLE"));
    dialog->confirm_with(2);
    ASSERT_TRUE(arrived("pickup_item", 1));
    EXPECT_EQ(sent("pickup_item")[0],
              (Value{{"item_id", 90}, {"to", {{"loc", "inv"}, {"tab", 0}, {"slot", 3}}}, {"quantity", 2}}));

    // Onto an equipment slot: the whole pile at once, no chooser.
    drag(screen(cell), slot_point(panel->equipment_slot(5)));
    EXPECT_FALSE(dialog->is_visible());
    ASSERT_TRUE(arrived("pickup_item", 2));
    EXPECT_EQ(sent("pickup_item")[1], (Value{{"item_id", 90}, {"to", {{"loc", "equip"}, {"tab", 0}, {"slot", 5}}}}));

    // A chooser confirmed after the item went asks nothing; a count beyond the pile is cut to it.
    drag(screen(cell), slot_point(panel->backpack_slot(4)));
    ASSERT_TRUE(dialog->is_visible());
    ASSERT_TRUE(send_update({{"removals", Value::array({{{"id", 90}, {"type", "item"}}})}}));
    dialog->confirm_with(2);
    ASSERT_TRUE(item(91, cell, 3));
    drag(screen(cell), screen(cell + Vector2i{0, 2}));  // a throw of 3 opens it too
    ASSERT_TRUE(dialog->is_visible());
    dialog->confirm_with(40);
    ASSERT_TRUE(arrived("move_ground_item", 1));
    EXPECT_EQ(sent("move_ground_item")[0],
              (Value{{"item_id", 91}, {"x", cell.x}, {"y", cell.y + 2}, {"quantity", 3}}));
    EXPECT_EQ(sent("pickup_item").size(), 2u);
}

TEST_F(WorldPointer, FloatingItemsNeverSplitAndObjectsOverThePanelStay) {
    show_panel();
    const Vector2i cell = SPAWN + Vector2i{-1, 1};
    ASSERT_TRUE(item(95, cell, 4, true));
    drag(screen(cell), screen(cell + Vector2i{-1, 0}));
    EXPECT_FALSE(dialog->is_visible());
    ASSERT_TRUE(arrived("move_ground_item", 1));
    EXPECT_EQ(sent("move_ground_item")[0], (Value{{"item_id", 95}, {"x", cell.x - 1}, {"y", cell.y}}));

    const Vector2i crate = SPAWN + Vector2i{2, -2};
    object(CRATE, crate);
    step();
    drag(screen(crate), slot_point(panel->backpack_slot(0)));
    EXPECT_FALSE(drags->is_dragging());
    settle(8);
    EXPECT_TRUE(sent("move_object").empty());
}

TEST_F(WorldPointer, ADragNeverOutlivesTheWindowItsFocusOrTheScene) {
    const Vector2i cell = SPAWN + Vector2i{2, 0};
    ASSERT_TRUE(item(70, cell));
    std::vector<Value> ended;
    drags->drag_ended.connect([&](const game::DragManager::DragData& data) { ended.push_back(data.to_value()); });
    // Released outside the window: nothing asked.
    button(MouseButton::LEFT, true, screen(cell));
    motion(screen(cell) + Vector2{20.0f, 0.0f});
    ASSERT_TRUE(drags->is_dragging());
    button(MouseButton::LEFT, false, {-40.0f, 100.0f});
    EXPECT_FALSE(drags->is_dragging());
    // A motion that no longer holds the button (its release was lost) ends it as well.
    button(MouseButton::LEFT, true, screen(cell));
    motion(screen(cell) + Vector2{20.0f, 0.0f});
    ASSERT_TRUE(drags->is_dragging());
    motion(screen(cell) + Vector2{30.0f, 0.0f}, 0);
    EXPECT_FALSE(drags->is_dragging());
    // The window losing its focus ends it at the next frame.
    engine::FakeWindowControl window;
    global->set_window(&window);
    button(MouseButton::LEFT, true, screen(cell));
    motion(screen(cell) + Vector2{20.0f, 0.0f});
    ASSERT_TRUE(drags->is_dragging());
    window.simulate_focus(false);
    step();
    EXPECT_FALSE(drags->is_dragging());
    window.simulate_focus(true);
    global->set_window(nullptr);
    button(MouseButton::LEFT, false, screen(cell));
    // The scene leaving the tree ends a drag under way.
    button(MouseButton::LEFT, true, screen(cell));
    motion(screen(cell) + Vector2{20.0f, 0.0f});
    ASSERT_TRUE(drags->is_dragging());
    tree->change_scene_to([] { return std::make_unique<engine::Node>("Elsewhere"); });
    step();
    EXPECT_FALSE(drags->is_dragging());
    EXPECT_EQ(ended, (std::vector<Value>(4, Value{{"source", "world"}, {"id", 70}})));
    settle(8);
    EXPECT_TRUE(sent("move_ground_item").empty());
}

TEST_F(WorldPointer, APushBegunByTheSamePressStandsBackForTheDrag) {
    const Vector2i cell = SPAWN + Vector2i{2, -1};
    ASSERT_TRUE(item(75, cell));
    ASSERT_TRUE(send_update({{"monsters", Value::array({{{"id", 60}, {"monster_id", "wolf"}, {"position", at(cell)},
                                                         {"pushable", true}}})}}));
    step();
    int started = 0;
    drags->drag_started.connect([&](const game::DragManager::DragData&) { ++started; });
    // The press reaches both the monster (a push begins) and the item under it (a drag is armed).
    drag(screen(cell), screen(cell + Vector2i{0, 2}));
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(drags->is_dragging());
    // A later click elsewhere is no push either.
    drag(screen(SPAWN + Vector2i{-2, 0}), screen(SPAWN + Vector2i{-2, 0}));
    settle(8);
    EXPECT_TRUE(sent("push_monster").empty());
}

TEST_F(WorldPointer, ADragIsRefusedWhileOneRunsOrTheOwnCharacterIsDead) {
    EXPECT_TRUE(drags->start_drag_object(CRATE, SPAWN, 0, nullptr));
    EXPECT_FALSE(drags->start_drag_world_item(nullptr, 5, nullptr));
    EXPECT_EQ(drags->drag_data().object_id, CRATE);
    drags->stop_drag();
    me->set_dead(true);
    EXPECT_FALSE(drags->start_drag_object(CRATE, SPAWN, 0, nullptr));
    EXPECT_FALSE(drags->is_dragging());
    me->set_dead(false);
}

}  // namespace
