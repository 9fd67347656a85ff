// The own character's predicted steps against the stand-in world through the real
// socket: numbering, the dispatch gate, confirmations and corrections, the
// roll-back, walls and probes, pushes and snaps, action points.

#include <functional>

#include "engine/i18n/TranslationServer.h"
#include "src/stores/collision_service.h"
#include "src/ui/hud/hud.h"
#include "tests/support/fixtures/local_player_fixture.h"

namespace {

using engine::Value;
using engine::Vector2;
using engine::Vector2i;

// Drives predicted steps by calling the character's intent handler directly, then checks what was
// sent, what is still pending and which cell the character holds. An intent puts a numbered record
// in pending_moves and, toward an open cell, starts the animation at once; the world's answer, or
// an entry handed in through own(), later confirms the records or corrects the cell. A test picks
// how the world answers before it steps, because the answer otherwise follows by itself. The
// scenario and snap loops call fresh() before each case, so counts such as sent() begin again.
class LocalPlayerSteps : public testfixture::LocalPlayerFixture {
protected:
    void SetUp() override {
        LocalPlayerFixture::SetUp();
        // A fatal assertion in the base SetUp leaves that function only, so the test must stop
        // here itself before it touches a character that may not have been set up.
        if (HasFatalFailure()) return;
        keys(false);  // intents come from the test itself
    }
    // One step east, then the key let go: one record in flight.
    void one_step(const char* direction = "E") {
        me->_on_move_intent(direction);
        // The empty intent is the key release. Without it the key counts as held, and the end of
        // the step would send another one, as the scenarios with three records rely on.
        me->_on_move_intent("");
    }
    int lines = 0;
    std::vector<std::string> shown;
    // Replaces the feedback sender, so message keys are collected here before any translation. The
    // counters are members because the stored lambda runs long after this method has returned.
    void count_lines() {
        lines = 0;
        shown.clear();
        me->_movement_feedback_sender = [this](const std::string& key) {
            ++lines;
            shown.push_back(key);
        };
    }
};

TEST_F(LocalPlayerSteps, PredictionScenarios) {
    const Vector2i east = SPAWN + Vector2i{1, 0};
    struct Scenario {
        const char* name;
        // The body returns void because ASSERT_ macros expand to a plain return; they end the
        // scenario's lambda but not the test around it.
        std::function<void()> run;
    };
    const Scenario scenarios[] = {
        {"the first step is seq 1; numbering goes on after a map change",
         [&] {
             one_step();
             ASSERT_TRUE(await_sent(1));
             EXPECT_EQ(move(0), (Value{{"direction", "E"}, {"seq", 1}}));
             EXPECT_EQ(me->predicted_grid, east);
             EXPECT_TRUE(me->is_animating);
             ASSERT_TRUE(await_answers(1));
             EXPECT_TRUE(me->pending_moves.empty());
             EXPECT_EQ(me->authoritative_grid, east);
             EXPECT_EQ(me->footsteps_played, 1);
             me->reset_for_map_change({3, 3}, 0);
             moves->place(7, 3, 3, 0);
             one_step("S");
             ASSERT_TRUE(await_sent(2));
             // Index 1 is the second move sent. Its seq is 2, not 1, so the map change drops the
             // old position but leaves the counter running.
             EXPECT_EQ(move(1)["seq"], 2);
         }},
        {"0.79 is not buffered, 0.8 with one record is; with two records nothing is",
         [&] {
             // With no answer the first record stays pending, which fixes the number of records
             // while the progress is set by hand on either side of the 0.8 threshold.
             moves->set_answer(Answer::SILENCE);
             one_step();
             ASSERT_TRUE(await_sent(1));
             me->animation_progress = 0.79;
             EXPECT_FALSE(me->_gate_dispatch("S"));
             EXPECT_TRUE(me->buffered_input.empty());
             me->animation_progress = 0.8;
             // True here means the direction was kept for later, not sent: it sits in
             // buffered_input until the running step ends.
             EXPECT_TRUE(me->_gate_dispatch("S"));
             EXPECT_EQ(me->buffered_input, "S");
             frames(8);  // the step ends: the buffer goes out though the first is unanswered
             ASSERT_TRUE(await_sent(2));
             EXPECT_EQ(move(1)["direction"], "S");
             ASSERT_EQ(me->pending_moves.size(), 2u);
             me->animation_progress = 0.9;
             // Progress 0.9 is past the threshold, so the refusal comes from the two unanswered
             // records alone.
             EXPECT_FALSE(me->_gate_dispatch("E"));
             EXPECT_TRUE(me->buffered_input.empty());
         }},
        {"records 2, 3, 4 and seq 3 answered where 3 leads: two popped, a footstep, 4 waits",
         [&] {
             moves->set_answer(Answer::SILENCE);
             me->_on_move_intent("E");  // held: each step's end sends the next
             ASSERT_TRUE(pump_until([&] {
                 step(DT);
                 return sent() >= 3;
             }));
             me->_on_move_intent("");
             ASSERT_EQ(me->pending_moves.size(), 3u);
             // Copied rather than referenced, since the answer below removes this record from
             // pending_moves.
             const game::PendingMove second = me->pending_moves[1];
             // One answer covers each record up to its seq. With three records in flight,
             // confirming the second pops the first as well, and the cell matches its to_grid, so
             // the third stays valid and goes on waiting. The two popped records give a single
             // footstep.
             ASSERT_TRUE(own({{"last_processed_seq", second.seq}, {"position", at(second.to_grid)}}));
             ASSERT_EQ(me->pending_moves.size(), 1u);
             EXPECT_EQ(me->pending_moves.front().seq, second.seq + 1);
             EXPECT_EQ(me->footsteps_played, 1);
             EXPECT_FALSE(me->is_reconciling);
         }},
        {"the same answered elsewhere: a correction, and 4 is dropped too",
         [&] {
             moves->set_answer(Answer::SILENCE);
             me->_on_move_intent("E");
             ASSERT_TRUE(pump_until([&] {
                 step(DT);
                 return sent() >= 3;
             }));
             me->_on_move_intent("");
             const game::PendingMove second = me->pending_moves[1];
             // The second record predicted two cells east, but the server says one cell south. The
             // third step was planned from a cell the character never reached, so it is dropped
             // along with the two answered ones.
             ASSERT_TRUE(own({{"last_processed_seq", second.seq}, {"position", at(SPAWN + Vector2i{0, 1})}}));
             EXPECT_TRUE(me->pending_moves.empty());
             EXPECT_EQ(me->predicted_grid, (SPAWN + Vector2i{0, 1}));
             EXPECT_EQ(me->footsteps_played, 0);
             // Twelve frames are 187.5 ms, longer than the 150 ms of a correction glide, so the
             // position is final by then.
             frames(12);
             EXPECT_EQ(me->get_position(), (centre(SPAWN + Vector2i{0, 1})));
         }},
        {"a correction of 79 px glides for 150 ms",
         [&] {
             moves->set_answer(Answer::SILENCE);
             one_step();
             ASSERT_TRUE(await_sent(1));
             // The step's own animation is stopped so that the position set next is the one the
             // correction measures its distance from.
             me->is_animating = false;
             me->set_position(centre(SPAWN) + Vector2{79.0f, 0.0f});
             // The answer names the starting cell for a step that predicted one cell east, which
             // makes it a correction. The distance that decides between glide and snap is from the
             // shown position, 79 px here, not from the predicted cell.
             ASSERT_TRUE(own({{"last_processed_seq", me->pending_moves.front().seq}, {"position", at(SPAWN)}}));
             EXPECT_TRUE(me->is_reconciling);
             EXPECT_EQ(me->current_move_duration_ms, 150);
             // A frame is 1/64 s, or 15.625 ms: nine make 140.6 ms, still inside the glide, and
             // the tenth reaches 156.25 ms and ends it.
             frames(9);  // 140.6 ms
             EXPECT_TRUE(me->is_animating);
             frames(1);
             EXPECT_FALSE(me->is_animating);
             EXPECT_EQ(me->get_position(), centre(SPAWN));
         }},
        {"one of 80 px snaps",
         [&] {
             moves->set_answer(Answer::SILENCE);
             one_step();
             ASSERT_TRUE(await_sent(1));
             me->is_animating = false;
             me->set_position(centre(SPAWN) + Vector2{80.0f, 0.0f});
             ASSERT_TRUE(own({{"last_processed_seq", me->pending_moves.front().seq}, {"position", at(SPAWN)}}));
             EXPECT_FALSE(me->is_animating);
             EXPECT_EQ(me->get_position(), centre(SPAWN));
         }},
        {"exactly 2.0 s unanswered waits; the next frame rolls back",
         [&] {
             moves->set_answer(Answer::SILENCE);
             const int timeouts = logged("move_timeout");
             one_step();
             ASSERT_TRUE(await_sent(1));
             // 128 frames of 1/64 s add up to 2.0 s without rounding, so the check can sit right
             // on the limit: reaching it still waits, and frame 129 passes it.
             frames(128);
             EXPECT_EQ(me->pending_moves.size(), 1u);
             frames(1);
             EXPECT_TRUE(me->pending_moves.empty());
             EXPECT_EQ(me->predicted_grid, SPAWN);
             EXPECT_EQ(me->get_position(), centre(SPAWN));
             EXPECT_EQ(logged("move_timeout"), timeouts + 1);
         }},
        {"a late answer for a rolled-back step only moves the server's cell",
         [&] {
             moves->set_answer(Answer::LATE);
             one_step();
             ASSERT_TRUE(await_sent(1));
             frames(129);
             ASSERT_TRUE(me->pending_moves.empty());
             // The held-back answer is for a record that no longer exists. It updates
             // authoritative_grid, but with nothing to pop there is no footstep and the shown
             // position stays at the spawn.
             const auto late = moves->take_late();
             ASSERT_EQ(late.size(), 1u);
             ASSERT_TRUE(send(late[0]));
             EXPECT_EQ(me->authoritative_grid, east);
             EXPECT_EQ(me->footsteps_played, 0);
             EXPECT_EQ(me->get_position(), centre(SPAWN));
         }},
        {"a key held into a wall: one probe and one line; again after a release; follow keeps the latch",
         [&] {
             game::CollisionService::get()->set_blocked(east.x, east.y, 0);
             moves->set_answer(Answer::REFUSE);
             count_lines();
             for (int round = 1; round <= 2; ++round) {
                 // The intent is repeated every frame as a held key would do. The first one sends
                 // the probe; the pending record and then the latch hold back the others, so the
                 // second loop, after the refusal, adds neither a packet nor a line.
                 for (int i = 0; i < 20; ++i) {
                     me->_on_move_intent("E");
                     step(DT);
                 }
                 // Answers are counted across both rounds, so the second round waits for the
                 // second one. That it comes at all shows that the release ending round one
                 // cleared the latch.
                 ASSERT_TRUE(await_answers(round));
                 for (int i = 0; i < 5; ++i) {
                     me->_on_move_intent("E");
                     step(DT);
                 }
                 EXPECT_EQ(sent(), static_cast<std::size_t>(round));
                 EXPECT_EQ(lines, round);
                 EXPECT_EQ(me->get_position(), centre(SPAWN));
                 // Set before the release, because the release looks at the owner: while
                 // following, it leaves the latch in place, and the direct probe call below is
                 // turned down.
                 if (round == 2) me->navigation_owner = "follow";
                 me->_on_move_intent("");
             }
             EXPECT_EQ(shown, (std::vector<std::string>{"ERROR_BLOCKED_MOVEMENT", "ERROR_BLOCKED_MOVEMENT"}));
             EXPECT_FALSE(me->_collision_probe_latch.empty());
             EXPECT_FALSE(me->_send_collision_probe("E", SPAWN, east, false, true));
             game::CollisionService::get()->remove_blocked(east.x, east.y, 0);
         }},
        {"an accepted probe is shown only after its answer and charged then",
         [&] {
             game::CollisionService::get()->set_blocked(east.x, east.y, 0);
             int charged = 0;
             // The consumer is replaced by a counter to show when the cost is taken: zero while
             // the probe is unanswered, one point once it is accepted. An ordinary step, unlike
             // this one, animates as soon as it is sent.
             me->_movement_ap_consumer = [&](int cost) { charged += cost; };
             one_step();
             EXPECT_FALSE(me->is_animating);
             EXPECT_EQ(charged, 0);
             ASSERT_TRUE(await_answers(1));
             EXPECT_TRUE(me->is_animating);
             EXPECT_EQ(me->target_grid, east);
             EXPECT_EQ(charged, 1);
             game::CollisionService::get()->remove_blocked(east.x, east.y, 0);
         }},
        {"a probe the socket did not take leaves nothing behind and is tried again",
         [&] {
             game::CollisionService::get()->set_blocked(east.x, east.y, 0);
             int offered = 0;
             // The comma expression counts the attempt and then reports failure. A refused send
             // must undo everything: a latch left set would block the second try, and a used seq
             // would leave a gap in the numbering.
             me->_movement_packet_sender = [&](const std::string&, std::int64_t) { return ++offered, false; };
             const std::int64_t seq = me->next_seq;
             me->_on_move_intent("E");
             EXPECT_TRUE(me->pending_moves.empty());
             EXPECT_TRUE(me->_collision_probe_latch.empty());
             EXPECT_EQ(me->next_seq, seq);
             me->_on_move_intent("E");
             EXPECT_EQ(offered, 2);
             me->_on_move_intent("");
             game::CollisionService::get()->remove_blocked(east.x, east.y, 0);
         }},
        {"a probe nobody answers is dropped after 2 s, without the blocked line",
         [&] {
             game::CollisionService::get()->set_blocked(east.x, east.y, 0);
             moves->set_answer(Answer::SILENCE);
             count_lines();
             // Probes time out under a log event of their own, and the limit is the same as for
             // steps. No answer is not a refusal, so the player is not told that the way is
             // blocked.
             const int timeouts = logged("move_probe_timeout");
             one_step();
             ASSERT_TRUE(await_sent(1));
             frames(128);
             EXPECT_EQ(me->pending_moves.size(), 1u);
             frames(1);
             EXPECT_TRUE(me->pending_moves.empty());
             EXPECT_EQ(logged("move_probe_timeout"), timeouts + 1);
             EXPECT_EQ(lines, 0);
             game::CollisionService::get()->remove_blocked(east.x, east.y, 0);
         }},
        {"a duration without a position only times later steps, whatever seq it carries",
         [&] {
             moves->set_answer(Answer::SILENCE);
             one_step();
             ASSERT_TRUE(await_sent(1));
             // The entry carries the pending step's seq but no position, so it confirms nothing
             // and the record stays.
             ASSERT_TRUE(own({{"last_processed_seq", me->pending_moves.front().seq}, {"move_duration_ms", 333}}));
             EXPECT_EQ(me->pending_moves.size(), 1u);
             EXPECT_EQ(me->step_duration_cardinal_ms, 333);
             // A diagonal step takes the cardinal time multiplied by the square root of two: 333 x
             // 1.4142 is 470.9, rounded to 471.
             EXPECT_EQ(me->get_step_duration_ms(true, east), 471);
             ASSERT_TRUE(own({{"move_duration_ms", 99999}}));
             EXPECT_EQ(me->step_duration_cardinal_ms, 10000) << "bounded";
         }},
        {"unaffordable: nothing sent, one line per failure key; without a HUD all is free",
         [&] {
             count_lines();
             me->_movement_ap_checker = [](int) { return false; };
             // Three tries east give one line and the try south a second, with the same text key.
             // The repeat filter therefore goes by more than the text: a new direction is a new
             // failure.
             for (int i = 0; i < 3; ++i) me->_on_move_intent("E");
             me->_on_move_intent("S");
             EXPECT_TRUE(me->pending_moves.empty());
             EXPECT_EQ(shown, (std::vector<std::string>{"ERROR_NOT_ENOUGH_AP", "ERROR_NOT_ENOUGH_AP"}));
             // The checker has to be cleared first, since it would go on refusing whatever the HUD
             // says. Only then does removing the HUD show that a step needs no points without one.
             me->_movement_ap_checker = nullptr;
             me->_on_move_intent("");
             scene->get_node("UI/HUD")->free();
             one_step();
             EXPECT_EQ(me->pending_moves.size(), 1u);
         }},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        fresh();
        scenario.run();
        // Needed because a failed ASSERT_ has left just the lambda; without this the loop would
        // run on into the next scenario.
        if (HasFatalFailure()) return;
    }
}

TEST_F(LocalPlayerSteps, CorrectionsAreSummedUpOnceAMinuteAtTheNextOne) {
    fresh();
    moves->set_answer(Answer::SILENCE);
    // Steps east and has the server place the character one cell further south instead, so each
    // call is exactly one correction. The twenty frames, 312.5 ms, let the glide finish before the
    // next step.
    const auto corrected = [&](Vector2i server) {
        const std::size_t before = sent();
        one_step();
        ASSERT_TRUE(await_sent(before + 1));
        ASSERT_TRUE(own({{"last_processed_seq", me->pending_moves.back().seq}, {"position", at(server)}}));
        frames(20);
    };
    corrected(SPAWN + Vector2i{0, 1});
    corrected(SPAWN + Vector2i{0, 2});
    // 240 frames of 0.25 s make the 60 seconds of the window.
    frames(240, 0.25);  // a minute in frames short enough for the pings to be answered between them
    EXPECT_EQ(logged("move_reconcile_summary"), 0) << "nothing at the end of a quiet window";
    corrected(SPAWN + Vector2i{0, 3});
    // The count is 3: two corrections from before the quiet minute and the one that triggers the
    // summary. The fourth falls into the new window and is not reported yet.
    EXPECT_EQ(logged("move_reconcile_summary count=3 seconds=60"), 1);
    corrected(SPAWN + Vector2i{0, 4});
    EXPECT_EQ(logged("move_reconcile_summary"), 1) << "a new window opened with the summary";
}

TEST_F(LocalPlayerSteps, AnAuthoritativeDiagonalCellIsAPushAndEverythingElseSnaps) {
    int started = 0;
    me->move_started.connect([&](Vector2i, int) { ++started; });
    fresh();
    const Vector2i diagonal = SPAWN + Vector2i{1, 1};
    // An authoritative entry for a neighbouring cell with a duration is animated over the server's
    // own 300 ms, not the 150 ms of a correction, and is_reconciling stays false.
    ASSERT_TRUE(own({{"position", at(diagonal)}, {"position_authoritative", true}, {"move_duration_ms", 300}}));
    EXPECT_TRUE(me->is_animating);
    EXPECT_FALSE(me->is_reconciling);
    EXPECT_EQ(me->current_move_duration_ms, 300);
    EXPECT_EQ(me->authoritative_grid, diagonal);
    EXPECT_EQ(me->facing(), "right");
    EXPECT_EQ(started, 0) << "a push is not a step of the player's";

    struct Snap {
        const char* name;
        Value entry;
        bool cursor;
    };
    const Value two_away = at(SPAWN + Vector2i{2, 0});
    // Each row breaks one condition of the push above, and any one of them is enough to turn the
    // animation into a snap.
    const Snap snaps[] = {
        {"two cells away", {{"position", two_away}, {"move_duration_ms", 300}}, false},
        {"a teleport", {{"position", at(SPAWN + Vector2i{1, 0})}, {"move_duration_ms", 300}, {"teleport", true}}, false},
        {"another floor", {{"position", at(SPAWN + Vector2i{1, 0}, 1)}, {"move_duration_ms", 300}}, false},
        {"the flying cursor", {{"position", at(SPAWN + Vector2i{1, 0})}, {"move_duration_ms", 300}}, true},
        {"no duration", {{"position", at(SPAWN + Vector2i{1, 0})}}, false},
    };
    for (const Snap& snap : snaps) {
        SCOPED_TRACE(snap.name);
        fresh();
        me->_gm_teleport_active = snap.cursor;
        Value entry = snap.entry;
        entry["position_authoritative"] = true;
        ASSERT_TRUE(own(entry));
        EXPECT_FALSE(me->is_animating);
        EXPECT_EQ(me->get_position(), centre(me->authoritative_grid));
        EXPECT_EQ(me->predicted_grid, me->authoritative_grid);
        // Guards against an empty pass: if the entry had been ignored, the character would stand
        // still on the spawn and satisfy the checks above.
        EXPECT_NE(me->authoritative_grid, SPAWN);
    }
    EXPECT_EQ(started, 0);
}

}  // namespace


// A step the world refuses and one the points do not cover reach the HUD's log as
// sentences in the player's language, never as their keys.
TEST_F(LocalPlayerSteps, StepFailuresReadInThePlayersLanguage) {
    auto* hud = dynamic_cast<game::HUD*>(scene->get_node("UI/HUD"));
    ASSERT_NE(hud, nullptr);
    const Vector2i east = SPAWN + Vector2i{1, 0};
    game::CollisionService::get()->set_blocked(east.x, east.y, 0);
    moves->set_answer(Answer::REFUSE);
    struct Want {
        const char* locale;
        const char* blocked;
        const char* no_points;
    };
    const Want wants[] = {{"pl", "Nie można tam przejść.", "Za mało punktów akcji."},
                          {"en", "You cannot go that way.", "Not enough action points."}};
    int round = 0;
    for (const Want& want : wants) {
        engine::TranslationServer::get().set_locale(want.locale);
        // Twenty frames of the held key send one probe, and its refusal writes the blocked line.
        // The release further down clears the latch, so the next language can probe the same wall
        // again.
        for (int i = 0; i < 20; ++i) {
            me->_on_move_intent("E");
            step(DT);
        }
        ASSERT_TRUE(await_answers(++round));
        frames(2);
        me->_on_move_intent("");
        ASSERT_FALSE(hud->game_log.empty());
        EXPECT_EQ(hud->game_log.back(), want.blocked) << want.locale;

        me->_movement_ap_checker = [](int) { return false; };
        // The direction differs between the rounds so that the filter on repeated failures cannot
        // swallow the second message. Both cells are away from the wall, which leaves the points
        // as the reason for the refusal.
        me->_on_move_intent(round == 1 ? "S" : "N");
        me->_on_move_intent("");
        // Back to the default check, or the next round's probe would be turned down for its cost
        // and never reach the world.
        me->_movement_ap_checker = nullptr;
        EXPECT_EQ(hud->game_log.back(), want.no_points) << want.locale;
    }
    // The locale and the blocked cell live in shared services, not in the character, so both are
    // put back for the tests that follow.
    engine::TranslationServer::get().set_locale("en");
    game::CollisionService::get()->remove_blocked(east.x, east.y, 0);
}
