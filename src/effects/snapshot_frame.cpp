/*
 * Puts a snapshot's picture and placement on a sprite, overwriting what each setter held before,
 * so one sprite can take snapshot after snapshot; the position counts from the sprite's parent.
 */
#include "src/effects/snapshot_frame.h"

#include "engine/render/Sprite2D.h"

namespace game {

void show_snapshot_frame(engine::Sprite2D& sprite, const EntitySpriteSnapshot& snapshot) {
    sprite.set_texture(snapshot.texture);
    sprite.set_centered(snapshot.centered);
    sprite.set_offset(snapshot.offset);
    sprite.set_flip_h(snapshot.flip_h);
    sprite.set_flip_v(snapshot.flip_v);
    sprite.set_position(snapshot.local_position);
    sprite.set_rotation(snapshot.rotation);
    sprite.set_scale(snapshot.scale);
    sprite.set_texture_filter(engine::TextureFilter::NEAREST);
}

}  // namespace game
