#pragma once
// The look of tooltips: the framed panel, the icon frame, the separator line, the
// text lines, and the preparation that lets a custom tooltip replace the tooltip
// popup's own panel.

#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/ui/StyleBox.h"

namespace engine {
class Control;
class Node;
class HSeparator;
class Label;
}  // namespace engine

namespace game {

class TooltipStyle {
public:
    static constexpr engine::Color TITLE{0.96f, 0.72f, 0.22f};  // titles (gold)
    static constexpr engine::Color TEXT{0.86f, 0.85f, 0.8f};     // body text
    static constexpr engine::Color MUTED{0.68f, 0.62f, 0.48f};   // secondary text, captions

    // A new tooltip frame (TooltipFrameStyle) for a tooltip's outer panel.
    [[nodiscard]] static engine::StyleBoxRef panel_style();
    [[nodiscard]] static engine::StyleBoxRef icon_style();
    // The separator line's style; `make_separator` is a separator drawn with it.
    [[nodiscard]] static engine::StyleBoxRef separator();
    [[nodiscard]] static std::unique_ptr<engine::HSeparator> make_separator(std::string name = "Separator");
    // A line of the tooltip's text at a size and colour.
    static engine::Label* add_label(engine::Control* parent, const char* name, std::string text, int font_size,
                                    const engine::Color& color);
    // The label drawn flat on the frame: neither outline nor shadow.
    static engine::Label* plain(engine::Label* label);
    // The node and every interface node beneath it let the pointer through.
    static void ignore_mouse(engine::Node* node);
    // Nearest-neighbour filtering, and, once the panel sits in the tooltip
    // popup, an empty panel style on that popup so only this frame shows.
    static void prepare_custom_tooltip(engine::Control* panel);
};

}  // namespace game
