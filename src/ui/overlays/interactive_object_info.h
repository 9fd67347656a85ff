#pragma once
// What the hover card shows for a target: for an NPC its tinted still picture, name,
// the NPC category and whether it can be talked to from here; for a map object its
// picture, name, the description of its action and the item that action needs.

#include <optional>
#include <string>

#include "engine/render/Texture2D.h"
#include "src/systems/hover_card_target.h"

namespace engine {
class SceneTree;
}

namespace game {

struct HoverCardInfo {
    std::string title;
    engine::TextureRef texture;
    std::optional<std::string> category;  // none: the card shows the generic type line
    std::string description;
    std::string tool;  // the required item's shown name; "" when none
};

class InteractiveObjectInfo {
public:
    // Empty contents when the target's NPC is gone. The map-object catalog is the tree's.
    [[nodiscard]] static HoverCardInfo resolve(const HoverCardTarget& target, const engine::SceneTree* tree);
};

}  // namespace game
