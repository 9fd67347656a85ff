// The event markers on a tree without a map: which waves show and how, the running
// event's hiding of finished waves, the staff-only rule, the map they follow, and the
// mouse placing into the plan with its refusals.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventAction.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/ui/Label.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/ui/overlays/gm_event_ghosts.h"
#include "src/ui/toast.h"
#include "tests/src/ui/toast_kit.h"
#include "tests/support/fixtures/temp_user_folder.h"

namespace {

using engine::Color;
using engine::Value;
using game::GMEventGhosts;
using game::GMEventPlan;

// Each test hands a prepared plan to the ghosts node and then changes the focus, the event state,
// the player's map or the mouse input. The plan is shared, so what the node places can be read
// back from it, and edits made by the test reach the node. Markers are built from the plan and
// filtered by staff right, map, running event and focus. SetUp leaves set_plan() to the tests,
// because some alter the plan first.
class GhostsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testfixture::open_user_folder("gm_event_ghosts");
        testfixture::load_packaged_translations().set_locale("en");
        global = tree.add_autoload_new<game::Global>("Global");
        tree.add_autoload_new<game::Toast>(std::string(game::Toast::SERVICE_NAME));
        global->is_gm = true;
        // Map 4 is also the map given to place() below, so the player starts on the plan's own
        // map.
        global->selected_player_data = {{"map_id", 4}};
        ghosts = tree.get_root()->add_new<GMEventGhosts>();
        tree.step(0.0);
        // Wave w gets w + 1 wolves in row w, at columns 0 to w. That makes 1 + 2 + 3 = 6 markers,
        // and wave 1 stands on cells (0, 1) and (1, 1).
        for (int w = 0; w < 3; ++w) {
            plan->add_wave();
            for (int i = 0; i <= w; ++i) ASSERT_TRUE(plan->place(w, "wolf", {i, w, 0}, 4));
        }
    }
    void TearDown() override { testfixture::close_user_folder(dir); }

    // Per shown marker: its wave and its opacity.
    std::vector<std::pair<int, float>> shown() const {
        std::vector<std::pair<int, float>> out;
        // Markers come in plan order, wave by wave, which the expected lists rely on.
        for (int i = 0; i < ghosts->marker_count(); ++i)
            out.emplace_back(ghosts->marker(i)->wave(), ghosts->marker(i)->get_modulate().a);
        return out;
    }
    static std::vector<std::string> toasts() { return testkit::toast_texts(); }
    // Events go straight to the node's handler and not through the tree. With no map present, the
    // position is used as a world position.
    void click(engine::MouseButton button, engine::Vector2 at) {
        for (bool pressed : {true, false}) {
            engine::InputEventMouseButton event(button, pressed, at);
            ghosts->_unhandled_input(event);
            EXPECT_TRUE(event.is_handled()) << "press and release are both taken";
        }
    }

    std::filesystem::path dir;
    engine::SceneTree tree;
    game::Global* global = nullptr;
    GMEventGhosts* ghosts = nullptr;
    // Shared with the node after set_plan(), not handed over.
    std::shared_ptr<GMEventPlan> plan = std::make_shared<GMEventPlan>();
};

TEST(GhostColours, WavesCycleThroughSixColoursAndCellsFloor) {
    EXPECT_EQ(GMEventGhosts::wave_color(6), GMEventGhosts::wave_color(0)) << "a seventh wave";
    // A plain remainder would give -1 here, so negative waves have to be wrapped: -1 becomes 5.
    EXPECT_EQ(GMEventGhosts::wave_color(-1), GMEventGhosts::wave_color(5));
    EXPECT_EQ(GMEventGhosts::wave_color(2), (Color{1.0f, 0.7f, 0.28f}));
    // Cells are 32 units wide and rounded down, not towards zero: -1 / 32 lands in cell -1, and
    // -33 / 32 in cell -2. The 3 passed to cell_at() comes back as the third coordinate.
    const std::pair<engine::Vector2, game::GMEventCell> cells[] = {
        {{-1.0f, 0.0f}, {-1, 0, 3}}, {{0.0f, 31.9f}, {0, 0, 3}}, {{32.0f, -32.0f}, {1, -1, 3}}, {{-33.0f, 64.5f}, {-2, 2, 3}}};
    for (const auto& [world, cell] : cells) EXPECT_EQ(GMEventGhosts::cell_at(world, 3), cell) << world.x << "," << world.y;
    const auto ring = game::GMEventMarker::ring();
    // The ring has 16 steps and a repeated end point, so point 4 is a quarter turn on. The
    // half-width is 13 and the half-height 15.
    EXPECT_NEAR(ring[0].x, 13.0f, 1e-4f);
    EXPECT_NEAR(ring[4].y, 15.0f, 1e-4f);
    EXPECT_NEAR(ring[16].x, ring[0].x, 1e-4f) << "closed";
}

TEST_F(GhostsTest, FocusAndShowAllDecideWhichWavesShowAndHowBright) {
    ghosts->set_plan(plan);
    using Shown = std::vector<std::pair<int, float>>;
    const float dim = GMEventGhosts::DIM_ALPHA;
    struct Case {
        int focus;
        bool show_all;
        Shown want;
    };
    // A focused wave dims the others, or hides them when show_all is off. With no focus (-1) there
    // is nothing to filter by, so everything shows at full strength whatever show_all says.
    const Case cases[] = {
        {-1, true, {{0, 1.0f}, {1, 1.0f}, {1, 1.0f}, {2, 1.0f}, {2, 1.0f}, {2, 1.0f}}},
        {2, true, {{0, dim}, {1, dim}, {1, dim}, {2, 1.0f}, {2, 1.0f}, {2, 1.0f}}},
        {2, false, {{2, 1.0f}, {2, 1.0f}, {2, 1.0f}}},
        {-1, false, {{0, 1.0f}, {1, 1.0f}, {1, 1.0f}, {2, 1.0f}, {2, 1.0f}, {2, 1.0f}}},
    };
    for (const Case& k : cases) {
        ghosts->set_focus_wave(k.focus);
        ghosts->set_show_all(k.show_all);
        EXPECT_EQ(shown(), k.want) << "focus " << k.focus << " show_all " << k.show_all;
    }
    const game::GMEventMarker* first = ghosts->marker(0);
    // Cell (0, 0) covers 0 to 32 on both axes, so its centre is at 16.
    EXPECT_EQ(first->get_position(), (engine::Vector2{16.0f, 16.0f})) << "the cell's centre";
    EXPECT_EQ(first->get_z_index(), 0);
}

TEST_F(GhostsTest, ARunningEventHidesTheWavesAlreadyFought) {
    ghosts->set_plan(plan);
    struct Case {
        const char* phase;
        int wave;
        int first;
        int markers;
    };
    // Waves in the message count from 1, those in the plan from 0. In a countdown to wave 3 that
    // wave is still ahead, so the first shown is 2 with its 3 markers; once the fight starts it is
    // 3, and none are left. An empty or ended phase hides nothing.
    const Case cases[] = {
        {"countdown", 1, 0, 6}, {"fight", 1, 1, 5}, {"countdown", 3, 2, 3}, {"fight", 3, 3, 0}, {"", 3, 0, 6}, {"end", 2, 0, 6},
    };
    for (const Case& k : cases) {
        ghosts->on_event_state({{"phase", k.phase}, {"wave", k.wave}});
        EXPECT_EQ(ghosts->first_planned_wave(), k.first) << k.phase << " " << k.wave;
        EXPECT_EQ(ghosts->marker_count(), k.markers) << k.phase << " " << k.wave;
    }
}

TEST_F(GhostsTest, OnlyAGameMasterOnThePlansMapSeesMarkers) {
    ghosts->set_plan(plan);
    EXPECT_EQ(ghosts->marker_count(), 6);
    global->selected_player_data = {{"map_id", 9}};
    // The map and the staff flag are plain values on Global, so a change takes effect with the
    // next frame.
    tree.step(0.016);
    EXPECT_EQ(ghosts->marker_count(), 0) << "another map";
    global->selected_player_data = {{"map_id", 4}};
    tree.step(0.016);
    EXPECT_EQ(ghosts->marker_count(), 6) << "back on the plan's map";
    ghosts->begin_placing(0, "wolf");
    global->is_gm = false;
    tree.step(0.016);
    EXPECT_EQ(ghosts->marker_count(), 0) << "not staff";
    EXPECT_FALSE(ghosts->is_placing()) << "placing ends with the right";
    // The refusal comes at once, without a frame in between.
    ghosts->begin_placing(0, "wolf");
    EXPECT_FALSE(ghosts->is_placing()) << "and cannot start without it";
}

TEST_F(GhostsTest, TheMousePlacesAndRemovesUntilCancelled) {
    ghosts->set_plan(plan);
    ghosts->begin_placing(1, "bat");
    // Placing also moves the focus to the wave being edited.
    EXPECT_EQ(ghosts->focus_wave(), 1);
    EXPECT_TRUE(ghosts->cursor()->is_visible());
    // -1 / 32 rounds down to column -1 and 70 / 32 to row 2. The bat is the third monster of wave
    // 1.
    click(engine::MouseButton::LEFT, {-1.0f, 70.0f});
    EXPECT_EQ(plan->waves[1].monsters.back().cell, (game::GMEventCell{-1, 2, 0}));
    EXPECT_EQ(plan->waves[1].monsters.back().monster_id, "bat");
    // This point lies in cell (0, 1), where SetUp put a wolf of wave 1, so three monsters become
    // two.
    click(engine::MouseButton::RIGHT, {5.0f, 40.0f});
    EXPECT_EQ(plan->waves[1].monsters.size(), 2u) << "cell (0, 1) removed";
    click(engine::MouseButton::RIGHT, {500.0f, 500.0f});
    EXPECT_EQ(plan->waves[1].monsters.size(), 2u);
    EXPECT_TRUE(toasts().empty()) << "removing nothing shows nothing";

    // Fills the wave to its limit of 100 directly through the plan, on a separate cell of row 40
    // for each bat.
    for (int i = 0; plan->waves[1].monsters.size() < 100; ++i) ASSERT_TRUE(plan->place(1, "bat", {i, 40, 0}, 4));
    // The click falls on the free cell (28, 28), so only the number of monsters can be the reason
    // for the refusal.
    click(engine::MouseButton::LEFT, {900.0f, 900.0f});
    EXPECT_EQ(toasts(), (std::vector<std::string>{engine::tr("GM_EVENT_ERR_TOO_MANY_MONSTERS")}));
    // No frame is stepped after the change, so placing is still on and the click itself has to
    // notice the other map. The wave is still full, which shows that the map is checked first. The
    // newest toast is at the front.
    global->selected_player_data = {{"map_id", 5}};
    click(engine::MouseButton::LEFT, {0.0f, 0.0f});
    EXPECT_EQ(toasts().front(), engine::tr("GM_EVENT_ERR_OTHER_MAP"));

    engine::InputEventAction cancel("ui_cancel", true);
    ghosts->_unhandled_input(cancel);
    EXPECT_TRUE(cancel.is_handled());
    EXPECT_FALSE(ghosts->is_placing());
    EXPECT_FALSE(ghosts->cursor()->is_visible());
    engine::InputEventMouseButton later(engine::MouseButton::LEFT, true, {0.0f, 0.0f});
    ghosts->_unhandled_input(later);
    EXPECT_FALSE(later.is_handled()) << "clicks go to the world again";
}

TEST_F(GhostsTest, AMonsterIdThatIsNotPlainNeverBecomesAPicture) {
    // Changed before set_plan(), so the marker is built with this id from the start.
    plan->waves[0].monsters[0].monster_id = "../../wolf";
    ghosts->set_plan(plan);
    EXPECT_EQ(ghosts->marker(0)->ghost(), nullptr);
    EXPECT_EQ(ghosts->marker_count(), 6) << "the ring and badge still show";
}

}  // namespace
