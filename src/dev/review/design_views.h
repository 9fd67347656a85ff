#pragma once
// The views a map's design file asks to be captured: capital panoramas first, then the
// authored captures, each checked against the review range and the authored bounds and named
// by a file-safe label; and the standing rules a culled view's player must meet.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"

namespace game {

class DesignViews {
public:
    // What a tool admits: the floors it loads and a view may ask for, and the smallest zoom.
    struct Limits {
        int first_floor;
        int last_floor;
        double min_zoom;
    };
    static constexpr Limits QUELMARK_WORLD{-3, 4, 0.15};
    static constexpr Limits PROLOG{-6, 10, 0.05};
    static constexpr double MAX_ZOOM = 6.0;
    static constexpr int MIN_SIDE = 256, MAX_SIDE = 4096;
    static constexpr double DEFAULT_ZOOM = 1.5;
    static constexpr engine::Vector2i DEFAULT_SIZE{1280, 960};
    static constexpr double PANORAMA_ZOOM = 0.35;
    static constexpr engine::Vector2i PANORAMA_SIZE{1536, 1280};
    static constexpr int STANDING_RADIUS = 12;
    // A design names at most this many views: each one is a world built and a picture kept.
    static constexpr std::size_t MAX_VIEWS = 256;

    struct View {
        std::string name;
        std::string label;
        engine::Vector2i focus;
        int floor = 0;
        double zoom = DEFAULT_ZOOM;
        engine::Vector2i size = DEFAULT_SIZE;
        bool culled = false;
        bool ceiling = false;
        engine::Value standing;  // as written; null when the view names none
    };
    struct Result {
        std::vector<View> views;
        std::string error;  // the first fault; the views are empty then
    };
    [[nodiscard]] static Result views(const engine::Value& design, const Limits& limits);

    // Lower case, the Polish letters plain, every other character "-", runs of "-" as one,
    // one "-" dropped at each end; "capture" when nothing is left.
    [[nodiscard]] static std::string slug(std::string_view text);
    // 1 to 32 of a-z, 0-9, "_" and "-", neither end a "-".
    [[nodiscard]] static bool is_map_name(std::string_view name);
    // A filter in lower case found in the view's name in lower case or in its label.
    [[nodiscard]] static bool matches_filter(const View& view, std::string_view filter);

    // The server's chunk entry forbids standing on a chunk-local cell of floor `z` when one of
    // its `blocked` triples is that cell, or one of its `transitions` lies there (a transition
    // without `z` is on the entry's floor).
    [[nodiscard]] static bool standing_allowed(const engine::Value& entry, engine::Vector2i local, int z, int entry_floor);
    // The cells searched for a view's standing: the square of STANDING_RADIUS around the focus,
    // or the one cell the view names (none when that cell is on another floor than the view's).
    [[nodiscard]] static std::vector<engine::Vector2i> standing_candidates(const View& view);
    // The accepted cell nearest the focus by squared distance; the first in scan order (rows
    // top to bottom, each left to right) wins a tie.
    [[nodiscard]] static std::optional<engine::Vector2i> nearest(engine::Vector2i focus,
                                                                 const std::vector<engine::Vector2i>& candidates,
                                                                 const std::function<bool(engine::Vector2i)>& accept);
};

}  // namespace game
