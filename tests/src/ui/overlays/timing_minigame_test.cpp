// The timing minigame in the real game scene: the server's messages through the
// stand-in world's socket, strikes read back as "minigame_hit", and the card's
// rounds, pips, result hold and exit on the manual clock.

#include <cmath>

#include "engine/input/InputEventKey.h"
#include "engine/input/InputMap.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/LineEdit.h"
#include "src/stores/effects_db.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"
#include "src/ui/overlays/timing_minigame.h"
#include "src/ui/overlays/timing_track.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;
using game::TimingMinigame;

// One simulated frame in seconds. run() and the timeout loop advance the card in this unit, so the
// positions checked below can be off by up to one frame's travel, 1/60 of a pass at one pass a
// second.
constexpr double FRAME = 1.0 / 60.0;

// Puts the card of the real HUD under test. Some tests drive it through serve(), which goes over
// the socket, and others call start_session(), apply_update() and close_session() directly, where
// only the card's own rules matter. Game time moves only as far as a test steps it.
class MinigameScene : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        tree->add_autoload_new<game::EffectsDB>("EffectsDB");
        // A failed ASSERT here also keeps the test body from running, so the tests use hud and
        // game without checking them for null.
        ASSERT_TRUE(spawn());
        ASSERT_NE(enter_scene(false), nullptr);
        hud = dynamic_cast<game::HUD*>(tree->get_first_node_in_group("hud"));
        ASSERT_NE(hud, nullptr);
        game = hud->get_node_as<TimingMinigame>("TimingMinigame");
        ASSERT_NE(game, nullptr);
        settle();
    }
    void TearDown() override {
        // The input map is shared by the whole process, and TheKeycapFollowsTheBinding erases and
        // replaces the strike binding. Without this reload, later tests that press V would depend
        // on the order the tests run in.
        engine::InputMap::get().load_defaults();
        GameSceneFixture::TearDown();
    }
    // One server message, handled once `done` holds.
    bool serve(const std::string& kind, const Value& data, const std::function<bool()>& done) {
        // When the send fails, the condition is never pumped for and the result is false at once.
        return servers[0]->send({{kind, data}}) && pump_until(done);
    }
    // A full key stroke, down and up, so that the next call is a new press and not a held key. The
    // echo flag marks only the down event, as in a key's automatic repeat.
    void press(bool echo = false) {
        engine::InputEventKey key(engine::Key::V, true);
        key.physical_keycode = engine::Key::V;
        key.echo = echo;
        tree->push_input(key);
        engine::InputEventKey up(engine::Key::V, false);
        up.physical_keycode = engine::Key::V;
        tree->push_input(up);
    }
    void run(double seconds) {
        // Adding 1/60 over and over can end a hair below the wanted time, and the 1e-9 keeps that
        // from costing an extra frame. Times that are no whole number of frames round up: 0.36 s
        // is 21.6 frames, so 22 are run, about 0.367 s.
        for (double t = 0.0; t < seconds - 1e-9; t += FRAME) step(FRAME);
    }
    [[nodiscard]] int lit_pips() const {
        int lit = 0;
        for (int i = 0; i < game->pips()->get_child_count(); ++i)
            lit += game->pips()->get_child(i)->get_meta("lit").get<bool>();
        return lit;
    }

    game::HUD* hud = nullptr;
    TimingMinigame* game = nullptr;
};

TEST_F(MinigameScene, AStrikeGoesToTheServerOnceAndItsAnswersDriveTheCard) {
    EXPECT_FALSE(game->is_visible());
    EXPECT_EQ(game->get_z_index(), TimingMinigame::DRAW_ORDER);
    EXPECT_EQ(game->get_mouse_filter(), engine::Control::MouseFilter::IGNORE);
    ASSERT_TRUE(serve("minigame_started",
                      {{"session_id", 41}, {"action_id", 2}, {"round", 1}, {"required_hits", 3},
                       {"target_start", 0.4}, {"target_width", 0.2}, {"travel_ms", 1000}, {"timeout_ms", 0}},
                      [&] { return game->is_active(); }));
    EXPECT_TRUE(game->is_visible());
    EXPECT_EQ(game->get_title(), "Chop tree") << "the action's name";
    EXPECT_FALSE(game->get_icon_glyph().empty()) << "the action's glyph";
    EXPECT_EQ(game->progress_text(), "0 / 3");
    EXPECT_EQ(game->pips()->get_child_count(), 3);
    EXPECT_EQ(game->keycap_text(), "V") << "the default binding";
    run(0.5);
    // At 1000 ms a pass, half a second puts the marker in the middle, inside the target from 0.4
    // to 0.6. The tolerance is a little over one frame of movement, 0.0167.
    EXPECT_NEAR(game->get_marker_position(), 0.5, 0.02);
    EXPECT_TRUE(game->is_marker_in_target());

    press();
    press();  // before the server answers: nothing more goes out
    ASSERT_TRUE(pump_until([&] { return servers[0]->count("minigame_hit") > 0; }));
    // The wait above ends at the first strike, so a second one could still be on its way. Settling
    // gives it time to show up before the count is taken.
    settle();
    EXPECT_EQ(servers[0]->count("minigame_hit"), 1u);
    const Value hit = *servers[0]->last("minigame_hit");
    EXPECT_EQ(hit["session_id"], 41);
    EXPECT_EQ(hit["round"], 1);
    EXPECT_NEAR(hit["marker_position"].get<double>(), game->get_marker_position(), 1e-9);
    EXPECT_TRUE(game->is_waiting_for_server());

    ASSERT_TRUE(serve("minigame_update", {{"session_id", 41}, {"round", 2}, {"hits", 1}, {"hit", true}},
                      [&] { return game->get_current_round() == 2; }));
    EXPECT_FALSE(game->is_waiting_for_server()) << "the update unlocks striking";
    // An exact comparison, possible because it comes before the next run(): the new pass has not
    // moved yet, and the flash below still has its full strength.
    EXPECT_EQ(game->get_marker_position(), 0.0) << "and restarts the pass";
    EXPECT_EQ(game->feedback_text(), "Hit!");
    EXPECT_FLOAT_EQ(game->track()->feedback_strength(), 1.0f);
    EXPECT_EQ(lit_pips(), 1);
    EXPECT_EQ(game->progress_text(), "1 / 3");
    run(0.5);
    // At that rate the flash is used up after about 0.22 s. Half a second would take it to -1.25,
    // so the exact zero also shows that it stops at the bottom.
    EXPECT_EQ(game->track()->feedback_strength(), 0.0f) << "the flash fades at 4.5 a second";
    EXPECT_EQ(game->feedback_text(), "") << "the text is gone after 0.24 + 0.18 s";

    // The server ends it with success: the result holds 0.34 s, then the 0.12 s exit hides the card.
    ASSERT_TRUE(serve("minigame_closed", {{"session_id", 41}, {"result", "completed"}, {"hits", 3}},
                      [&] { return game->is_closing(); }));
    EXPECT_EQ(game->feedback_text(), "Done!");
    // The closing message brings its own hit count. The last update had reported one hit, yet all
    // three pips light up.
    EXPECT_EQ(lit_pips(), 3);
    // Hold and exit take 0.46 s together. After 0.4 s the card is in its exit, and after 0.6 s it
    // is past it.
    run(0.4);
    EXPECT_TRUE(game->is_visible()) << "still holding or leaving";
    run(0.2);
    EXPECT_FALSE(game->is_visible());
    EXPECT_EQ(game->get_session_id(), 0);
}

// A start message and the state the card must show after it. A row sends only some of the fields,
// so its expected values also depend on the rows before it.
struct RoundCase {
    const char* name;
    Value start;
    double target_start, target_width, travel_seconds;
    int pips;
    const char* progress;
};

TEST_F(MinigameScene, RoundDataIsClampedAndKeptFromMessageToMessage) {
    // The order of the rows matters. A start of 0.95 with a width of 0.16 would pass the end, so
    // it moves to 1 - 0.16 = 0.84, and the later rows, which send neither, still expect 0.84 and
    // 0.16. The 0.2 s floor for a pass carries over in the same way until the last row meets the
    // 60 s ceiling. The required hits do not carry over: a row without them is back at 4. Twelve
    // hits show 8 pips, while the text still says 12.
    const std::vector<RoundCase> cases = {
        {"width 0", {{"target_width", 0}}, 0.35, 0.02, 1.0, 4, "0 / 4"},
        {"start past the end", {{"target_start", 0.95}, {"target_width", 0.16}}, 0.84, 0.16, 1.0, 4, "0 / 4"},
        {"a fast pass", {{"travel_ms", 50}}, 0.84, 0.16, 0.2, 4, "0 / 4"},
        {"twelve required", {{"required_hits", 12}}, 0.84, 0.16, 0.2, 8, "0 / 12"},
        {"none required", {{"required_hits", 0}, {"hits", -3}}, 0.84, 0.16, 0.2, 1, "0 / 1"},
        {"a pass of days", {{"travel_ms", 86400000}}, 0.84, 0.16, 60.0, 4, "0 / 4"},
    };
    std::int64_t session = 100;
    for (const RoundCase& c : cases) {
        Value start = c.start;
        // A new session number for each row, so that every message starts a session of its own.
        start["session_id"] = ++session;
        game->start_session(start);
        EXPECT_DOUBLE_EQ(game->target_start(), c.target_start) << c.name;
        EXPECT_DOUBLE_EQ(game->target_width(), c.target_width) << c.name;
        EXPECT_DOUBLE_EQ(game->travel_seconds(), c.travel_seconds) << c.name;
        EXPECT_EQ(game->pips()->get_child_count(), c.pips) << c.name;
        EXPECT_EQ(game->progress_text(), c.progress) << c.name;
    }
    game->start_session({{"session_id", 0}, {"required_hits", 2}});
    // The ignored message also asked for two hits. The card still holds the number of the table's
    // last row.
    EXPECT_EQ(game->get_session_id(), session) << "a start without a session is ignored";
    game->apply_update({{"session_id", 999}, {"hits", 3}});
    EXPECT_EQ(game->get_displayed_hits(), 0) << "an update for another session is ignored";
}

TEST_F(MinigameScene, ARoundsTimeoutStopsTheMarkerAndWaitsForTheServer) {
    game->start_session({{"session_id", 7}, {"travel_ms", 1000}, {"timeout_ms", 1500}, {"target_start", 0.35}});
    double last = 0.0;
    // The position is read before each step, so after the loop it is the one from before the frame
    // in which the timeout struck. The limit of 120 frames, two seconds, ends the loop if the
    // timeout never comes.
    for (int frame = 0; frame < 120 && !game->is_waiting_for_server(); ++frame) {
        last = game->get_marker_position();
        step(FRAME);
    }
    ASSERT_TRUE(game->is_waiting_for_server());
    EXPECT_EQ(game->get_marker_position(), last) << "it stays where the last frame left it";
    // The marker reaches 1 after one second and turns back, so at 1.5 s it is at 2 - 1.5 = 0.5.
    // The lower bound leaves room for one more frame, which would put it at about 0.483.
    EXPECT_GT(last, 0.48);
    EXPECT_LE(last, 0.5 + 1e-9) << "on its way back, at the middle at most";
    press();
    settle();
    EXPECT_EQ(servers[0]->count("minigame_hit"), 0u) << "nothing is sent after the timeout";
}

TEST_F(MinigameScene, StrikesAreRefusedWhenTheKeyBelongsElsewhere) {
    // All hits already in: a full bar, no marker, no strike.
    game->start_session({{"session_id", 8}, {"hits", 4}, {"required_hits", 4}});
    EXPECT_FALSE(game->is_active());
    EXPECT_FALSE(game->track()->state().marker_visible);
    EXPECT_DOUBLE_EQ(game->track()->state().completed_ratio, 1.0);
    press();

    game->start_session({{"session_id", 9}, {"timeout_ms", 0}});
    // This press and the next two each meet one obstacle: the repeat flag, a focused text field, a
    // hotkey being rebound. Focus and listening are undone after their press, so one refusal
    // cannot hide another. The count of zero below covers them all, the press on the full bar
    // included.
    press(true);  // a held key's repeat
    auto* field = hud->add_new<engine::LineEdit>("Typing");
    field->grab_focus();
    press();
    field->release_focus();
    hud->hotbar()._hotkey_listening_action = "action_slot_1";
    press();
    hud->hotbar()._hotkey_listening_action.clear();
    settle();
    EXPECT_EQ(servers[0]->count("minigame_hit"), 0u);
    EXPECT_TRUE(game->is_active());

    // A strike nobody takes ends the session at once, without the result hold.
    game->set_strike_sender([](std::int64_t, std::int64_t, double) {});
    press();
    EXPECT_TRUE(game->is_waiting_for_server()) << "a replacement sender counts as sent";
    // The strike before left the card waiting, and a waiting card takes no other, so the closed
    // socket needs a fresh session.
    game->start_session({{"session_id", 10}, {"timeout_ms", 0}});
    // Without a replacement sender the strike goes over the socket again.
    game->set_strike_sender(nullptr);
    ws->disconnect_from_server();
    press();
    EXPECT_TRUE(game->is_closing()) << "the closed socket refused the strike";
    EXPECT_EQ(game->feedback_text(), "Cancelled");
    // Nine frames, 0.15 s, cover the 0.12 s exit but not the 0.34 s hold, so the card could not be
    // hidden yet if the hold had been applied.
    run(0.15);
    EXPECT_FALSE(game->is_visible());
}

TEST_F(MinigameScene, LosingTheConnectionCancelsTheSession) {
    game->start_session({{"session_id", 11}});
    bool cancelled = false;
    std::string result;
    // Heard after the card's own listener, before the scene goes back to the login screen.
    ws->connection_lost.connect([&] {
        cancelled = game->is_closing();
        result = game->feedback_text();
    });
    servers[0]->drop_socket();
    // Only the copies made in the callback are read from here on, because the card goes away with
    // the scene.
    ASSERT_TRUE(pump_until([&] { return cancelled; }));
    EXPECT_EQ(result, "Cancelled");
}

TEST_F(MinigameScene, ANewStartDuringTheExitKeepsTheCard) {
    game->start_session({{"session_id", 20}});
    game->close_session({{"session_id", 20}, {"result", "completed"}});
    // Past the 0.34 s hold and into the exit, which would hide the card at 0.46 s. The half second
    // run after the new start goes well beyond that moment, so an exit left running would show.
    run(0.36);
    game->start_session({{"session_id", 21}});
    run(0.5);
    EXPECT_TRUE(game->is_visible());
    EXPECT_EQ(game->get_session_id(), 21);
    EXPECT_TRUE(game->is_active());
    EXPECT_EQ(game->feedback_text(), "");
    game->close_session({{"session_id", 20}});
    EXPECT_TRUE(game->is_active()) << "a close for the old session is ignored";
}

TEST_F(MinigameScene, TheKeycapFollowsTheBinding) {
    auto& map = engine::InputMap::get();
    map.action_erase_events(TimingMinigame::INPUT_ACTION);
    // The signal makes the card read the binding again, so it is emitted after each change of the
    // map.
    global->hotkeys_changed.emit();
    EXPECT_EQ(game->keycap_text(), "F") << "without a binding";
    engine::InputEventKey g(engine::Key::G, true);
    g.physical_keycode = engine::Key::G;
    map.action_add_event(TimingMinigame::INPUT_ACTION, g);
    global->hotkeys_changed.emit();
    EXPECT_EQ(game->keycap_text(), "G");
}

}  // namespace
