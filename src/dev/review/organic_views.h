#pragma once
// The fixed review views of the saved organic map: surface panoramas and close-ups with noon
// and night pictures, a waterfall animated frame by frame, and dungeon views taken from a
// standing player under the game's floor culling. A filter picks views by their label.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Vector2i.h"

namespace game {

class OrganicViews {
public:
    static constexpr engine::Vector2i DEFAULT_SIZE{1280, 960};
    static constexpr int ANIMATION_FRAMES = 30;
    static constexpr double ANIMATION_FPS = 15.0;
    // Cells added around what the view shows when its chunks are chosen.
    static constexpr double MARGIN_CELLS = 8.0;

    struct View {
        std::string label;
        engine::Vector2i focus;
        double zoom = 1.0;
        engine::Vector2i size = DEFAULT_SIZE;
        std::optional<int> floor;  // a dungeon view stands a player on this floor
        bool night = false;        // a "-night" picture beside the "-noon" one
        bool animation = false;    // the waterfall frames
    };

    [[nodiscard]] static const std::vector<View>& all();
    // The views whose label holds the filter (case-sensitive); every view for an empty one.
    [[nodiscard]] static std::vector<View> matching(std::string_view filter);
    // Whether the 32 × 32-cell square of chunk (x, y) overlaps, with a positive area, the cells
    // around the focus that the view shows plus the margin.
    [[nodiscard]] static bool covers(const View& view, int chunk_x, int chunk_y);
};

}  // namespace game
