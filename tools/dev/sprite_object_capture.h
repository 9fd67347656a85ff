#pragma once
// A self-check of the map-object layer together with the world's shadows: a small world in
// an off-screen view (the real layer, shadow node and a character), four fixture objects
// handed to the catalogue, then 19 checks of draw order, shadow twins, the animated
// campfire and its light, and the tree crown fading over the character. One Polish line
// per check, a summary line; with a picture path, one picture per character position.
//
//   client --headless-render --tool sprite_object_capture [-- /abs/layer.png]
//
// Exit 0 every check passed, 1 a check failed, 2 a picture path that is not an absolute
// ".png" path. The process-wide services keep running during the check.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Image.h"
#include "tools/dev/world_capture_base.h"

namespace engine {
class Node;
class SubViewport;
}  // namespace engine

namespace game {
class Entity;
class SpriteObjectLayer;
class WorldLighting;
}  // namespace game

namespace tools {

class SpriteObjectCapture : public WorldCaptureBase {
public:
    static constexpr std::string_view NAME = "sprite_object_capture";
    static constexpr int CELL = 32;
    static constexpr const char* WALL_SHEET = "assets/tiles/scian.png";
    static constexpr const char* TREE_SHEET = "assets/tiles/drzewa1.png";
    static constexpr const char* FIRE_SHEET = "assets/tiles/fireplace_1.png";
    static constexpr const char* FIRE_ANIM_SHEET = "assets/tiles/fireplace_2.png";
    static constexpr const char* BODY_FRAMES = "cyclop";  // the monster look under animations/monsters
    static constexpr std::int32_t TREE_ID = 900001;
    static constexpr std::int32_t WALL_ID = 900002;
    static constexpr std::int32_t FIRE_ID = 900003;
    static constexpr std::int32_t FIRE_ANIM_ID = 900004;
    static constexpr engine::Vector2i TREE_CELL{12, 10};
    static constexpr engine::Vector2i WALL_CELL{11, 11};
    static constexpr engine::Vector2i FIRE_CELL{10, 13};
    static constexpr engine::Vector2i FIRE_ANIM_CELL{14, 13};
    static constexpr engine::Vector2i VIEW_SIZE{512, 448};
    static constexpr const char* ACTOR_NAME = "postać";

    [[nodiscard]] int run(ToolRun& run) override;
    [[nodiscard]] bool keeps_services() const override { return true; }

    // The four fixture definitions in the order tree, wall, campfire, lit campfire.
    [[nodiscard]] static engine::Value fixture_definitions();
    // The 64 × 64 block of a sheet at block × 64; the whole sheet when it is smaller.
    [[nodiscard]] static engine::Image block_of(const engine::Image& sheet, engine::Vector2i block);
    // Where a needle first appears among the names; -1 when nowhere.
    [[nodiscard]] static int index_of(const std::vector<std::string>& order, std::string_view needle);
    // "<path without extension>_<index>.<extension>".
    [[nodiscard]] static std::string picture_path(const std::string& path, int index);

protected:
    void _run() override;

private:
    bool _prime_catalogue();
    void _build_world();
    void _place_actor(engine::Vector2i cell);
    [[nodiscard]] std::vector<std::string> _order() const;
    void _expect(bool condition, const std::string& what);
    [[nodiscard]] engine::Node* _prop(std::int32_t id, engine::Vector2i cell) const;
    void _check_object_order();
    void _check_shadows();
    void _check_animation();
    void _shot(const std::string& title, engine::Vector2i cell, int index);
    void _summary();

    std::string _picture;
    int _failures = 0;
    engine::ObjectRef<game::SpriteObjectLayer> _layer;
    engine::ObjectRef<game::WorldLighting> _shadows;
    engine::ObjectRef<game::Entity> _actor;
};

}  // namespace tools
