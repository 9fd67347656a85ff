/*
 * Copies what an entity's body sprite shows at this moment into a record that later changes of the
 * sprite do not update. capture_entity_sprite follows the chain from sprite to frame set,
 * animation and frame texture, and returns an empty snapshot at the first missing link. The
 * texture is filled in only after those checks, so empty() tells a usable snapshot from a failed
 * one. texture_frame_metadata supplies the atlas part and also works on its own.
 */
#include "src/effects/entity_sprite_snapshot.h"

#include <algorithm>
#include <cmath>

#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/AtlasTexture.h"
#include "src/effects/effect_anchoring.h"

namespace game {

using engine::Rect2;
using engine::Vector2;

// A region at (64, 32) of 32×32 without margins in a 256×128 atlas gives the UV rect (0.25, 0.25,
// 0.125, 0.25). A texture that is no region keeps the full 0..1 rect.
EntitySpriteSnapshot::FrameMetadata EntitySpriteSnapshot::texture_frame_metadata(const engine::Texture2D& texture) {
    FrameMetadata meta;
    meta.frame_size = texture.get_size();
    const auto* region = dynamic_cast<const engine::AtlasTexture*>(&texture);
    if (!region || !region->get_atlas()) return meta;
    const Vector2 atlas = region->get_atlas()->get_size();
    // Written as a negated comparison so that NaN is refused along with 0; both sizes are divisors
    // below.
    if (!(atlas.x > 0.0f) || !(atlas.y > 0.0f)) return meta;
    // A trimmed frame reports its whole square, margins included: effects place their
    // patterns within the frame, not within its visible pixels.
    const Rect2 margin = region->get_margin();
    const Rect2 rect{region->get_region().position - margin.position,
                     region->get_region().size + margin.position + margin.size};
    Vector2 size = rect.size.floor();
    // An axis without a positive size takes the whole atlas along that axis.
    if (!(size.x > 0.0f)) size.x = atlas.x;
    if (!(size.y > 0.0f)) size.y = atlas.y;
    meta.atlas_uv_rect = {rect.position.x / atlas.x, rect.position.y / atlas.y, size.x / atlas.x, size.y / atlas.y};
    meta.frame_size = size;
    meta.atlas_margin = region->get_margin();
    return meta;
}

EntitySpriteSnapshot capture_entity_sprite(const engine::Node* entity) {
    EntitySpriteSnapshot snapshot;
    if (!entity) return snapshot;
    const auto* sprite = dynamic_cast<const engine::AnimatedSprite2D*>(
        entity->find_child(std::string(EntitySpriteSnapshot::BODY_SPRITE_NODE), false));
    if (!sprite || !sprite->get_sprite_frames()) return snapshot;
    const engine::SpriteFrames& frames = *sprite->get_sprite_frames();
    const std::string& animation = sprite->get_animation();
    if (!frames.has_animation(animation)) return snapshot;
    const int count = frames.get_frame_count(animation);
    // The clamp below needs count - 1 to be at least 0. It then holds a stale frame index in
    // range: frame 7 of 4 reads frame 3.
    if (count <= 0) return snapshot;
    engine::TextureRef texture = frames.get_frame_texture(animation, std::clamp(sprite->get_frame(), 0, count - 1));
    if (!texture) return snapshot;
    const EntitySpriteSnapshot::FrameMetadata meta = EntitySpriteSnapshot::texture_frame_metadata(*texture);
    const Vector2 logical = texture->get_size();
    // The frame's top left corner before the sprite's transform: a centred 32×48 frame with offset
    // (0, -8) starts at (-16, -32).
    const Vector2 corner = sprite->get_offset() - (sprite->is_centered() ? logical / 2.0f : Vector2{});
    snapshot.local_bounds = EffectAnchoring::transformed_rect_aabb({corner, logical}, sprite->get_transform());
    // Moved only now, because the metadata and the size above are read through it.
    snapshot.texture = std::move(texture);
    snapshot.atlas_uv_rect = meta.atlas_uv_rect;
    snapshot.frame_size = meta.frame_size;
    snapshot.atlas_margin = meta.atlas_margin;
    snapshot.centered = sprite->is_centered();
    snapshot.offset = sprite->get_offset();
    snapshot.flip_h = sprite->is_flipped_h();
    snapshot.flip_v = sprite->is_flipped_v();
    snapshot.local_position = sprite->get_position();
    snapshot.rotation = sprite->get_rotation();
    snapshot.scale = sprite->get_scale();
    snapshot.material = sprite->get_material();
    return snapshot;
}

}  // namespace game
