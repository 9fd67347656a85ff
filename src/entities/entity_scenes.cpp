#include "src/entities/entity_scenes.h"

#include <string>

#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/entities/npc_entity.h"
#include "src/entities/remote_player.h"
#include "src/entities/world_item.h"
#include "src/game/stand_in_walker.h"

namespace game {

namespace {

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
    auto frames = StandInWalker::make_frames(tint);
    tree.register_scene(std::string(path), [frames] { return character<T>(frames); });
}

}  // namespace

template <class T>
std::unique_ptr<T> EntityScenes::make_plain() {
    if constexpr (std::is_same_v<T, WorldItem>) return std::make_unique<WorldItem>(0);
    else return character<T>(nullptr);
}

template std::unique_ptr<LocalPlayer> EntityScenes::make_plain<LocalPlayer>();
template std::unique_ptr<RemotePlayer> EntityScenes::make_plain<RemotePlayer>();
template std::unique_ptr<Monster> EntityScenes::make_plain<Monster>();
template std::unique_ptr<NPCEntity> EntityScenes::make_plain<NPCEntity>();
template std::unique_ptr<WorldItem> EntityScenes::make_plain<WorldItem>();

void EntityScenes::register_scenes(engine::SceneTree& tree) {
    register_character<LocalPlayer>(tree, LocalPlayer::SCENE, {0.9f, 0.8f, 0.3f});
    register_character<RemotePlayer>(tree, RemotePlayer::SCENE, {0.25f, 0.5f, 0.85f});
    register_character<Monster>(tree, Monster::SCENE, {0.75f, 0.2f, 0.2f});
    register_character<NPCEntity>(tree, NPCEntity::SCENE, {0.3f, 0.7f, 0.35f});
    tree.register_scene(std::string(WORLD_ITEM), [] { return std::make_unique<WorldItem>(0); });
}

}  // namespace game
