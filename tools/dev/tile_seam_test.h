#pragma once
// Checks that tiles drawn at a fractional zoom leave no seams: the same 4 × 4 block of
// 32-pixel tiles is drawn as tile-map cells and as one picture, at three zooms, with
// nearest drawing or the world smoothing pass over it, with drawn vertices snapped to
// whole screen pixels off and on; with snapping on the two pictures must be equal. A
// small sprite moved by quarter world pixels at zoom 4 must move one screen pixel a step.
//
//   client --headless-render --tool test_tile_seams -- /abs/out
//
// Writes four "<fixture>-<nearest|smooth>-before-after.png" sheets and "metrics.json",
// prints one JSON line per comparison and "TILE_SEAMS_DONE cases=… failures=… output=…";
// exit 0 passed, 1 a failed comparison, motion step or write, 2 wrong arguments.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/render/Image.h"
#include "tools/dev/world_capture_base.h"

namespace tools {

class TileSeamTest : public WorldCaptureBase {
public:
    static constexpr std::string_view NAME = "test_tile_seams";
    static constexpr std::string_view TAG = "TILE_SEAMS";
    static constexpr const char* SMOOTHING = "shaders/world_smoothing.glsl";
    static constexpr int TILE = 32;
    static constexpr int ART_SIZE = 128;
    static constexpr int VIEW_SIZE = 520;
    static constexpr std::uint32_t BG = 0x263c24;
    struct Case {
        double scale;
        double phase;
    };
    static constexpr std::array<Case, 3> CASES{{{1.5, 0.5}, {2.25, 0.0}, {3.4375, 0.0}}};

    struct Fixture {
        std::string name;
        std::string texture;  // packaged path of the sheet
        engine::Vector2i origin;
        bool repeat = false;
        engine::Image sheet;
        engine::Image monolithic;
    };
    struct Metrics {
        int changed_pixels = 0;
        double seam_mae_255 = 0.0;
        double interior_mae_255 = 0.0;
        double max_rgb_mae_255 = 0.0;
    };

    [[nodiscard]] int run(ToolRun& run) override;

    // The block assembled from its sheet; none when the sheet is too small for it.
    [[nodiscard]] static std::optional<engine::Image> monolithic_of(const engine::Image& sheet, engine::Vector2i origin,
                                                                    bool repeat);
    // The two pictures compared over the block less its outer two world pixels.
    [[nodiscard]] static Metrics compare(const engine::Image& reference, const engine::Image& tiled, Case c);
    // The leftmost column of the moved sprite's colour in the scanned window; 520 when none.
    [[nodiscard]] static int sprite_edge(const engine::Image& picture);

protected:
    void _run() override;
    [[nodiscard]] std::string_view _tag() const override { return TAG; }

private:
    // Queues one picture: drawn, read back into `into` and its view freed.
    void _render(const Fixture& fixture, Case c, bool snap_vertices, bool smooth, bool tiled, double motion,
                 engine::Image* into);
    void _compare_step(const Fixture& fixture, Case c, bool smooth, bool snap_vertices);
    void _test_motion();
    void _finish_run();
    void _record(engine::Value record, bool print);

    std::vector<Fixture> _fixtures;
    std::array<engine::Image, 4> _samples;  // the contact sheet's four pictures
    engine::Image _motion_picture;
    Fixture _motion;
    int _previous_edge = -1;
    int _failures = 0;
    engine::Value _results = engine::Value::array();
};

}  // namespace tools
