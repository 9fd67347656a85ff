// The event planner, markers and overlay in the game scene against the stand-in game
// server: the plan goes out with event_start on the character's own map, and the world's
// state and announcement come back to the tracker, the announcement and the markers.

#include <gtest/gtest.h>

#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/ui/hud/gm_admin_panel.h"
#include "src/ui/hud/gm_event_tab.h"
#include "src/ui/hud/hud.h"
#include "src/ui/overlays/gm_event_ghosts.h"
#include "src/ui/overlays/gm_event_overlay.h"
#include "tests/support/fixtures/game_scene_fixture.h"

namespace {

using engine::Value;

// Enters the game scene as a game master on map 2 and finds the three parts that share an event:
// the planner tab in the staff window, the overlay in the HUD and the markers among the world's
// entities. The test sends a plan out through the tab and follows the answers back into all three.
class EventOverTheWire : public testfixture::GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        lobby_world->set_spawn_fields({{"position", {{"x", SPAWN_X}, {"y", SPAWN_Y}, {"z", SPAWN_Z}, {"map_id", 2}}},
                                       {"is_gm", true}});
        ASSERT_TRUE(spawn());
        scene = enter_scene(false);
        ASSERT_NE(scene, nullptr);
        settle(3);
        auto* hud = dynamic_cast<game::HUD*>(scene->get_node("UI/HUD"));
        ASSERT_NE(hud, nullptr);
        auto* panel = hud->get_node_as<game::GmAdminPanel>("Control/GMAdminPanel");
        ASSERT_NE(panel, nullptr);
        tab = dynamic_cast<game::GmEventTab*>(panel->tab_page(game::GmAdminPanel::TAB_EVENT));
        overlay = hud->get_node_as<game::GMEventOverlay>("Control/GMEventOverlay");
        ghosts = scene->get_node_as<game::GMEventGhosts>("World/Entities/GMEventGhosts");
        // One check for all three, as each lookup gives null when the node is absent or of another
        // type.
        ASSERT_TRUE(tab && overlay && ghosts);
    }

    game::GameRoot* scene = nullptr;
    game::GmEventTab* tab = nullptr;
    game::GMEventOverlay* overlay = nullptr;
    game::GMEventGhosts* ghosts = nullptr;
};

TEST_F(EventOverTheWire, APlanStartsOnTheOwnMapAndTheWorldsAnswersReachEveryPart) {
    EXPECT_EQ(tab->current_map(), 2) << "the spawn's map is the character's";
    // Called directly in place of opening the window and switching to the tab.
    tab->on_shown();
    tab->name_edit()->set_text("Raid");
    for (int w = 0; w < 2; ++w) {
        tab->add_wave();
        // The second wolf stands one cell further along x, so the two waves can be told apart in
        // the message the server gets.
        ASSERT_TRUE(tab->plan()->place(w, "wolf", {SPAWN_X + w, SPAWN_Y + 2, SPAWN_Z}, tab->current_map()));
    }
    // One marker for each planned monster: two waves of one wolf each.
    EXPECT_EQ(ghosts->marker_count(), 2);
    tab->start();
    // The tab sends other commands too, so the wait is for event_start to be the latest. The test
    // for an empty list comes first because back() must not be called on one.
    ASSERT_TRUE(pump_until([&] { return !sent("gm_command").empty() && sent("gm_command").back()["command"] == "event_start"; }));
    const Value plan = sent("gm_command").back()["plan"];
    EXPECT_EQ(plan["name"], "Raid");
    EXPECT_EQ(plan["map_id"], 2);
    ASSERT_EQ(plan["waves"].size(), 2u);
    // The whole object is compared, so a missing or additional key in a monster entry fails the
    // check as well.
    EXPECT_EQ(plan["waves"][1]["monsters"][0], Value({{"monster_id", "wolf"}, {"x", SPAWN_X + 1}, {"y", SPAWN_Y + 2}, {"z", SPAWN_Z}}));

    // State and announcement travel in one message, and each has to find its own part of the
    // overlay.
    ASSERT_TRUE(servers[0]->send({{"gm_event_state", {{"phase", "fight"}, {"name", "Raid"}, {"wave", 1}, {"waves", 2},
                                                      {"starts_in", 0}, {"alive", 1}, {"total", 1}}},
                                  {"gm_event_announce", {{"kind", "wave"}, {"text", "Wolves!"}, {"name", "Raid"}, {"wave", 1},
                                                         {"waves", 2}, {"starts_in", 0}}}}));
    // The tracker is waited for; the labels, the tab and the markers come from the same message
    // and are checked right after it.
    ASSERT_TRUE(pump_until([&] { return overlay->tracker()->is_visible(); }));
    EXPECT_EQ(overlay->title_label()->get_text(), "⚑ Raid");
    EXPECT_EQ(overlay->text_label()->get_text(), "Wolves!");
    EXPECT_TRUE(overlay->announcement()->is_visible());
    EXPECT_TRUE(tab->running());
    // Wave 1 of 2 is being fought, so its marker goes and only the wolf of the second wave is
    // still marked.
    EXPECT_EQ(ghosts->marker_count(), 1) << "the wave on the map is no longer planned";
}

}  // namespace
