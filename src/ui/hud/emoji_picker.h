#pragma once
// The chat's emoji picker: a small pop-up grid of 24 emoji (six columns) that opens
// above the emoji button, its right edge on the button's, held 4 px inside the view.

#include <string>
#include <string_view>

#include "engine/core/Rect2.h"
#include "engine/core/Signal.h"
#include "engine/ui/PopupPanel.h"

namespace engine {
class LineEdit;
}

namespace game {

class EmojiPicker : public engine::PopupPanel {
public:
    static constexpr std::string_view EMOJIS[] = {
        "\U0001F600", "\U0001F604", "\U0001F602", "\U0001F60A", "\U0001F609", "\U0001F60D",
        "\U0001F60E", "\U0001F914", "\U0001F62E", "\U0001F622", "\U0001F62D", "\U0001F621",
        "\U0001F44D", "\U0001F44E", "\u2764\uFE0F", "\U0001F525", "\U0001F389", "\u2705",
        "\u274C",     "\U0001F64F", "\U0001F44F", "\U0001F480", "\U0001F3AE", "\u2694\uFE0F",
    };
    static constexpr int GRID_COLUMNS = 6;
    static constexpr engine::Vector2 BUTTON_SIZE{30, 30};
    static constexpr engine::Vector2 POPUP_SIZE{216, 152};
    static constexpr float VIEWPORT_MARGIN = 4;
    static constexpr float TRIGGER_GAP = 4;

    EmojiPicker();

    void open_above(const engine::Control* trigger);
    // Inserts at the caret and focuses the input; nothing for a missing input.
    static void insert_into(engine::LineEdit* input, std::string_view emoji);
    [[nodiscard]] static engine::Rect2 popup_rect_above(const engine::Rect2& trigger_rect, engine::Vector2 popup_size,
                                                        const engine::Rect2& viewport_rect);

    engine::Signal<const std::string&> emoji_selected;
};

}  // namespace game
