#include "src/menu/character_switch.h"

#include <memory>
#include <string>

#include "engine/core/SceneTree.h"
#include "src/ui/pause_menu_links.h"
#include "src/menu/player_select.h"
#include "src/entities/game_scene_links.h"

namespace game {

void CharacterSwitch::watch(engine::SceneTree& tree) {
    tree.node_added.connect([](engine::Node* node) {
        if (!node || node->get_name() != PAUSE_MENU_NAME) return;
        auto* pause = dynamic_cast<PauseMenuLinks*>(node);
        if (!pause) return;
        pause->character_select.connect(node, [node] {
            for (engine::Node* up = node->get_parent(); up; up = up->get_parent())
                if (up->is_in_group(GameSceneLinks::GROUP)) {
                    auto* root = dynamic_cast<GameSceneLinks*>(up);
                    if (!root || root->_on_character_select()) open_overlay(*up);
                    return;
                }
        });
    });
}

PlayerSelect* CharacterSwitch::open_overlay(engine::Node& game) {
    engine::Node* layer = game.get_node(std::string(OVERLAY_LAYER));
    if (!layer) return nullptr;
    for (int i = 0; i < layer->get_child_count(); ++i)
        if (auto* open = dynamic_cast<PlayerSelect*>(layer->get_child(i)); open && !open->is_queued_for_deletion())
            return open;
    // The equipment store stays as it is: a chosen character's spawn replaces it, and
    // a cancelled overlay returns to play with the inventory unchanged.
    auto screen = std::make_unique<PlayerSelect>();
    PlayerSelect* self = screen.get();
    self->is_overlay = true;  // before it enters: no hold check, no automatic entry
    layer->add_child(std::move(screen));
    self->set_overlay_mode(true);
    return self;
}

}  // namespace game
