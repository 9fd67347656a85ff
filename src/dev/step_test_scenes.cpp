/*
 * Registers a factory for each of the three scenes, so the nodes are built when a scene is asked
 * for and not at registration. The keypad scene draws its figure in code and needs no image files.
 * Its sprite and animation names form a contract with StepTestBody, which looks both up by name.
 */
#include "src/dev/step_test_scenes.h"

#include <array>
#include <memory>
#include <string>

#include "engine/core/SceneTree.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrames.h"
#include "engine/render/Texture.h"
#include "engine/ui/ColorRect.h"
#include "src/dev/step_test_body.h"

namespace game {

namespace {

// A square figure per facing, its facing edge lighter; walking frames bob by one pixel.
std::shared_ptr<engine::SpriteFrames> body_frames() {
    // Makes eight animations, an idle of one frame and a walk of two for each facing. The names
    // must stay prefix plus facing, as in "walk_left", or StepTestBody finds no match and never
    // switches to them.
    auto frames = std::make_shared<engine::SpriteFrames>();
    const std::array<std::pair<const char*, engine::Rect2i>, 4> facings{{
        {"up", {8, 4, 16, 4}}, {"down", {8, 24, 16, 4}}, {"left", {4, 8, 4, 16}}, {"right", {24, 8, 4, 16}}}};
    for (const auto& [facing, edge] : facings)
        for (const char* prefix : {"idle_", "walk_"}) {
            const std::string name = std::string(prefix) + facing;
            frames->add_animation(name);
            const int steps = std::string(prefix) == "walk_" ? 2 : 1;
            for (int bob = 0; bob < steps; ++bob) {
                engine::Image image(32, 32);
                // The second walking frame is drawn one pixel higher, body and edge alike: the
                // body's top row goes from 6 to 5. The edge is painted last because it overlaps
                // the body by two pixels.
                image.fill_rect({6, 6 - bob, 20, 20}, {0.85f, 0.3f, 0.25f, 1.0f});
                image.fill_rect({edge.position.x, edge.position.y - bob, edge.size.x, edge.size.y}, {1, 0.9f, 0.6f, 1});
                frames->add_frame(name, engine::Texture::create(std::move(image)));
            }
        }
    return frames;
}

}  // namespace

void StepTestScenes::register_scenes(engine::SceneTree& tree) {
    tree.register_scene(std::string(CHARACTER_BODY), [] {
        auto root = std::make_unique<engine::Node2D>("CharacterBody2DTest");
        auto* floor = root->add_new<engine::ColorRect>("Floor", engine::Color{0.2f, 0.32f, 0.18f, 1.0f});
        floor->set_size({640, 480});
        auto* body = root->add_new<StepTestBody>();
        // With the sprite not centred, the 32-pixel picture spans 304 to 336 across and 224 to 256
        // down, so its middle is at (320, 240), the middle of the 640 by 480 floor.
        body->set_position({304, 224});
        // The child must carry this name, since StepTestBody searches its direct children for it.
        auto* sprite = body->add_new<engine::AnimatedSprite2D>(std::string(StepTestBody::SPRITE));
        sprite->set_sprite_frames(body_frames());
        sprite->set_centered(false);
        sprite->play("idle_down");
        return std::unique_ptr<engine::Node>(std::move(root));
    });
    tree.register_scene(std::string(SORT), [] { return std::unique_ptr<engine::Node>(std::make_unique<SortTestScene>()); });
    tree.register_scene(std::string(TREES), [] { return std::unique_ptr<engine::Node>(std::make_unique<TreesTestLayer>()); });
}

}  // namespace game
