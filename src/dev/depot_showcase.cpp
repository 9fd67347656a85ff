/*
 * Operates the depot window and the chest that leads to it. Sort and tab choices go directly to
 * the window, found by node name under the HUD. The chest is reached in two calls:
 * `open_chest_menu` right-clicks the nearest object with an action, and `click_first_menu_choice`
 * then clicks inside the radial menu, doing nothing while that has no options.
 */
#include "src/dev/depot_showcase.h"

#include <numbers>

#include "src/dev/showcase_input.h"
#include "src/entities/local_player.h"
#include "src/game/game_root.h"
#include "src/map/game_map.h"
#include "src/map/sprite_object_layer.h"
#include "src/ui/overlays/radial_menu.h"
#include "src/world/sprite_object_db.h"
#include "src/ui/hud/hud.h"
#include "src/ui/overlays/depot_entries.h"
#include "src/ui/overlays/depot_panel.h"

namespace game {

namespace {

DepotPanel* window_of(const GameRoot& root) {
    HUD* hud = showcase::hud_of(root);
    return hud ? hud->get_node_as<DepotPanel>(std::string(DepotPanel::NODE_NAME)) : nullptr;
}

// Four cells each way make a search area of 9 by 9 cells around the character.
constexpr int CHEST_SEARCH_CELLS = 4;

}  // namespace

void DepotShowcase::sort_by_name(GameRoot& root) {
    if (DepotPanel* window = window_of(root)) window->choose_sort(DepotEntries::NAME_ASC);
}

void DepotShowcase::show_guild_tab(GameRoot& root) {
    if (DepotPanel* window = window_of(root)) window->choose_tab(DepotPanel::TAB_GUILD);
}

void DepotShowcase::open_chest_menu(GameRoot& root) {
    const LocalPlayer* local = root.local_player();
    const GameMap* map = root.game_map();
    SpriteObjectDB* db = root.sprite_objects() ? root.sprite_objects()->object_db() : nullptr;
    if (!local || !map || !db) return;
    const engine::Vector2i here = local->get_current_grid();
    // The nearest object with an action around the character: in the town house, its chest.
    for (int r = 0; r <= CHEST_SEARCH_CELLS; ++r)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                // Only the rim of the square at distance r is examined, since its inside was
                // covered by smaller r. At r = 2, (2, -1) is tried and (1, 1) is skipped.
                if (std::abs(dx) != r && std::abs(dy) != r) continue;
                const SpriteObjectHit hit =
                    map->find_sprite_object_at(Entity::cell_centre(here + engine::Vector2i{dx, dy}), local->current_z);
                // An action id of 0 counts as no action. The click goes to the cell reported by
                // the hit, which need not be the one probed.
                if (!hit.empty() && db->action_id(hit.id) != 0) return root._handle_right_click(Entity::cell_centre(hit.cell));
            }
}

void DepotShowcase::click_first_menu_choice(GameRoot& root) {
    const RadialMenu* menu = root.radial_menu();
    engine::SceneTree* tree = root.get_tree();
    if (!menu || !tree || menu->options().empty()) return;
    // The middle of the first segment, clockwise from straight up.
    const float span = 2.0f * std::numbers::pi_v<float> / static_cast<float>(menu->options().size());
    // With four options the span is 90 degrees, so the angle is -90 + 45 = -45 degrees and the
    // click lands about 41 px right of and 41 px above the centre.
    const engine::Vector2 at = menu->screen_centre() + engine::Vector2::from_angle(-std::numbers::pi_v<float> / 2.0f + 0.5f * span) * 58.0f;
    showcase::point_at(*tree, at);
    showcase::press(*tree, at, true);
    showcase::press(*tree, at, false);
}

}  // namespace game
