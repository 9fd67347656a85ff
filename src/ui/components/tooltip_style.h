#pragma once
// The look of tooltips: the framed panel, the icon frame and the separator
// line, and the preparation that lets a custom tooltip replace the tooltip
// popup's own panel.

#include <memory>

#include "engine/ui/StyleBox.h"

namespace engine {
class Control;
class HSeparator;
}  // namespace engine

namespace game {

class TooltipStyle {
public:
    static constexpr float FRAME_MARGIN = 10.0f;
    static constexpr float FILL_INSET = 3.0f;

    // A new framed panel style: a dark translucent fill 3 pixels inside the
    // rectangle under a tiled nine-slice frame whose centre is not drawn.
    [[nodiscard]] static engine::StyleBoxRef panel_style();
    [[nodiscard]] static engine::StyleBoxRef icon_style();
    // The separator line's style; `make_separator` is a separator drawn with it.
    [[nodiscard]] static engine::StyleBoxRef separator();
    [[nodiscard]] static std::unique_ptr<engine::HSeparator> make_separator(std::string name = "Separator");
    // Nearest-neighbour filtering, and, once the panel sits in the tooltip
    // popup, an empty panel style on that popup so only this frame shows.
    static void prepare_custom_tooltip(engine::Control* panel);
};

}  // namespace game
