#pragma once
// The debug grid over the world: a thin line on every tile border in view, a
// stronger one on every tenth with its "x,y" label where two tenth lines cross,
// and the borders of the 32-tile chunks with the chunk's coordinates at the
// top-left of the part of it on screen. It follows the view's 2D camera and
// draws nothing without one.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Rect2.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Node2D.h"

namespace engine {
class Font;
}  // namespace engine

namespace game {

class DebugGrid : public engine::Node2D {
public:
    static constexpr std::string_view NODE_NAME = "DebugGrid";
    static constexpr std::string_view GROUP = "debug_grid";
    static constexpr int DRAW_ORDER = 100;
    static constexpr int TILE_SIZE = 32;
    static constexpr int CHUNK_TILES = 32;
    static constexpr int CHUNK_PX = TILE_SIZE * CHUNK_TILES;
    static constexpr int MAJOR_EVERY = 10;
    // More tile lines than this across the view (far zoomed out): only chunk lines and labels.
    static constexpr int MAX_LINES_PER_AXIS = 400;
    static constexpr engine::Color GRID_COLOR{1.0f, 1.0f, 1.0f, 0.3f};
    static constexpr engine::Color GRID_COLOR_MAJOR{1.0f, 0.8f, 0.2f, 0.5f};
    static constexpr engine::Color CHUNK_COLOR{0.25f, 0.85f, 1.0f, 0.8f};
    static constexpr engine::Color LABEL_COLOR{1.0f, 0.8f, 0.2f, 0.8f};
    static constexpr int TILE_LABEL_SIZE = 8;
    static constexpr int CHUNK_LABEL_SIZE = 12;

    struct Line {
        engine::Vector2 from, to;
        engine::Color color;
        float width = 1.0f;
    };
    struct Text {
        engine::Vector2 at;
        std::string text;
        int size = 8;
        engine::Color color;
    };
    // What the grid draws for a view rectangle in world pixels.
    struct Plan {
        std::vector<Line> lines;
        std::vector<Text> labels;
    };
    [[nodiscard]] static Plan plan(const engine::Rect2& view);

    struct Counts {
        int tile = 0, strong = 0, chunk = 0, labels = 0;
    };

    DebugGrid();

    // The camera followed (found on the view when unset; forgotten when freed).
    engine::ObjectRef<engine::Camera2D> camera;

    [[nodiscard]] const Counts& counts() const { return _counts; }
    // The world rectangle of the last drawing (empty without a camera).
    [[nodiscard]] const engine::Rect2& view() const { return _view; }

    void _enter_tree() override;
    void _process(double delta) override;
    void _draw() override;

private:
    [[nodiscard]] bool _find_camera();
    [[nodiscard]] engine::Rect2 _camera_view() const;

    engine::Rect2 _view;
    Counts _counts;
    std::shared_ptr<engine::Font> _font;
};

}  // namespace game
