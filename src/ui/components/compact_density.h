#pragma once
// Shrinks a HUD window's text and controls to the HUD's compact sizes, once,
// in one walk of its tree. A node marked compact_density_ignore is left alone
// with everything below it (every title bar carries the mark). Stateless.

namespace engine {
class Node;
}

namespace game::compact_density {

inline constexpr const char* IGNORE_META = "compact_density_ignore";

void apply(engine::Node* root);

}  // namespace game::compact_density
