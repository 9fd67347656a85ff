#pragma once
// Lays the seven item rarities side by side on a real map, one row per row kind: the game's
// own loot bubbles, or candidate bubble strips from a folder (at their size, or "@hd" strips
// made at four times it), each row labelled in Polish, posed at one moment of the float.
//
//   client --headless-render --tool loot_bubble_compare -- /abs/out game,/abs/strips@hd radezedore 40 20 [frames]
//
// Writes "loot-bubbles.png", or with frames "frames/frame-NNN.png" at 10 per second; exit 0
// done, 1 a missing map or a failed write, 2 wrong arguments.

#include <vector>

#include "engine/core/ObjectRef.h"
#include "src/dev/review/loot_sheet.h"
#include "tools/dev/world_capture_base.h"

namespace engine {
class Label;
}

namespace game {
class WorldItem;
}

namespace tools {

class LootBubbleCompare : public WorldCaptureBase {
public:
    static constexpr std::string_view NAME = "loot_bubble_compare";
    static constexpr std::string_view TAG = "LOOT_BUBBLES";
    static constexpr std::string_view SHEET_TITLE = "loot-bubbles";
    static constexpr double FIRST_POSE_S = 0.35;

    [[nodiscard]] int run(ToolRun& run) override;

protected:
    void _run() override;
    [[nodiscard]] std::string_view _tag() const override { return TAG; }

private:
    void _place_items();
    void _pose(double t);
    void _save_picture(const std::string& path);

    game::LootSheet::Request _request;
    std::vector<engine::ObjectRef<game::WorldItem>> _items;
    struct RowLabel {
        engine::ObjectRef<engine::Label> label;
        engine::ObjectRef<game::WorldItem> item;
    };
    std::vector<RowLabel> _labels;
};

}  // namespace tools
