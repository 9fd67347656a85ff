/*
 * Lays out a three-wave event plan around the own character through the staff window's event tab,
 * and starts it on request. Both planning calls end in the same layout step, which leaves a plan
 * that already has waves untouched. Starting lays nothing out itself, so a planning call has to
 * come first for these waves to run.
 */
#include "src/dev/gm_event_showcase.h"

#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/TabContainer.h"
#include "src/entities/local_player.h"
#include "src/game/game_root.h"
#include "src/ui/hud/gm_admin_panel.h"
#include "src/ui/hud/gm_event_tab.h"
#include "src/ui/hud/hud.h"

namespace game {

namespace {

// Null when there is no tree, no HUD in the "hud" group or no panel below it; callers test for
// that.
GmAdminPanel* panel(const GameRoot& root) {
    engine::SceneTree* tree = root.get_tree();
    HUD* hud = tree ? dynamic_cast<HUD*>(tree->get_first_node_in_group("hud")) : nullptr;
    return hud ? hud->get_node_as<GmAdminPanel>("Control/GMAdminPanel") : nullptr;
}

// The wave counts from zero, and dx and dy are offsets in cells from the own character.
struct Spot {
    int wave;
    int dx, dy;
};

// Three waves on cells below the staff window: the first to the south-west, the second (the
// focus) to the south, the third to the south-east.
constexpr Spot SPOTS[] = {
    {0, -6, 3}, {0, -5, 4}, {0, -7, 4},
    {1, -2, 3}, {1, 0, 4},  {1, 2, 3},  {1, 1, 4},
    {2, 5, 3},  {2, 6, 4},  {2, 7, 3},
};

void lay_out(GameRoot& root, GmEventTab& tab) {
    const LocalPlayer* own = root.local_player();
    if (!own) return;
    GMEventPlan& plan = *tab.plan();
    // Keeps a repeated call from adding the waves and monsters a second time.
    if (!plan.waves.empty()) return;
    tab.name_edit()->set_text("Orc Raid");
    // Emitted by hand so that listeners receive the name as they would after typing.
    tab.name_edit()->text_changed.emit("Orc Raid");
    const std::vector<std::string>& ids = tab.monster_ids();
    // The fallback names step in when the tab lists fewer than two monsters; with one listed, the
    // second is "slime".
    const std::string first = ids.empty() ? "wolf" : ids.front();
    const std::string second = ids.size() > 1 ? ids[1] : std::string("slime");
    // The waves must exist before the spots refer to them by the indexes 0 to 2.
    for (int w = 0; w < 3; ++w) tab.add_wave();
    plan.set_message(0, "The orcs gather at the gate!");
    plan.set_delay(0, 30);
    plan.set_delay(1, 20);
    const engine::Vector2i at = own->actor_target_cell();
    // With the character at (50, 50), the spot {1, -2, 3} puts the second monster kind at (48, 53)
    // on the character's floor.
    for (const Spot& spot : SPOTS)
        plan.place(spot.wave, spot.wave == 1 ? second : first, {at.x + spot.dx, at.y + spot.dy, own->current_z}, tab.current_map());
    tab.select(1);
}

}  // namespace

void GmEventShowcase::plan_three_waves(GameRoot& root) {
    if (GmAdminPanel* window = panel(root)) window->tabs()->set_current_tab(GmAdminPanel::TAB_EVENT);
    plan_quietly(root);
}

void GmEventShowcase::plan_quietly(GameRoot& root) {
    GmAdminPanel* window = panel(root);
    auto* tab = window ? dynamic_cast<GmEventTab*>(window->tab_page(GmAdminPanel::TAB_EVENT)) : nullptr;
    if (!tab) return;
    // Called directly because the window may be closed, and ahead of the layout, which reads the
    // tab's monster list and map.
    tab->on_shown();
    lay_out(root, *tab);
}

void GmEventShowcase::start_plan(GameRoot& root) {
    GmAdminPanel* window = panel(root);
    // God mode on, as a staff member at work would have it: the wolves leave the picture alone.
    if (window) window->godmode_check()->set_pressed(true);
    if (auto* tab = window ? dynamic_cast<GmEventTab*>(window->tab_page(GmAdminPanel::TAB_EVENT)) : nullptr) tab->start();
}

}  // namespace game
