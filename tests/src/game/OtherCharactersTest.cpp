// Other characters in the game scene against the stand-in server: the push
// gesture on another player (the drag that sends push_player, the click that
// makes it the support target), NPC talk range, and the NPC talk manager's
// greeting rules (in time, for the NPC awaited, still in range).

#include "engine/core/Clock.h"
#include "engine/input/InputEventAction.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/platform/CursorControl.h"
#include "engine/ui/Gui.h"
#include "src/entities/local_player.h"
#include "src/entities/npc_entity.h"
#include "src/entities/npc_interaction.h"
#include "src/entities/remote_player.h"
#include "src/systems/npc_dialog_manager.h"
#include "src/ui/hud/hud.h"
#include "src/ui/overlays/npc_dialog.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;
using engine::Vector2;
using engine::Vector2i;
namespace val = engine::val;

// With z left at its default an entry lies on floor 0, the same floor as player_z 0 in the range
// cases.
Value pos(int x, int y, int z = 0) { return {{"x", x}, {"y", y}, {"z", z}}; }

// Puts the own character into a real game scene with a server the test controls. Tests act in
// three ways: pointer and action events pushed into the tree, messages sent through servers[0],
// and direct writes to the local player. Results are read back from the messages the server
// recorded, the talk dialog and the HUD log.
class OtherCharacters : public testfixture::GameSceneFixture {
protected:
    // The order counts: the spawn comes before enter_scene, and reg and local are read from the
    // scene it returns. An ASSERT here leaves only this function, but gtest skips the test body
    // after a fatal failure in SetUp, so the tests use the three pointers unchecked.
    void SetUp() override {
        GameSceneFixture::SetUp();
        ASSERT_TRUE(spawn());
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        reg = scene->entity_manager();
        local = reg->local_player();
        ASSERT_NE(local, nullptr);
        // Talk range is measured from this cell. Pinning it to the spawn cell makes offsets such
        // as SPAWN_X + 3 in the tests equal to the distance from the player.
        local->authoritative_grid = {SPAWN_X, SPAWN_Y};
    }
    // The screen point of a world point, through the camera.
    Vector2 screen_of(const engine::CanvasItem* item, Vector2 world) const {
        return item->get_canvas_transform().xform(world);
    }
    // Counts over the whole record since the server started listening to this test, which nothing
    // here clears. Counts therefore grow through a test, and later checks expect running totals
    // such as requests + 3.
    std::size_t sent(const std::string& type) const {
        std::size_t n = 0;
        for (const auto& [name, data] : servers[0]->received()) n += name == type;
        return n;
    }
    // Overwrites the result at each match, so the newest message wins. Without a match it returns
    // a default Value, so wait with wait_sent before reading fields from it.
    Value last_sent(const std::string& type) const {
        Value last;
        for (const auto& [name, data] : servers[0]->received())
            if (name == type) last = data;
        return last;
    }
    // The count is the total so far, not the number of new messages: it returns at once if that
    // many have already arrived. To show that nothing was sent, let frames pass with settle and
    // compare sent() exactly.
    bool wait_sent(const std::string& type, std::size_t count) {
        return pump_until([&] { return sent(type) >= count; });
    }
    // Pushes press, motion and release in a row with no frame stepped between them. Both ends go
    // through the canvas transform, so by_world is a length in world pixels whatever the camera
    // does. The release reuses the motion's position, so the gesture ends exactly where it was
    // last measured; a zero by_world is a plain click.
    void drag(game::Entity* who, Vector2 by_world) {
        const Vector2 at = who->get_global_position();
        engine::InputEventMouseButton press(engine::MouseButton::LEFT, true, screen_of(who, at));
        tree->push_input(press);
        engine::InputEventMouseMotion move;
        move.position = screen_of(who, at + by_world);
        tree->push_input(move);
        engine::InputEventMouseButton release(engine::MouseButton::LEFT, false, move.position);
        tree->push_input(release);
    }
    // The registry keeps ownership; the caller gets a plain pointer, or null for an id it does not
    // hold.
    game::NPCEntity* npc(std::int64_t id) const {
        auto it = reg->npcs.find(id);
        return it == reg->npcs.end() ? nullptr : it->second.get();
    }
    // An answer from the server, handled by the client.
    bool answer(const Value& data) {
        int seen = 0;
        // Connected before the send, so the answer cannot slip past unseen. The lambda holds a
        // reference to the local seen, so it has to be disconnected before the return; this
        // happens on failure too, because ok is worked out first. True means that the signal
        // fired, not that the dialog accepted the answer.
        auto c = ws->npc_talk_response.connect([&](const Value&) { ++seen; });
        const bool ok = servers[0]->send({{"npc_talk_response", data}}) && pump_until([&] { return seen > 0; });
        ws->npc_talk_response.disconnect(c);
        return ok;
    }
    // The single topic makes topic_count() 1 and gives choose_topic(0) the id "village" to send.
    // The name key stays the elder's even when npc_id is the merchant's, since the tests identify
    // the speaker by current_npc().
    Value greeting(std::int64_t npc_id, const std::string& key = "NPC_ELDER_GREETING") const {
        return {{"npc_id", npc_id},
                {"name_key", "NPC_NAME_ELDER"},
                {"text_key", key},
                {"params", Value::array()},
                {"has_trade", true},
                {"topics", Value::array({{{"id", "village"}, {"label_key", "NPC_TOPIC_VILLAGE"}}})}};
    }
    // Null when the scene has no talk manager or the manager has no window of this type, hence the
    // dialog() checks before the first greeting has opened one.
    game::NPCDialog* dialog() const {
        auto* talk = scene->npc_dialog_manager();
        return talk ? dynamic_cast<game::NPCDialog*>(talk->npc_dialog()) : nullptr;
    }
    // Compares whole lines, so the caller passes the finished, translated text and not its key.
    std::size_t log_lines(const std::string& text) const {
        auto* hud = dynamic_cast<game::HUD*>(scene->ui_layer()->get_node("HUD"));
        if (!hud) return 0;
        return static_cast<std::size_t>(std::count(hud->game_log.begin(), hud->game_log.end(), text));
    }

    game::GameRoot* scene = nullptr;
    game::EntityManager* reg = nullptr;
    game::LocalPlayer* local = nullptr;
};

// Walks one player through the outcomes of the gesture, judged by what the server received and by
// support_target(). A drag of 12 pixels sends and selects nobody, one of 11.9 sends nothing and
// selects, and a further click clears the selection.
TEST_F(OtherCharacters, ADragOf12PixelsPushesAPlayerOnceAndAShorterOneMakesItTheSupportTarget) {
    ASSERT_TRUE(send_update({{"players", Value::array({{{"id", 30}, {"name", "Bo"}, {"position", pos(SPAWN_X + 1, SPAWN_Y)}}})}}));
    game::RemotePlayer* bo = reg->other_players.at(30).get();
    settle(3);
    ASSERT_TRUE(bo->is_pickable());

    // Records the requested cursor shapes in order instead of showing them, so the test can
    // compare the whole sequence.
    struct Pointer : engine::CursorControl {
        std::vector<engine::CursorShape> shapes;
        void set_cursor_shape(engine::CursorShape shape) override { shapes.push_back(shape); }
    } pointer;
    engine::Gui* gui = engine::Gui::of_tree(tree.get());
    ASSERT_NE(gui, nullptr);
    gui->set_cursor_control(&pointer);
    // Drops anything recorded while the control was being installed, so the list holds just the
    // shapes of the drag.
    pointer.shapes.clear();
    drag(bo, {0.0f, 12.0f});  // south: push code 2
    // The cross while the line shows, the arrow again after the release.
    EXPECT_EQ(pointer.shapes, (std::vector<engine::CursorShape>{engine::CursorShape::CROSS, engine::CursorShape::ARROW}));
    // The recorder is a local of this test, while the Gui belongs to the tree. It is detached here
    // so that no later drag reaches it and no pointer to it is left once the test returns.
    gui->set_cursor_control(nullptr);
    ASSERT_TRUE(wait_sent("push_player", 1));
    EXPECT_EQ(last_sent("push_player"), Value({{"target_player_id", 30}, {"direction", 2}}));
    EXPECT_FALSE(bo->push_gesture().line_visible());
    EXPECT_EQ(scene->support_target(), nullptr);

    drag(bo, {11.9f, 0.0f});  // too short: a click
    // Gives an unwanted push_player time to reach the server. The expected 1 is the message from
    // the first drag.
    settle(10);
    EXPECT_EQ(sent("push_player"), 1u);
    EXPECT_EQ(scene->support_target(), bo);
    EXPECT_TRUE(bo->support_selection_ring() && bo->support_selection_ring()->is_visible());
    drag(bo, {0.0f, 0.0f});  // clicked again: no longer the support target
    EXPECT_EQ(scene->support_target(), nullptr);

    // Not connected: the gesture shows its line but sends nothing.
    ws->disconnect_from_server();
    settle(5);
    // About 28 pixels long, well over the 12 needed, so the closed connection is what keeps the
    // count at 1 and not the length.
    drag(bo, {-20.0f, -20.0f});
    settle(5);
    EXPECT_EQ(sent("push_player"), 1u);
}

// Calls is_in_range directly, with no click and no dialog, so the player's cell and floor can
// simply be written.
TEST_F(OtherCharacters, TalkRangeIsThreeCellsOnOneFloorFromTheConfirmedCellToTheNewestQueuedOne) {
    ASSERT_TRUE(send_update({{"npcs", Value::array({{{"id", 50}, {"npc_id", "elder"}, {"position", pos(SPAWN_X + 3, SPAWN_Y + 3)}}})}}));
    game::NPCEntity* elder = npc(50);
    ASSERT_NE(elder, nullptr);
    struct Case {
        const char* what;
        Vector2i player_cell;
        int player_z;
        bool in_range;
    };
    // The larger of the two axis differences counts. The elder stands at +3,+3: from the spawn
    // cell that is 3 and 3, in range; from one cell further west it is 4 and 3, out. In the last
    // row the difference is just 0 and 1, so the floor alone decides.
    const Case cases[] = {
        {"three cells on both axes", {SPAWN_X, SPAWN_Y}, 0, true},
        {"four on one axis", {SPAWN_X - 1, SPAWN_Y}, 0, false},
        {"beside it on the floor above", {SPAWN_X + 3, SPAWN_Y + 2}, 1, false},
    };
    for (const Case& c : cases) {
        local->authoritative_grid = c.player_cell;
        local->current_z = c.player_z;
        EXPECT_EQ(game::NpcInteraction::is_in_range(elder, local), c.in_range) << c.what;
    }
    // The last case left the player on floor 1, where the checks below would fail for the floor
    // and not for the distance they are about.
    local->current_z = 0;
    // A predicted step does not count: the confirmed cell does.
    local->authoritative_grid = {SPAWN_X, SPAWN_Y};
    // Drawn here, the player would be 8 cells from the elder on the x axis; the confirmed cell is
    // still 3 away, so the answer stays true.
    local->set_position(game::Entity::cell_centre({SPAWN_X - 5, SPAWN_Y}));
    EXPECT_TRUE(game::NpcInteraction::is_in_range(elder, local));
    // Walking away with steps queued: measured at the newest queued cell.
    elder->move_remote(game::Entity::cell_centre({SPAWN_X + 4, SPAWN_Y + 3}), 1000);
    // The queued cell is 4 columns from the player. The cell the elder is leaving is 3 away and
    // would still pass.
    EXPECT_FALSE(game::NpcInteraction::is_in_range(elder, local));
    EXPECT_FALSE(game::NpcInteraction::is_in_range(nullptr, local));
}

// The stages share one scene and build on each other: the request total and the number of log
// lines carry over, and the window opened for B is used up to the end. A new stage has to keep
// these counts in step.
TEST_F(OtherCharacters, AGreetingOpensTheDialogOnlyInTimeForTheNpcAwaitedAndInRange) {
    ASSERT_TRUE(send_update({{"npcs", Value::array({{{"id", 50}, {"npc_id", "elder"}, {"name_key", "NPC_NAME_ELDER"},
                                                      {"position", pos(SPAWN_X + 2, SPAWN_Y)}},
                                                     {{"id", 51}, {"npc_id", "merchant"}, {"position", pos(SPAWN_X - 2, SPAWN_Y)}}})}}));
    game::NPCDialogManager* talk = scene->npc_dialog_manager();
    ASSERT_NE(talk, nullptr);
    game::NPCEntity* a = npc(50);
    game::NPCEntity* b = npc(51);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->npc_name, engine::tr("NPC_NAME_ELDER"));
    EXPECT_EQ(b->npc_name, "Merchant");  // no name key: its kind in title words

    struct Case {
        const char* what;
        std::function<void()> between;  // after asking A, before its answer
        double wait_s;
        bool opens;
    };
    // The two waits bracket a limit of 5 s and leave 0.2 s either way for the frames pumped while
    // messages travel. In the last row the player stands at +6 and A at +2, which is 4 cells, one
    // too many.
    const Case cases[] = {
        {"4.8 s later", [] {}, 4.8, true},
        {"5.2 s later", [] {}, 5.2, false},
        {"cancel key in between", [this] {
             engine::InputEventAction cancel("ui_cancel", true);
             tree->push_input(cancel);
             // The press drops the awaited greeting but stays unhandled, so it is not taken away
             // from other handlers of the key.
             EXPECT_FALSE(cancel.is_handled());
         }, 0.0, false},
        {"walked away in between", [this] { local->authoritative_grid = {SPAWN_X + 6, SPAWN_Y}; }, 0.0, false},
    };
    std::size_t requests = 0;
    for (const Case& c : cases) {
        // A window left open by the row before would make this row count as opened. The check for
        // null is for the first row, when there may be no window yet.
        if (dialog()) dialog()->close();
        local->authoritative_grid = {SPAWN_X, SPAWN_Y};
        talk->open_npc_dialog(a);
        // Waits until the request has arrived before the row's event happens, so that event falls
        // between question and answer.
        ASSERT_TRUE(wait_sent("npc_talk_request", ++requests)) << c.what;
        EXPECT_EQ(val::get_int(last_sent("npc_talk_request"), "npc_id"), 50) << c.what;
        EXPECT_EQ(val::get_string(last_sent("npc_talk_request"), "topic_id"), "") << c.what;
        c.between();
        engine::Clock::advance_seconds(c.wait_s);
        ASSERT_TRUE(answer(greeting(50))) << c.what;
        const bool open = dialog() && dialog()->is_dialog_shown();
        EXPECT_EQ(open, c.opens) << c.what;
        if (open) {
            EXPECT_EQ(dialog()->current_npc(), a);
            EXPECT_EQ(dialog()->shown_text(), engine::tr("NPC_ELDER_GREETING"));
            EXPECT_EQ(dialog()->topic_count(), 1u);
        }
    }
    // The late answer and the cancelled one leave no line; among the four rows only walking away
    // tells the player to come closer.
    EXPECT_EQ(log_lines(engine::tr("NPC_DIALOG_APPROACH_CLOSER")), 1u);  // the one who walked away
    {
        // A warning, not an information line.
        const auto* hud = dynamic_cast<game::HUD*>(scene->ui_layer()->get_node("HUD"));
        ASSERT_NE(hud, nullptr);
        const auto line = std::find(hud->game_log.rbegin(), hud->game_log.rend(), engine::tr("NPC_DIALOG_APPROACH_CLOSER"));
        ASSERT_NE(line, hud->game_log.rend());
        // The kinds run parallel to the log lines, and the reverse iterator is turned into a
        // forward index. With 5 lines and the match in the last one, rend - line is 5 and the
        // index is 4.
        EXPECT_EQ(hud->game_log_kinds.at(static_cast<std::size_t>(hud->game_log.rend() - line) - 1), "warning");
    }

    // A then B before A answers: A's answer is ignored and B's opens the window for B.
    dialog()->close();
    local->authoritative_grid = {SPAWN_X, SPAWN_Y};
    talk->open_npc_dialog(a);
    // Asking B replaces A as the NPC awaited, yet both requests go out, so the total rises by two,
    // from 4 to 6.
    talk->open_npc_dialog(b);
    ASSERT_TRUE(wait_sent("npc_talk_request", requests + 2));
    ASSERT_TRUE(answer(greeting(50)));
    // answer() has already confirmed that the message arrived, so a closed window means it was
    // ignored and not that it is still on its way.
    EXPECT_FALSE(dialog()->is_dialog_shown());
    ASSERT_TRUE(answer(greeting(51, "NPC_MERCHANT_GREETING")));
    EXPECT_TRUE(dialog()->is_dialog_shown());
    EXPECT_EQ(dialog()->current_npc(), b);

    // An answer with an empty text key changes nothing; a topic answer updates the open window.
    ASSERT_TRUE(answer(greeting(51, "")));
    EXPECT_EQ(dialog()->shown_text(), engine::tr("NPC_MERCHANT_GREETING"));
    ASSERT_TRUE(answer(greeting(51, "NPC_MERCHANT_TRADE")));
    EXPECT_EQ(dialog()->shown_text(), engine::tr("NPC_MERCHANT_TRADE"));
    // A key this client does not know is shown as it stands, never as a pattern.
    ASSERT_TRUE(answer(greeting(51, "%s%n{0}")));
    EXPECT_EQ(dialog()->shown_text(), "%s%n{0}");

    // A topic: sent in range, the approach notice four cells away.
    dialog()->choose_topic(0);
    ASSERT_TRUE(wait_sent("npc_talk_request", requests + 3));
    EXPECT_EQ(last_sent("npc_talk_request"), Value({{"npc_id", 51}, {"topic_id", "village"}}));
    // B stands at -2, so the player is now 4 cells away; from the spawn cell it was 2 and the
    // topic was sent.
    local->authoritative_grid = {SPAWN_X + 2, SPAWN_Y};
    dialog()->choose_topic(0);
    settle(10);
    EXPECT_EQ(sent("npc_talk_request"), requests + 3);
    // One line from the row that walked away and one from this refused topic.
    EXPECT_EQ(log_lines(engine::tr("NPC_DIALOG_APPROACH_CLOSER")), 2u);
}

TEST_F(OtherCharacters, ALeftClickOnAnNpcInRangeAsksForItsGreeting) {
    ASSERT_TRUE(send_update({{"npcs", Value::array({{{"id", 52}, {"npc_id", "elder"}, {"position", pos(SPAWN_X + 1, SPAWN_Y)}}})}}));
    game::NPCEntity* elder = npc(52);
    ASSERT_NE(elder, nullptr);
    settle(3);
    ASSERT_TRUE(elder->is_pickable());
    engine::InputEventMouseButton press(engine::MouseButton::LEFT, true, screen_of(elder, elder->get_global_position()));
    // Only the press is pushed: the request goes out without waiting for the release.
    tree->push_input(press);
    ASSERT_TRUE(wait_sent("npc_talk_request", 1));
    EXPECT_EQ(val::get_int(last_sent("npc_talk_request"), "npc_id"), 52);
    EXPECT_EQ(val::get_string(last_sent("npc_talk_request"), "topic_id"), "");
    // No answer has been sent, so the elder is still the NPC awaited.
    EXPECT_EQ(scene->npc_dialog_manager()->pending_npc(), elder);
}

}  // namespace
