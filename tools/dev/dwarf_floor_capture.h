#pragma once
// Proves from the server's saved export that the dwarf city of the organic map has a route of
// reciprocal stairs from the ground floor to floor 3 and covered halls a player can walk to,
// then photographs the review player at each stair and hall under the game's own floor
// culling and streaming window.
//
//   client --headless-render --tool dwarf_floor_capture -- /abs/out
//
// Writes the pictures and "floor-review.json"; prints "DWARF_FLOOR_REVIEW PASS: …"; exit 0
// passed, 1 failed.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "src/dev/review/floor_cell.h"
#include "src/dev/review/floor_walk.h"
#include "src/dev/review/map_export.h"
#include "tools/dev/saved_map_capture.h"

namespace game {
class Entity;
}

namespace tools {

class DwarfFloorCapture : public SavedMapCapture {
public:
    static constexpr std::string_view NAME = "dwarf_floor_capture";
    static constexpr std::string_view TAG = "DWARF_FLOOR_REVIEW";
    static constexpr std::string_view MANIFEST = "floor-review.json";
    static constexpr std::string_view ACTOR_NAME = "FloorReviewPlayer";
    static constexpr engine::Vector2i FOCUS{222, 44};
    static constexpr double ZOOM = 2.0;
    static constexpr engine::Vector2i VIEW_SIZE{1280, 960};
    static constexpr game::FloorCell GREAT_HALL{215, 18, 2};
    static constexpr int FIRST_FLOOR = 0, LAST_FLOOR = 3;

protected:
    void _run() override;
    [[nodiscard]] std::string_view _tag() const override { return TAG; }

private:
    void _review();
    [[nodiscard]] bool _can_stand(game::FloorCell cell) const;
    // The standing cells in capture order, each taken after the last one's picture.
    void _capture_cell(std::size_t index);
    void _picture_cell(const std::string& title, game::FloorCell cell);
    void _finish_run();

    struct Shot {
        std::string title;
        game::FloorCell cell;
    };
    std::optional<game::MapExport> _export;
    std::vector<Shot> _shots;
    engine::ObjectRef<game::Entity> _actor;
    engine::Value _flights = engine::Value::array();
    engine::Value _captures = engine::Value::array();
    engine::Value _great_hall_path = engine::Value::array();
    engine::Value _citadel_path = engine::Value::array();
};

}  // namespace tools
