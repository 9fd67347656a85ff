#pragma once
// The map render benchmark's fixed sizes and its key=value arguments: the defaults, the
// reading of the words after "--" and the checks a run makes before it builds anything.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2i.h"

namespace tools {

struct MapRenderBenchmarkOptions {
    static constexpr int SETTLE_FRAMES = 240;
    static constexpr int STAND_FRAMES = 300;
    static constexpr int START_FRAMES = 100;  // drawn before the walk's or flight's loop
    static constexpr double WALK_TILE_USEC = 100000.0;
    static constexpr double FLY_TILE_USEC = 50000.0;
    static constexpr double LOOP_LIMIT_SECONDS = 300.0;
    static constexpr int MIN_ROUTE_CELLS = 81;  // a route of 80 cells or fewer measures too little
    static constexpr int ROUTE_REACH = 90;      // steps from the start the route search looks
    static constexpr engine::Vector2i VIEWPORT{1920, 1080};
    static constexpr int MAX_TILES = VIEWPORT.y;    // one pixel a tile at most
    static constexpr int MAX_FRAME_COUNT = 100000;  // for `settle` and `samples`
    struct Direction {
        std::string_view name;
        engine::Vector2i step;
    };
    static constexpr std::array<Direction, 4> DIRECTIONS = {Direction{"right", {1, 0}}, Direction{"left", {-1, 0}},
                                                            Direction{"down", {0, 1}}, Direction{"up", {0, -1}}};
    struct Hour {
        std::string_view name;
        double hour;
    };
    static constexpr std::array<Hour, 2> HOURS = {Hour{"day", 12.0}, Hour{"night", 22.0}};
    // The packaged main map: the default for runs that name none.
    static constexpr std::string_view DEFAULT_MAP = "quelmark-world";

    std::string map;
    std::vector<std::array<int, 3>> at;
    std::string time;
    double hour = 12.0;
    std::string mode;
    bool minimap = true;
    int tiles = 15;
    std::string dir;
    std::vector<engine::Vector2i> legs;
    int distance = 180;
    // Shorter runs for checks on a software rasteriser; the defaults are the measuring sizes.
    int settle_frames = SETTLE_FRAMES;
    int stand_frames = STAND_FRAMES;
    std::string out;

    // The camera's zoom: a whole number of pixels a tile, `tiles` tiles to the view's height.
    [[nodiscard]] double zoom() const { return static_cast<double>(VIEWPORT.y / tiles) / 32.0; }
};

// Every word holding "=" split at the first one, over the defaults; a later word wins, a word
// without "=" changes nothing.
[[nodiscard]] std::map<std::string, std::string> map_render_benchmark_arguments(const std::vector<std::string>& words);

// The checked options, or nothing with the reason in *error. `renderer` is the drawing
// renderer's name ("recording" with none); `maps_root` the packaged maps folder.
[[nodiscard]] std::optional<MapRenderBenchmarkOptions> read_map_render_benchmark_options(
    const std::vector<std::string>& words, std::string_view renderer, const std::string& maps_root, std::string* error);

}  // namespace tools
