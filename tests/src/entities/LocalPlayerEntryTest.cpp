// What the scene's managers do to the own character: set-up, the busy freeze,
// relocations, map changes and play-dead, each with what it keeps and drops; the
// block reasons of control; the level and the own light.

#include <functional>

#include "src/entities/movement_speed.h"
#include "src/map/tile_light.h"
#include "tests/support/fixtures/local_player_fixture.h"

namespace {

using engine::Value;
using engine::Vector2i;

// Counts the position_changed signals and keeps the cell of the last one, so a test can check both
// that a move was announced and that nothing was said. The entry points are called directly on me,
// and their effects are read from its fields straight afterwards.
class LocalPlayerEntry : public testfixture::LocalPlayerFixture {
protected:
    void SetUp() override {
        LocalPlayerFixture::SetUp();
        if (HasFatalFailure()) return;
        keys(false);
        me->position_changed.connect([this](Vector2i cell, int) {
            ++moved;
            last_cell = cell;
        });
    }
    // A step in flight with everything the entry points may keep or drop.
    void busy_character() {
        fresh();
        // An answer would settle the step and empty pending_moves before the entry point is
        // called. With silence the record is still there to be kept or dropped.
        moves->set_answer(Answer::SILENCE);
        me->_on_move_intent("E");
        ASSERT_TRUE(await_sent(1));
        // Each of these gets a value that is not empty, so finding it empty later means that the
        // entry point dropped it.
        me->movement_path = {{12, 12}, {13, 12}};
        me->path_steps = {"E", "E"};
        me->buffered_input = "S";
        me->_pending_turn_dir = "N";
        me->_collision_probe_latch = "blocked|E|11|12";
        me->_movement_feedback_latch = "ap|E|11|12";
        // Cleared last, so that signals from fresh() and from the step itself are not counted for
        // the entry point.
        moved = 0;
    }
    int moved = 0;
    Vector2i last_cell;
};

TEST_F(LocalPlayerEntry, EachEntryPointKeepsAndDropsItsOwnPart) {
    // One entry point and what is left after it. Each keeps_ flag says whether the matching field
    // is still filled.
    struct Row {
        const char* name;
        std::function<void()> enter;
        bool keeps_records, keeps_path, keeps_buffer, keeps_held, keeps_turn, keeps_probe_latch, keeps_feedback_latch;
        int position_changes;
        Vector2i stands_on;  // the predicted cell afterwards
    };
    // The freeze lets the step in flight go on, so the character stays predicted one cell east of
    // SPAWN. The other three drop the step: a relocation and a map change put the character on the
    // cell they are given, while play-dead takes it back to SPAWN, since the step east was never
    // confirmed. Only the map change also drops the feedback latch, and it announces no position
    // change although the cell is a new one.
    const Row rows[] = {
        {"busy freeze", [&] { me->set_busy_frozen(true); },  //
         true, false, false, false, true, false, true, 0, SPAWN + Vector2i{1, 0}},
        {"relocation", [&] { me->prepare_authoritative_mobility(SPAWN + Vector2i{3, 0}); },  //
         false, false, false, true, false, false, true, 1, SPAWN + Vector2i{3, 0}},
        {"map change", [&] { me->reset_for_map_change({3, 3}, 0); },  //
         false, false, false, false, false, false, false, 0, {3, 3}},
        {"play-dead begins", [&] { me->set_playing_dead(true); },  //
         false, false, false, false, false, false, true, 1, SPAWN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        busy_character();
        if (HasFatalFailure()) return;
        // Read after the step was sent, so this is the number the next step would carry.
        const std::int64_t seq = me->next_seq;
        row.enter();
        EXPECT_EQ(!me->pending_moves.empty(), row.keeps_records);
        EXPECT_EQ(!me->path_steps.empty(), row.keeps_path);
        EXPECT_EQ(!me->buffered_input.empty(), row.keeps_buffer);
        EXPECT_EQ(!me->current_direction.empty(), row.keeps_held);
        EXPECT_EQ(!me->_pending_turn_dir.empty(), row.keeps_turn);
        EXPECT_EQ(!me->_collision_probe_latch.empty(), row.keeps_probe_latch);
        EXPECT_EQ(!me->_movement_feedback_latch.empty(), row.keeps_feedback_latch);
        EXPECT_EQ(moved, row.position_changes);
        EXPECT_EQ(me->predicted_grid, row.stands_on);
        EXPECT_EQ(me->next_seq, seq) << "numbering never restarts but at set-up";
        // Without its record a step may not go on being shown: the picture must stand at the
        // centre of the cell at once. The freeze is left out because its step is still under way.
        if (!row.keeps_records) {
            EXPECT_FALSE(me->is_animating);
            EXPECT_EQ(me->get_position(), centre(row.stands_on));
        }
        // Both states are lifted whichever row ran, as either would make the character refuse the
        // step that the next row begins with.
        me->set_busy_frozen(false);
        me->set_playing_dead(false);
    }
    // After a map change the next step carries the next number.
    fresh();
    const std::int64_t seq = me->next_seq;
    me->_on_move_intent("S");
    ASSERT_TRUE(await_sent(1));
    EXPECT_EQ(move(0)["seq"], seq);
    // If the numbering had begun again at 1, the comparison above would still hold, so the number
    // must also be shown to be past 1.
    EXPECT_GT(seq, 1);
}

TEST_F(LocalPlayerEntry, ARelocationOntoItsOwnCellSaysNothingAndPlayDeadEndingChangesNothing) {
    fresh();
    moved = 0;
    // The character already stands on SPAWN, so there is no change to announce.
    me->prepare_authoritative_mobility(SPAWN);
    EXPECT_EQ(moved, 0);
    me->prepare_authoritative_mobility(SPAWN + Vector2i{2, 0});
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(last_cell, (SPAWN + Vector2i{2, 0}));
    me->set_playing_dead(true);
    // Beginning to play dead announces the position even with no step in flight, unlike a
    // relocation onto the same cell.
    EXPECT_EQ(moved, 2);
    me->_on_move_intent("E");
    EXPECT_TRUE(me->pending_moves.empty()) << "a character playing dead does not walk";
    me->set_playing_dead(false);
    EXPECT_EQ(moved, 2);
}

TEST_F(LocalPlayerEntry, ControlReturnsOnlyWhenEveryBlockerHasLetGo) {
    fresh();
    me->set_input_block("pause", true);
    // The freeze comes and goes while the pause block stands. A single on-off switch would give
    // control back here.
    me->set_busy_frozen(true);
    me->set_busy_frozen(false);
    EXPECT_FALSE(me->input_enabled()) << "unfreezing lifts only the busy block";
    me->_on_move_intent("E");
    EXPECT_TRUE(me->pending_moves.empty());
    // This is a further block of its own: it is set before the pause is lifted and holds control
    // back after it.
    me->set_input_enabled(false);
    me->set_input_block("pause", false);
    EXPECT_FALSE(me->input_enabled());
    me->set_input_enabled(true);
    EXPECT_TRUE(me->input_enabled());
    me->_on_move_intent("E");
    // The same call added no record while blocked, which shows that the blocks were what stopped
    // it.
    EXPECT_EQ(me->pending_moves.size(), 1u);

    // Through the world: a trade or the own stall freezes, their end frees.
    me->_on_move_intent("");
    // The step asked above is answered with an update of its own, which may come first: wait for the state.
    ASSERT_TRUE(send({{"trade_opened", {{"partner_id", 21}}}, {"aoi_update", {{"players", Value::array()}}}}));
    EXPECT_TRUE(pump_until([&] { return me->has_input_block("busy"); }));
    ASSERT_TRUE(send({{"trade_closed", Value::object()}, {"aoi_update", {{"players", Value::array()}}}}));
    // Waits for control itself and not just for the busy block to go, so no other reason may be
    // left either.
    EXPECT_TRUE(pump_until([&] { return me->input_enabled(); }));
}

TEST_F(LocalPlayerEntry, SetUpTakesLevelFacingAndTimingAndStartsNumberingAtOne) {
    // This character is in no scene tree, so what it learns comes from the data handed to
    // setup_player.
    game::LocalPlayer plain;
    // Any number other than 1 will do, so that the restart can be seen.
    plain.next_seq = 40;
    // A move duration of 0 counts as not given, and the step time is taken from level 1 instead:
    // 450 ms.
    plain.setup_player({{"id", 7}, {"level", 1}, {"move_duration_ms", 0}, {"facing", "left"}});
    EXPECT_EQ(plain.next_seq, 1);
    EXPECT_EQ(plain.facing(), "left");
    EXPECT_EQ(plain.step_duration_cardinal_ms, 450) << "learned from the level";
    // This data has no level, and the level still reads 1 afterwards. It gives both a duration and
    // speed points, and the expected step time is worked out from the 300 points.
    plain.setup_player({{"id", 7}, {"move_duration_ms", 320}, {"movement_speed", 300}});
    EXPECT_EQ(plain.level, 1);
    EXPECT_EQ(plain.speed_points, 300.0);
    EXPECT_EQ(plain.get_step_duration_ms(false, {0, 0}), game::MovementSpeed::step_duration_ms_for_points(300, false));

    // The level follows the own statistics, not anyone else's.
    ws->player_stats_updated.emit(8, {{"level", 30}});
    // The statistics were those of id 8, while the own character is id 7.
    EXPECT_NE(me->level, 30);
    ws->player_stats_updated.emit(7, {{"level", 30}});
    EXPECT_EQ(me->level, 30);
}

TEST_F(LocalPlayerEntry, AGhostGameMasterIsDrawnHalfSeeThrough) {
    ws->gm_ghost_changed.emit(true);
    EXPECT_FLOAT_EQ(me->get_modulate().a, game::LocalPlayer::GHOST_OPACITY);
    ws->gm_ghost_changed.emit(false);
    EXPECT_FLOAT_EQ(me->get_modulate().a, 1.0f);
}

TEST_F(LocalPlayerEntry, TheOwnLightIsSetForItsFloorOnceAndFollowsTheDay) {
    auto* light = me->add_new<game::TileLight>("PointLight");
    me->current_z = 2;
    me->update_light_energy(2.0);
    EXPECT_EQ(light->floor(), 2);
    // The energy is 0.3 of the value passed in: 2.0 gives 0.6, and 0.5 gives 0.15 below.
    EXPECT_DOUBLE_EQ(light->energy(), 0.6);
    me->update_light_energy(0.5);
    EXPECT_DOUBLE_EQ(light->energy(), 0.15);
    me->current_z = 3;
    // The value is the same as before, but the call is still needed: it is what brings the new
    // floor to the light.
    me->update_light_energy(0.5);
    EXPECT_EQ(light->floor(), 3);
}

}  // namespace
