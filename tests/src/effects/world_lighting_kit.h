// The world's shadows under test: packaged objects, a stub cycle, a body as the shadows read
// it, and a world with a map, an object layer and a chunk in a 1280 x 720 view.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/Image.h"
#include "engine/render/RecordingCanvas.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/SpriteFrames.h"
#include "engine/render/SubViewport.h"
#include "engine/render/Texture.h"
#include "engine/tile/TileMapLayer.h"
#include "src/core/log.h"
#include "src/effects/daynight_cycle.h"
#include "src/effects/shadow_reach.h"
#include "src/effects/shadow_body.h"
#include "src/effects/world_lighting.h"
#include "src/map/game_map.h"
#include "src/map/sprite_object_layer.h"
#include "src/map/tile_light.h"
#include "src/world/sprite_object_db.h"
#include "src/world/sprite_object_pictures.h"
#include "tests/support/fixtures/sprite_object_priming.h"
#include "tests/support/render/RenderTestKit.h"

namespace lighting_kit {

using engine::Vector2;
using engine::Vector2i;
using engine::Vector4f;
using game::WorldLighting;

// Packaged objects: an oak (standing, with a height picture), a lamp post (a light
// with a height picture, no shadow flag) and a low table lying on the ground (no height picture).
constexpr std::int32_t OAK = 1;
constexpr std::int32_t LAMP_POST = 20;
constexpr std::int32_t LOW_TABLE = 22;

// Gives the shadows a time of day chosen by the test: the sampling hook returns the public
// `sample`, which is noon until a test assigns another.
class StubCycle : public game::DayNightCycle {
public:
    game::DayNightSample sample = game::DayNightCycle::sample_at_hour(12.0);

protected:
    game::DayNightSample _sample_current_uncached() override { return sample; }
};

// A character as the shadows read it: a floor, a body picture, alive or not.
class Body : public engine::Node2D, public game::ShadowBody {
public:
    // Without a frame of its own the body gets an opaque white square of 64 × 64, so every pixel
    // of it counts as body.
    explicit Body(std::string name) : Body(std::move(name), solid(64, 64)) {}
    // With this frame, trimmed or not.
    Body(std::string name, std::shared_ptr<const engine::Texture2D> frame) : engine::Node2D(std::move(name)) {
        auto frames = std::make_shared<engine::SpriteFrames>();
        frames->add_animation("idle_down");
        frames->add_frame("idle_down", std::move(frame));
        // The body node owns the sprite, and `sprite` only points at it. The frames have to be set
        // before `play`, which looks for the animation by name.
        sprite = add_new<engine::AnimatedSprite2D>("anim");
        sprite->set_sprite_frames(frames);
        sprite->play("idle_down");
        sprite->set_position({0, -16});
    }
    static std::shared_ptr<engine::Texture> solid(int width, int height) {
        engine::Image image(width, height);
        image.fill({1, 1, 1, 1});
        return engine::Texture::create(image);
    }
    // The three answers read the public fields below at each call, so a test can change floor,
    // picture or life in the middle of a run.
    [[nodiscard]] int shadow_floor() const override { return floor; }
    [[nodiscard]] const engine::AnimatedSprite2D* shadow_picture() const override { return sprite; }
    [[nodiscard]] bool shows_body() const override { return alive; }

    engine::AnimatedSprite2D* sprite = nullptr;
    int floor = 0;
    bool alive = true;
};

// A parameter that holds something other than a float gives -999, so a comparison fails with a
// readable number where `std::get` would throw.
inline float uniform_float(const engine::ShaderMaterial& m, const char* name) {
    const engine::ShaderValue v = m.get_shader_parameter(name);
    return std::holds_alternative<float>(v) ? std::get<float>(v) : -999.0f;
}

// Builds the world the shadows need but leaves the lighting out: a test places its props and
// bodies, then calls `start`, and moves on with `frame`. Things may also be added after `start`;
// they are met on a later frame.
class WorldLightingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is shared by the whole process, which is why `TearDown` hands it back; later
        // tests would otherwise run on a clock that stands still.
        engine::Clock::set_manual(true);
        game::GameMap::reset_frame_costs();
        tree.add_autoload_new<game::Log>("Log");
        db = tree.add_autoload_new<game::SpriteObjectDB>(std::string(game::SpriteObjectDB::NODE_NAME));
        // The database is started before the object layer is given it.
        db->start();
        engine::Viewport::of_tree(&tree)->set_size({1280, 720});
        cycle = tree.get_root()->add_new<StubCycle>();
        auto* game_root = tree.get_root()->add_new<engine::Node2D>("Game");
        world = game_root->add_new<engine::Node2D>("World");
        map = world->add_new<game::GameMap>();
        map->set_name("GameMap");
        layer = world->add_new<game::SpriteObjectLayer>();
        layer->set_object_db(db);
        map->sprite_objects = layer;
        chunk = world->add_new<engine::Node2D>("Chunk");
    }
    void TearDown() override { engine::Clock::set_manual(false); }

    WorldLighting* start() {
        auto owned = std::make_unique<WorldLighting>();
        // The cycle is set while the node is still outside the tree, so the lighting has it from
        // the moment it enters.
        owned->cycle = cycle;
        lighting = static_cast<WorldLighting*>(world->add_child(std::move(owned)));
        // One frame runs before the pointer is returned, so a test begins with lighting that has
        // already been stepped once.
        frame();
        return lighting;
    }
    void frame() {
        // 16667 µs is 1/60 s in whole microseconds. The engine's clock and the tree's step are
        // separate, so both have to move, the clock first.
        engine::Clock::advance_usec(16667);
        tree.step(1.0 / 60.0);
    }
    engine::Sprite2D* prop(std::int32_t id, bool shadow, int floor = 0) {
        auto* sprite = chunk->add_new<engine::Sprite2D>("Prop" + std::to_string(id));
        sprite->set_centered(false);
        // Uncentred, the picture starts 32 px left of and 96 px above the position, so the
        // position marks the foot: at (300, 300) the top left corner is (268, 204).
        sprite->set_offset({-32, -96});
        // No texture is set here; the group and the metadata mark the sprite as a placed object,
        // with its id, shadow flag and floor.
        sprite->add_to_group(game::SpriteObjectLayer::PROP_GROUP);
        sprite->set_meta("sprite_object_id", id);
        sprite->set_meta("sprite_object_shadow", shadow);
        sprite->set_meta("sprite_object_floor", floor);
        return sprite;
    }
    game::TileLight* lamp(Vector2 at, engine::Node* under = nullptr) {
        // Without a parent the lamp hangs on the chunk. Its position is relative to the parent it
        // gets.
        auto* light = (under ? under : chunk)->add_new<game::TileLight>("Lamp");
        light->set_position(at);
        // The three colour channels differ, so a swapped one would show in a result.
        light->configure({1, 0.5f, 0.25f}, 1.0, 1.0, false);
        light->set_enabled(true);
        return light;
    }

    // The tree owns the nodes behind the pointers below, so none of them may be deleted by hand or
    // used after it.
    engine::SceneTree tree;
    game::SpriteObjectDB* db = nullptr;
    StubCycle* cycle = nullptr;
    engine::Node2D* world = nullptr;
    game::GameMap* map = nullptr;
    game::SpriteObjectLayer* layer = nullptr;
    engine::Node2D* chunk = nullptr;
    // Null until `start` has run.
    WorldLighting* lighting = nullptr;
};

}  // namespace lighting_kit
