// What the world overlay's clickable elements lead to. Stall signs are the stall
// window's (it connects itself). A labelled floating item is picked up when the
// character stands beside it, else the character walks to it.

#include "src/game/game_root.h"
#include "src/systems/world_ui.h"

namespace game {

void GameRoot::_wire_world_labels() {
    auto* overlay = dynamic_cast<WorldUI*>(get_node("WorldUI"));
    if (!overlay) return;
    overlay->floating_item_clicked.connect(this, &GameRoot::_on_floating_item_clicked);
}

void GameRoot::_on_floating_item_clicked(std::int64_t item_id, engine::Vector2i tile, int item_z) {
    // Picked up from beside it; from farther the character walks there first and then picks it up.
    request_item_pickup(item_id, tile, item_z);
}

}  // namespace game
