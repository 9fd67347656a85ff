/*
 * Builds the two layers and hangs them on an entity, where they live as its children. Attaching
 * checks by name whether they are already there, so it can be repeated without stacking copies,
 * and detaching looks them up by the same names. The textures are shared by all entities, while
 * each layer gets its own frame list and fade.
 */
#include "src/effects/asleep_vfx.h"

#include <memory>
#include <string>

#include "engine/render/AtlasTexture.h"
#include "engine/render/SpriteFrames.h"
#include "engine/render/Texture.h"
#include "src/core/packaged_asset.h"
#include "src/effects/asleep_layer.h"

namespace game {

namespace {

constexpr const char* ANIMATION = "default";

// The two strips are read once; a missing file is looked for again next time.
std::shared_ptr<const engine::Texture2D> strip_texture(std::string_view path) {
    static std::shared_ptr<const engine::Texture2D> back, front;
    // There are two slots, and a path other than BACK lands in the front one.
    std::shared_ptr<const engine::Texture2D>& slot = path == AsleepVFX::BACK ? back : front;
    if (!slot) slot = PackagedAsset::load_texture(path);
    return slot;
}

}  // namespace

std::unique_ptr<AsleepLayer> AsleepVFX::build_layer(std::string_view strip, std::string_view name) {
    auto frames = std::make_shared<engine::SpriteFrames>();
    frames->set_animation_speed(ANIMATION, FPS);
    frames->set_animation_loop(ANIMATION, true);
    // Frame 2, for example, is cut at x = 192. Without a texture the layer is still built, only
    // with no frames, so attaching still counts as done.
    if (std::shared_ptr<const engine::Texture2D> texture = strip_texture(strip))
        for (int i = 0; i < FRAMES; ++i)
            frames->add_frame(ANIMATION, engine::AtlasTexture::create(
                                             texture, {static_cast<float>(i * FRAME.x), 0.0f,
                                                       static_cast<float>(FRAME.x), static_cast<float>(FRAME.y)}));
    auto layer = std::make_unique<AsleepLayer>(std::string(name), FADE_IN_S);
    layer->set_sprite_frames(std::move(frames));
    layer->set_centered(false);
    layer->set_offset(OFFSET);
    layer->set_texture_filter(engine::TextureFilter::NEAREST);
    layer->play(ANIMATION);
    layer->set_frame(0);
    return layer;
}

void AsleepVFX::attach(engine::Node2D& entity, engine::CanvasItem* body) {
    if (is_attached(entity)) return;
    // The body's index is used below as a position among the entity's children, so the body has to
    // be one of them.
    if (!body || body->get_parent() != &entity) return;
    engine::Node* back = entity.add_child(build_layer(BACK, BACK_NAME));
    entity.add_child(build_layer(FRONT, FRONT_NAME));
    // Just before the body, so it is drawn behind it; the front one stays last.
    entity.move_child(back, body->get_index());
}

void AsleepVFX::detach(engine::Node2D& entity) {
    for (std::string_view name : {BACK_NAME, FRONT_NAME})
        if (engine::Node* layer = entity.find_child(name, false)) layer->free();
}

bool AsleepVFX::is_attached(const engine::Node2D& entity) {
    return entity.find_child(BACK_NAME, false) != nullptr;
}

}  // namespace game
