#pragma once
// The debug grid over the world: a line on every tile border in view, a stronger
// one every 10 tiles, the borders of the 32-tile chunks drawn strongest with the
// chunk's coordinates in its corner. Redrawn when the view moves.

#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Rect2.h"
#include "engine/render/Node2D.h"

namespace engine {
class Font;
}

namespace game {

class DebugGrid : public engine::Node2D {
public:
    static constexpr std::string_view NODE_NAME = "DebugGrid";
    static constexpr std::string_view GROUP = "debug_grid";
    static constexpr int DRAW_ORDER = 100;
    static constexpr int TILE_SIZE = 32;
    static constexpr int CHUNK_TILES = 32;
    static constexpr int STRONG_EVERY = 10;
    // More lines than this across the view (far zoomed out) are not drawn.
    static constexpr int MAX_LINES_PER_AXIS = 400;
    static constexpr engine::Color TILE_COLOR{1.0f, 1.0f, 1.0f, 0.12f};
    static constexpr engine::Color STRONG_COLOR{1.0f, 1.0f, 1.0f, 0.35f};
    static constexpr engine::Color CHUNK_COLOR{1.0f, 0.75f, 0.2f, 0.8f};

    DebugGrid();

    // Kinds of line drawn for the view, for the readers of the grid.
    struct Counts {
        int tile = 0, strong = 0, chunk = 0, labels = 0;
    };
    [[nodiscard]] const Counts& counts() const { return _counts; }
    [[nodiscard]] const engine::Rect2& view() const { return _view; }

    void _enter_tree() override;
    void _process(double delta) override;
    void _draw() override;

private:
    [[nodiscard]] engine::Rect2 _visible_world() const;

    engine::Rect2 _view;
    Counts _counts;
    std::shared_ptr<engine::Font> _font;
};

}  // namespace game
