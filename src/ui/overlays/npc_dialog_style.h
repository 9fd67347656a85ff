#pragma once
// The NPC window's own look on top of the window skin: its palette, flat boxes, the
// window's theme (a copy, so the shared one stays as it is) and the numbered topic rows.
// Stateless: each operation styles the control it is given.

#include <memory>
#include <string>

#include "engine/core/Color.h"

namespace engine {
class Button;
class Control;
class StyleBoxFlat;
class TabContainer;
}  // namespace engine

namespace game {

class NpcDialogStyle {
public:
    static constexpr engine::Color INK{0xe6 / 255.0f, 0xe4 / 255.0f, 0xd9 / 255.0f};
    static constexpr engine::Color MUTED{0x9e / 255.0f, 0x99 / 255.0f, 0x8c / 255.0f};
    static constexpr engine::Color GOLD{0xc4 / 255.0f, 0xaa / 255.0f, 0x73 / 255.0f};
    static constexpr engine::Color BORDER{0x4d / 255.0f, 0x33 / 255.0f, 0x1a / 255.0f};
    static constexpr float TOPIC_MIN_HEIGHT = 34.0f;

    // Each of red, green and blue times (1 - by).
    [[nodiscard]] static engine::Color darkened(const engine::Color& color, float by);
    // A flat box: a 1 px border only when `border` shows, the same padding all round.
    [[nodiscard]] static std::shared_ptr<engine::StyleBoxFlat> surface(const engine::Color& background,
                                                                        const engine::Color& border = {0, 0, 0, 0},
                                                                        float padding = 0.0f);
    // The window's theme, frame, page look and rules; `window_panel` is the framed panel.
    static void apply(engine::Control* dialog, engine::Control* window_panel, engine::TabContainer* tabs);
    // A numbered topic row: "%02d" of index + 1, the wrapping caption and the arrow.
    static void topic_button(engine::Button* button, int index, const std::string& label_text);
};

}  // namespace game
