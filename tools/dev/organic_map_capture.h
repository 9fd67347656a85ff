#pragma once
// Photographs the fixed views of the saved organic map: each view builds the chunks around
// its focus and every chunk the server's export lists under it; surface views at noon (some
// also at night, the waterfall also as 30 animation frames), dungeon views from a standing
// player under the game's own floor culling at night. The export's digest is taken before and
// after, so the pictures show one saved version.
//
//   client --headless-render --tool organic_map_capture -- /abs/out [label filter]
//
// Writes the pictures and "organic-review.json"; prints "ORGANIC_MAP_CAPTURE PASS %d actual
// saved map views"; exit 0 passed, 1 failed.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "src/dev/review/map_export.h"
#include "src/dev/review/organic_views.h"
#include "tools/dev/saved_map_capture.h"

namespace tools {

class OrganicMapCapture : public SavedMapCapture {
public:
    static constexpr std::string_view NAME = "organic_map_capture";
    static constexpr std::string_view TAG = "ORGANIC_MAP_CAPTURE";
    static constexpr std::string_view MANIFEST = "organic-review.json";
    static constexpr std::string_view ACTOR_NAME = "OrganicMapReviewPlayer";
    static constexpr std::string_view ANIMATION_FOLDER = "waterfall-animation";

protected:
    void _run() override;
    [[nodiscard]] std::string_view _tag() const override { return TAG; }

private:
    using View = game::OrganicViews::View;
    void _start_view(std::size_t index);
    void _stand_player(std::size_t index);
    void _capture_dungeon(std::size_t index);
    void _capture_surface(std::size_t index);
    void _record_animation();
    void _save_listed(const std::string& title);
    void _end_view(std::size_t index);
    void _finish_run();

    std::optional<game::MapExport> _export;
    std::vector<View> _views;
    engine::Value _entry = engine::Value::object();
    engine::Value _captures = engine::Value::array();
    engine::Vector2i _standing{0, 0};
};

}  // namespace tools
