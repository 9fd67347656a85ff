/*
 * Opens radial menus on entities by handing their world position to the root's right-click
 * handler, and moves the pointer onto a menu segment. Targets are chosen by lowest id. A made-up
 * party can be fed to the entity registry, with the own character as leader and that same first
 * player as member. The hover needs a menu that already has its options, so a menu has to be
 * opened before it.
 */
#include "src/dev/menus_showcase.h"

#include <cmath>
#include <numbers>

#include "engine/core/SceneTree.h"
#include "src/dev/showcase_input.h"
#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/entities/remote_player.h"
#include "src/game/game_root.h"
#include "src/systems/entity_manager.h"
#include "src/ui/overlays/radial_menu.h"

namespace game {

namespace {

// Choosing by id makes the pick independent of the registry's order, so separate calls reach the
// same entity while it exists. Entries whose node is gone are skipped, and null means none is
// left.
template <class T, class Registry>
T* lowest_id(const Registry& registry) {
    T* found = nullptr;
    std::int64_t best = 0;
    for (const auto& [id, ref] : registry)
        if (T* node = ref.get(); node && (!found || id < best)) {
            found = node;
            best = id;
        }
    return found;
}

void right_click_on(GameRoot& root, const engine::Node2D* entity) {
    if (entity) root._handle_right_click(entity->get_global_position());
}

}  // namespace

void MenusShowcase::lead_party_with_first_player(GameRoot& root) {
    EntityManager* registry = root.entity_manager();
    const LocalPlayer* local = root.local_player();
    RemotePlayer* other = registry ? lowest_id<RemotePlayer>(registry->other_players) : nullptr;
    if (!registry || !local || !other) return;
    // The party is built here and goes straight to the registry's update handler. The other player
    // is the one open_first_player_menu picks, as both use the lowest id.
    const engine::Value party{{"id", 1},
                              {"name", "Wolves"},
                              {"leader_id", local->player_id()},
                              {"members", engine::Value::array({{{"player_id", local->player_id()}},
                                                                {{"player_id", other->player_id()}}})}};
    registry->on_party_updated(party);
}

void MenusShowcase::open_first_player_menu(GameRoot& root) {
    const EntityManager* registry = root.entity_manager();
    if (registry) right_click_on(root, lowest_id<RemotePlayer>(registry->other_players));
}

void MenusShowcase::open_first_monster_menu(GameRoot& root) {
    const EntityManager* registry = root.entity_manager();
    if (registry) right_click_on(root, lowest_id<Monster>(registry->monsters));
}

void MenusShowcase::hover_second_segment(GameRoot& root) {
    const RadialMenu* menu = root.radial_menu();
    engine::SceneTree* tree = root.get_tree();
    // A menu with fewer than two options has no second segment to point at.
    if (!menu || !tree || menu->options().size() < 2) return;
    // The middle of the second segment, clockwise from straight up.
    const float span = 2.0f * std::numbers::pi_v<float> / static_cast<float>(menu->options().size());
    // Straight up is -90 degrees, and one and a half spans lead to the second segment's middle.
    // With four options a span is 90 degrees, so the angle is -90 + 135 = 45, to the lower right
    // as y grows downwards. At 58 px that is about 41 px right and 41 px down from the centre.
    const float angle = -std::numbers::pi_v<float> / 2.0f + 1.5f * span;
    showcase::point_at(*tree, menu->screen_centre() + engine::Vector2::from_angle(angle) * 58.0f);
}

}  // namespace game
