#pragma once
// The lights switch over a whole scene tree: every point light is enabled or
// disabled and every canvas colour-modulation node shown or hidden. A game
// scene applies the stored switch when it is built and to every light or
// modulation node that enters the tree later, so a restart keeps the choice.

namespace engine {
class Node;
}

namespace game::scene_lights {

void apply(engine::Node* root, bool enabled);
// This one node, when it is a light or a modulation node.
void apply_to(engine::Node* node, bool enabled);
[[nodiscard]] bool is_switched(const engine::Node* node);  // a light or a modulation node
// The stored switch (graphics / lights_enabled); on without a settings service.
[[nodiscard]] bool stored_enabled();

}  // namespace game::scene_lights
