#pragma once
// Three bare developer test scenes under scenes/test, for looking at stepping and
// drawing by hand; they use no service or class of the game:
//   client --scene scenes/test/character_body_2d   a keypad-stepped test body on a plain floor
//   client --scene scenes/test/sort                a 2D scene that only knows its tile size
//   client --scene scenes/test/trees               a plain tile-map layer

#include <string_view>

#include "engine/render/Node2D.h"
#include "engine/tile/TileMapLayer.h"

namespace engine {
class SceneTree;
}

namespace game {

class SortTestScene : public engine::Node2D {
public:
    static constexpr int TILE_SIZE = 32;
    SortTestScene() : engine::Node2D("Sort") {}
};

class TreesTestLayer : public engine::TileMapLayer {
public:
    TreesTestLayer() : engine::TileMapLayer("Trees") {}
};

struct StepTestScenes {
    static constexpr std::string_view CHARACTER_BODY = "scenes/test/character_body_2d";
    static constexpr std::string_view SORT = "scenes/test/sort";
    static constexpr std::string_view TREES = "scenes/test/trees";
    static void register_scenes(engine::SceneTree& tree);
};

}  // namespace game
