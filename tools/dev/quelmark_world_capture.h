#pragma once
// Renders the review views a map's design file asks for, from the saved chunk files only, and
// writes a proof manifest that ties every picture to one version of the map and of the design:
// the map's fingerprint and the design's digest are taken before the first view and after the
// last. A culled view stands a review player on a cell both the client and the server accept
// and applies the game's own floor culling.
//
//   client --headless-render --tool quelmark_world_capture -- /abs/out /abs/design.json [filter]
//
// Prints "QUELMARK_WORLD_VIEW {…}" per picture and "QUELMARK_WORLD_CAPTURE PASS %d actual map
// views"; writes the pictures and "quelmark-world-review.json"; exit 0 passed, 1 failed.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "src/dev/review/design_views.h"
#include "tools/dev/map_server_data.h"
#include "tools/dev/review_actor.h"
#include "tools/dev/world_capture_base.h"

namespace engine {
class AnimatedSprite2D;
class Camera2D;
}  // namespace engine

namespace tools {

class QuelmarkWorldCapture : public WorldCaptureBase {
public:
    using View = game::DesignViews::View;
    static constexpr std::string_view NAME = "quelmark_world_capture";
    static constexpr std::string_view TAG = "QUELMARK_WORLD_CAPTURE";
    static constexpr std::string_view VIEW_TAG = "QUELMARK_WORLD_VIEW";
    static constexpr std::string_view MANIFEST = "quelmark-world-review.json";
    static constexpr std::string_view ACTOR_NAME = "QuelmarkWorldReviewPlayer";
    // For a map that never settles, not a slow machine (a checked build beside a full test run).
    static constexpr double STREAMING_TIMEOUT_S = 90.0;

    // The twin tool for the prologue map: its own floors and zoom range, and the map-object
    // layer built (the main world's pictures leave whole-picture map objects out).
    static constexpr std::string_view PROLOG_NAME = "prolog_capture";

    QuelmarkWorldCapture() = default;
    QuelmarkWorldCapture(game::DesignViews::Limits limits, bool map_objects) : _limits(limits), _map_objects(map_objects) {}

    [[nodiscard]] int run(ToolRun& run) override;

    struct Standing {
        engine::Vector2i cell;
        int floor = 0;
        int source = -1;
        engine::Vector2i atlas{-1, -1};
    };

protected:
    void _run() override;
    [[nodiscard]] std::string_view _tag() const override { return TAG; }

    // --- the members a walking benchmark reuses ---
    [[nodiscard]] engine::Value _read_json(const std::string& path);
    void _fail(const std::string& message);
    void _build_world(const View& view);
    [[nodiscard]] std::optional<Standing> _find_standing(const View& view) const;
    [[nodiscard]] bool _server_standing_is_safe(int x, int y, int z) const;
    void _build_actor(const Standing& standing);
    [[nodiscard]] int _real_scene_count() const;
    [[nodiscard]] std::vector<std::string> _real_scene_keys() const;
    [[nodiscard]] std::vector<View> _views();
    [[nodiscard]] bool _standing_is_free(const Standing& standing) const;
    // The review player shows its outfit (the sheet may still be loading); true without one.
    [[nodiscard]] bool _actor_dressed();

    game::DesignViews::Limits _limits = game::DesignViews::QUELMARK_WORLD;
    bool _map_objects = false;
    MapServerData _server = MapServerData::standard();
    engine::Value _design = engine::Value::object();
    std::string _design_path;
    std::string _filter;
    std::string _map_name;
    engine::Value _map_index = engine::Value::object();
    ServerChunkEntries _server_chunks;
    engine::ObjectRef<engine::Camera2D> _capture_camera;
    engine::ObjectRef<engine::AnimatedSprite2D> _actor_sprite;
    bool _failed = false;

private:
    void _start_view(std::size_t index);
    void _await_streaming(std::size_t index, std::uint64_t started_usec);
    void _take_picture(std::size_t index);
    void _finish_run();

    std::vector<View> _view_list;
    std::string _map_sha256;
    std::string _manifest_sha256;
    std::string _renderer;
    engine::Value _entry = engine::Value::object();
    std::optional<Standing> _standing;
    engine::Value _results = engine::Value::array();
};

}  // namespace tools
