#include "src/entities/entity_scenes.h"

#include <string>

#include "engine/render/AtlasTexture.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/entities/npc_entity.h"
#include "src/entities/remote_player.h"
#include "src/entities/world_item.h"

namespace game {

namespace {

// A small figure 24 x 40: head, body in the tint, legs apart or together.
engine::Image figure(const engine::Color& tint, bool stride) {
    engine::Image picture(24, 40);
    const engine::Color skin = engine::Color::from_rgba8(232, 190, 150);
    const engine::Color dark = tint.darkened(0.45f);
    picture.fill_rect({7, 2, 10, 10}, skin);
    picture.fill_rect({7, 1, 10, 3}, engine::Color::from_rgba8(70, 45, 30));
    picture.fill_rect({5, 12, 14, 15}, tint);
    picture.fill_rect({5, 12, 14, 2}, dark);
    picture.fill_rect({2, 13, 3, 11}, tint);
    picture.fill_rect({19, 13, 3, 11}, tint);
    // Striding moves each leg 3 px outwards: the left from x 7 to 4, the right from 13 to 16.
    const int spread = stride ? 3 : 0;
    picture.fill_rect({7 - spread, 27, 4, 12}, dark);
    picture.fill_rect({13 + spread, 27, 4, 12}, dark);
    return picture;
}

// The body is added under ANIM_NODE before the base offset is set, since that offset is applied to
// the body.
template <class T>
std::unique_ptr<T> character(const std::shared_ptr<engine::SpriteFrames>& frames) {
    auto node = std::make_unique<T>();
    auto* anim = node->template add_new<engine::AnimatedSprite2D>(std::string(Entity::ANIM_NODE));
    if (frames) {
        anim->set_sprite_frames(frames);
        node->set_sprite_base_offset({0.0f, -4.0f});  // feet on the cell's bottom edge
        anim->set_texture_filter(engine::TextureFilter::NEAREST);
        anim->play("default");
    }
    node->add_pick_shape();
    return node;
}

template <class T>
void register_character(engine::SceneTree& tree, std::string_view path, const engine::Color& tint) {
    // Drawn once here and captured by the factory, so instances share one texture.
    auto frames = EntityScenes::stand_in_frames(tint);
    tree.register_scene(std::string(path), [frames] { return character<T>(frames); });
}

}  // namespace

// A WorldItem isn't built from a body and pick shape, so if constexpr keeps character from being
// compiled for it.
template <class T>
std::unique_ptr<T> EntityScenes::make_plain() {
    if constexpr (std::is_same_v<T, WorldItem>) return std::make_unique<WorldItem>(0);
    else return character<T>(nullptr);
}

// The template's body is visible only in this source, while instantiate in the header calls it
// from elsewhere. A new type needs its own line here, or it won't link.
template std::unique_ptr<LocalPlayer> EntityScenes::make_plain<LocalPlayer>();
template std::unique_ptr<RemotePlayer> EntityScenes::make_plain<RemotePlayer>();
template std::unique_ptr<Monster> EntityScenes::make_plain<Monster>();
template std::unique_ptr<NPCEntity> EntityScenes::make_plain<NPCEntity>();
template std::unique_ptr<WorldItem> EntityScenes::make_plain<WorldItem>();

std::unique_ptr<RemotePlayer> EntityScenes::stand_in_player(std::string name, const engine::Color& tint) {
    auto player = character<RemotePlayer>(stand_in_frames(tint));
    player->set_name(std::move(name));
    return player;
}

std::shared_ptr<engine::SpriteFrames> EntityScenes::stand_in_frames(const engine::Color& tint) {
    engine::Image sheet(48, 40);
    const engine::Image still = figure(tint, false);
    const engine::Image stride = figure(tint, true);
    // Standing fills x 0 to 23 and the stride x 24 to 47; the atlas regions below must match.
    sheet.blit_rect(still, {0, 0, 24, 40}, {0, 0});
    sheet.blit_rect(stride, {0, 0, 24, 40}, {24, 0});
    auto texture = engine::Texture::create(std::move(sheet));
    auto frames = std::make_shared<engine::SpriteFrames>();
    frames->set_animation_speed("default", 6.0);
    frames->add_frame("default", engine::AtlasTexture::create(texture, {0, 0, 24, 40}));
    frames->add_frame("default", engine::AtlasTexture::create(texture, {24, 0, 24, 40}));
    return frames;
}

void EntityScenes::register_scenes(engine::SceneTree& tree) {
    register_character<LocalPlayer>(tree, LocalPlayer::SCENE, {0.9f, 0.8f, 0.3f});
    register_character<RemotePlayer>(tree, RemotePlayer::SCENE, {0.25f, 0.5f, 0.85f});
    register_character<Monster>(tree, Monster::SCENE, {0.75f, 0.2f, 0.2f});
    register_character<NPCEntity>(tree, NPCEntity::SCENE, {0.3f, 0.7f, 0.35f});
    tree.register_scene(std::string(WORLD_ITEM), [] { return std::make_unique<WorldItem>(0); });
}

}  // namespace game
