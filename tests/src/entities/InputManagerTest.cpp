// Held movement keys through InputManager to the own character: directions, focus,
// turns in place, gaits, a game master's flying and the path overlay's switch.

#include "engine/io/ProjectSettings.h"
#include "engine/ui/Gui.h"
#include "engine/ui/LineEdit.h"
#include "src/world/path_overlay.h"
#include "tests/support/fixtures/local_player_fixture.h"

namespace {

using engine::Value;
using engine::Vector2i;

// Every intent the player's input manager emits goes into three lists, while sent_of counts what
// reached the server. A test can so tell what the keys asked for from what was really sent. The
// frames counted in these tests last 1/64 s each, so 25 of them make 391 ms.
class InputIntents : public testfixture::LocalPlayerFixture {
protected:
    void SetUp() override {
        LocalPlayerFixture::SetUp();
        // A fatal assertion leaves only the base SetUp, not this one, so the failure has to be
        // asked for before me is used.
        if (HasFatalFailure()) return;
        fresh();
        game::InputManager* input = me->input_manager();
        input->move_intent.connect([this](const std::string& d) { moved.push_back(d); });
        input->turn_intent.connect([this](const std::string& d) { turned.push_back(d); });
        input->gait_intent.connect([this](const std::string& g) { gaits.push_back(g); });
    }
    static void press(const char* action) { engine::Input::get().action_press(action); }
    static void let_go(const char* action) { engine::Input::get().action_release(action); }
    // The count keeps growing through a test, so a test that repeats a scene takes a baseline
    // first and compares with that.
    std::size_t sent_of(const std::string& name) const { return servers[0]->count(name); }
    // This passes on n or more messages. Where one too many would matter, the tests let things
    // settle and then compare the exact count.
    bool await_count(const std::string& name, std::size_t n) {
        return pump_until([&] { return sent_of(name) >= n; });
    }
    void clear() {
        moved.clear();
        turned.clear();
        gaits.clear();
    }
    std::vector<std::string> moved, turned, gaits;
};

TEST_F(InputIntents, HeldKeysBecomeOneDirectionAndFocusInATextFieldStopsThem) {
    struct Case {
        std::vector<const char*> held;
        const char* direction;
    };
    const Case cases[] = {
        {{"move_up", "move_left"}, "NW"},
        {{"move_up_left", "move_right"}, "NW"},  // the diagonal actions come first
        {{"move_down_right"}, "SE"},
        {{"move_right"}, "E"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // Keys stay held in the shared Input until released, so without this the keys of one case
        // would mix into the next.
        engine::Input::get().release_all();
        for (const char* action : c.held) press(action);
        clear();
        step(DT);
        // One step gives exactly one move intent, also in the case with no keys: a frame without
        // input is reported, not skipped.
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved.back(), c.direction);
        EXPECT_EQ(gaits, std::vector<std::string>{"walk"});
    }
    engine::Input::get().release_all();
    // 40 frames are 625 ms, time for a step begun by the cases above to end before the moves are
    // counted.
    frames(40);
    auto* field = scene->get_node("UI")->add_new<engine::LineEdit>();
    ASSERT_NE(engine::Gui::of_tree(tree.get()), nullptr);
    field->grab_focus();
    press("move_right");
    press("sprint");
    clear();
    const std::size_t before = moves->moves().size();
    frames(3);
    // With the focus in the field the intents still come every frame, but empty and at a walk,
    // although move_right and sprint are both held.
    EXPECT_EQ(moved, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(gaits, (std::vector<std::string>{"walk", "walk", "walk"}));
    settle(4);
    EXPECT_EQ(moves->moves().size(), before) << "no step while typing";
}

TEST_F(InputIntents, AKeyWalksAndRunsOnStepAfterStep) {
    press("move_right");
    // The condition itself steps the game, so the character walks on while the answers of the
    // server are being awaited.
    ASSERT_TRUE(pump_until([&] {
        step(DT);
        return moves->moves().size() >= 3;
    }));
    engine::Input::get().release_all();
    // Letting go does not cut a step short. Both the shown step and the unanswered records must be
    // gone before the confirmed cell can be compared with the number of moves.
    ASSERT_TRUE(pump_until([&] {
        step(DT);
        return !me->is_animating && me->pending_moves.empty();
    }));
    // Each move sent is one cell to the east: three moves end at SPAWN + (3, 0), and a fourth sent
    // before the release only shifts both sides.
    EXPECT_EQ(me->authoritative_grid, (SPAWN + Vector2i{static_cast<int>(moves->moves().size()), 0}));
    EXPECT_EQ(me->get_position(), centre(me->authoritative_grid));
    EXPECT_EQ(me->facing(), "right");
}

TEST_F(InputIntents, ATurnDuringAStepWaitsForItsEndAndIsForgottenWhenLetGo) {
    // The first pass holds the turn keys until the step has ended and expects one turn; the second
    // lets go while the step still runs and expects none.
    for (const bool held_to_the_end : {true, false}) {
        SCOPED_TRACE(held_to_the_end);
        fresh();
        const std::size_t turns = sent_of("turn");
        press("move_right");
        step(DT);
        ASSERT_TRUE(me->is_animating);
        // Only move_down may be left held, or the two keys together would give SE instead of S.
        let_go("move_right");
        press("turn_in_place");
        press("move_down");
        frames(5);
        EXPECT_EQ(me->_pending_turn_dir, "S");
        // Only six frames, about 94 ms, have passed since the step began, so the release falls
        // within it.
        if (!held_to_the_end) engine::Input::get().release_all();
        frames(30);
        settle(6);
        EXPECT_EQ(sent_of("turn"), turns + (held_to_the_end ? 1 : 0));
        if (held_to_the_end) {
            EXPECT_EQ(servers[0]->last("turn"), (Value{{"direction", "S"}}));
        }
        // The one move is the step to the east that was begun before the turn keys were pressed.
        EXPECT_EQ(moves->moves().size() - base_moves, 1u) << "turning does not walk";
        engine::Input::get().release_all();
        frames(2);
    }
    // Standing: one turn at once and none on later frames; none when already facing that way.
    fresh();
    const std::size_t turns = sent_of("turn");
    press("turn_in_place");
    press("move_right");
    frames(5);
    settle(4);
    EXPECT_EQ(sent_of("turn"), turns + 1);
    EXPECT_FALSE(me->is_animating);
}

TEST_F(InputIntents, SprintWaitsForEnergyThenTriesFiveTimesFourHundredMillisecondsApart) {
    me->energy = 1;
    press("sprint");
    // 30 frames are 469 ms, longer than the 400 ms between tries, so it is the energy of 1 and not
    // the interval that holds the request back.
    frames(30);
    settle(4);
    EXPECT_EQ(sent_of("use_skill"), 0u);
    me->energy = 2;
    step(DT);
    ASSERT_TRUE(await_count("use_skill", 1));
    const Value first = *servers[0]->last("use_skill");
    EXPECT_EQ(first["skill_id"], "sprint");
    EXPECT_EQ(first["target_id"], 0);
    frames(25);  // 391 ms: not yet
    settle(4);
    EXPECT_EQ(sent_of("use_skill"), 1u);
    // The tries fall at about 0, 400, 800, 1200 and 1600 ms. A sixth would be due near 2000 ms,
    // well within these 3.5 s, so a count of five shows the limit and not a lack of time.
    frames(200);  // 3 s more: five tries in all
    settle(4);
    EXPECT_EQ(sent_of("use_skill"), 5u);
    // Running now: letting go asks for sprint again, to switch it off; sneak asks for sneak.
    me->step_kind = "run";
    engine::Input::get().release_all();
    // All five tries are used up, yet a sixth request goes out: a change of the wanted gait starts
    // the counting afresh.
    step(DT);
    ASSERT_TRUE(await_count("use_skill", 6));
    EXPECT_EQ((*servers[0]->last("use_skill"))["skill_id"], "sprint");
    press("sneak");
    step(DT);
    ASSERT_TRUE(await_count("use_skill", 7));
    EXPECT_EQ((*servers[0]->last("use_skill"))["skill_id"], "sneak");
    me->step_kind = "slowwalk";  // the server's conditions settle it
    // 625 ms is more than one interval, so a wish still open would be asked again. The gait now
    // matches the held key, and the count stays at seven.
    frames(40);
    settle(4);
    EXPECT_EQ(sent_of("use_skill"), 7u);
}

TEST_F(InputIntents, AGameMasterFliesByTeleportTurnFirstThenEveryFiftyMilliseconds) {
    global->is_gm = true;
    // The turn comes first only because the character does not yet face right, so the starting
    // facing is checked.
    ASSERT_EQ(me->facing(), "down");
    press("turn_in_place");
    press("move_right");
    step(DT);
    ASSERT_TRUE(await_count("turn", 1));
    EXPECT_EQ(sent_of("gm_command"), 0u);
    // With the step that sent the turn this makes 19 frames, 297 ms, just short of the 300 ms
    // wait.
    frames(18);  // 281 ms
    settle(4);
    EXPECT_EQ(sent_of("gm_command"), 0u);
    frames(2);  // past 300 ms
    ASSERT_TRUE(await_count("gm_command", 1));
    Value first = *servers[0]->last("gm_command");
    EXPECT_EQ(first["command"], "teleport");
    EXPECT_EQ(first["x"], SPAWN_X + 1);
    EXPECT_EQ(first["y"], SPAWN_Y);
    frames(3);  // 47 ms: one frame past the interval at most
    frames(1);
    ASSERT_TRUE(await_count("gm_command", 2));
    // This also rules out a third teleport, which await_count would let pass: its x would be
    // SPAWN_X + 3.
    EXPECT_EQ((*servers[0]->last("gm_command"))["x"], SPAWN_X + 2) << "the cursor runs ahead of the answers";
    me->gm_change_floor(1);
    ASSERT_TRUE(await_count("gm_command", 3));
    const Value up = *servers[0]->last("gm_command");
    // A change of floor starts from the cell the flight has reached, not from the last one
    // confirmed, so x stays two cells past the spawn.
    EXPECT_EQ(up["x"], SPAWN_X + 2);
    EXPECT_EQ(up["z"], 1);
    EXPECT_EQ(moves->moves().size(), base_moves) << "flying never walks";
}

TEST_F(InputIntents, ThePathPreviewSettingEmptiesTheOverlayWhileThePathStays) {
    game::PathOverlay* overlay = me->path_overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->get_z_index(), game::PathOverlay::DRAW_ORDER);
    me->movement_path = {{11, 12}, {12, 12}};
    me->update_path_visualization();
    EXPECT_EQ(overlay->path_points().size(), 2u);
    // Saving the setting acts at once, with no step or redraw call between. The path itself is
    // kept, which is why switching the setting on again brings both points back.
    global->save_general_setting("show_path_preview", false);
    EXPECT_TRUE(overlay->path_points().empty());
    EXPECT_EQ(me->movement_path.size(), 2u);
    global->save_general_setting("show_path_preview", true);
    EXPECT_EQ(overlay->path_points().size(), 2u);
    step(DT);
    EXPECT_EQ(overlay->get_global_position(), (engine::Vector2{0.0f, 0.0f})) << "drawn in world coordinates";
    // Entries that are not a pair are left out and the rest keep their order: "x" is no array and
    // [3] has one number, so two of the four remain.
    overlay->update_path(Value::array({Value::array({1, 2}), "x", Value::array({3}), Value::array({4, 5})}));
    EXPECT_EQ(overlay->path_points(), (std::vector<Vector2i>{{1, 2}, {4, 5}}));
}

}  // namespace
