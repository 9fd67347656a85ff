#pragma once
// A sprite that shows an entity's frame as its body drew it: the copies of the
// relocations, the swift-foot pulse and trail, and the death dissolve.

#include "src/effects/entity_sprite_snapshot.h"

namespace engine {
class Sprite2D;
}

namespace game {

// Texture, centring, offset, flips and transform of the snapshot, nearest-neighbour
// filtered; the material is left to the caller.
void show_snapshot_frame(engine::Sprite2D& sprite, const EntitySpriteSnapshot& snapshot);

}  // namespace game
