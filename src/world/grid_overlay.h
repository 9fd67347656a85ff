#pragma once
// A second grid overlay a scene may attach beside its camera: tile lines (not when
// zoomed out to 0.15 or less) and chunk lines with "Chunk: x, y" at each corner,
// over the view grown by a chunk on every side. It takes its camera from its
// sibling camera node once, on entering the scene (else the view's camera then).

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
}

namespace game {

class GridOverlay : public engine::Node2D {
public:
    static constexpr int TILE_SIZE_PX = 32;
    static constexpr int CHUNK_PIXEL_SIZE = 1024;
    static constexpr float MIN_TILE_ZOOM = 0.15f;
    // More lines than this across the grown view are not drawn (a far zoom-out).
    static constexpr int MAX_LINES_PER_AXIS = 400;
    static constexpr std::size_t MAX_LABELS = 1024;
    static constexpr engine::Color TILE_COLOR{1.0f, 1.0f, 1.0f, 0.15f};
    static constexpr engine::Color CHUNK_COLOR{1.0f, 1.0f, 0.0f, 0.5f};
    static constexpr engine::Color LABEL_COLOR{1.0f, 1.0f, 0.0f, 0.9f};

    explicit GridOverlay(std::string name = "GridOverlay");

    bool show_grid = true;
    bool show_chunk_grid = false;

    struct Plan {
        int tile_lines = 0, chunk_lines = 0;
        std::vector<std::pair<engine::Vector2, std::string>> labels;
        struct Line {
            engine::Vector2 from, to;
            engine::Color color;
            float width;
        };
        std::vector<Line> lines;
    };
    // What the overlay draws for a camera centre, zoom and viewport size.
    [[nodiscard]] Plan plan(engine::Vector2 centre, float zoom, engine::Vector2 viewport) const;
    [[nodiscard]] engine::Camera2D* camera() const { return _camera.get(); }

    void _enter_tree() override;
    void _process(double delta) override;
    void _draw() override;

private:
    engine::ObjectRef<engine::Camera2D> _camera;
    std::shared_ptr<engine::Font> _font;
};

}  // namespace game
