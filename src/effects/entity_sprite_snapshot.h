#pragma once
// The frame an entity shows right now, as a record: the frame's texture (often a
// region of an atlas), where that region lies in its atlas, and how the entity's
// body sprite draws it (centring, offset, flips, its own transform, material).
// Effects that redraw an entity away from it take one of these; it holds
// references and numbers only, never pixels.

#include <memory>
#include <string_view>

#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"
#include "engine/render/Texture2D.h"

namespace engine {
class Material;
class Node;
}  // namespace engine

namespace game {

struct EntitySpriteSnapshot {
    // The body sprite child every entity scene keeps under this name.
    static constexpr std::string_view BODY_SPRITE_NODE = "anim";

    engine::TextureRef texture;  // null: the entity shows no usable frame
    engine::Rect2 atlas_uv_rect{0, 0, 1, 1};
    engine::Vector2 frame_size;
    engine::Rect2 atlas_margin;
    // What the frame covers, relative to the entity's origin, the sprite's transform included.
    engine::Rect2 local_bounds;
    bool centered = true;
    engine::Vector2 offset;
    bool flip_h = false;
    bool flip_v = false;
    engine::Vector2 local_position;
    float rotation = 0.0f;
    engine::Vector2 scale{1, 1};
    std::shared_ptr<engine::Material> material;

    [[nodiscard]] bool empty() const { return texture == nullptr; }

    struct FrameMetadata {
        engine::Rect2 atlas_uv_rect{0, 0, 1, 1};
        engine::Vector2 frame_size;
        engine::Rect2 atlas_margin;
    };
    // Where a texture's frame lies in its atlas (the whole texture when it is no region).
    [[nodiscard]] static FrameMetadata texture_frame_metadata(const engine::Texture2D& texture);
};

// The entity's current frame; empty without an entity, a body sprite, a frame set, the
// current animation in it, a frame, or a frame texture.
[[nodiscard]] EntitySpriteSnapshot capture_entity_sprite(const engine::Node* entity);

}  // namespace game
