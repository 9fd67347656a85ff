#pragma once
// The shared look of the screens before the game: the dark backdrop, the
// title, the framed form panel with its captions, link-like buttons and the
// version text. Flat pixel boxes: square corners, whole-pixel borders.

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Color.h"

namespace engine {
class Button;
class InputEvent;
class Control;
class Label;
class VBoxContainer;
}  // namespace engine

namespace game {

class PregameFooter;
class VersionLabel;

class PregameLook {
public:
    enum class FormKey { NONE, SUBMIT, LEAVE };
    static constexpr engine::Color BACKDROP{0.075f, 0.071f, 0.063f, 1.0f};
    static constexpr engine::Color BAND{0.106f, 0.098f, 0.082f, 1.0f};
    static constexpr engine::Color PANEL{0.118f, 0.110f, 0.094f, 1.0f};
    static constexpr engine::Color PANEL_EDGE{0.353f, 0.318f, 0.251f, 1.0f};
    static constexpr engine::Color TITLE{0.878f, 0.776f, 0.541f, 1.0f};
    static constexpr engine::Color CAPTION{0.663f, 0.635f, 0.561f, 1.0f};
    // The forms' status colours: refused, working, done.
    static constexpr engine::Color FORM_RED{1, 0, 0, 1};
    static constexpr engine::Color FORM_YELLOW{1, 1, 0, 1};
    static constexpr engine::Color FORM_GREEN{0, 1, 0, 1};
    static constexpr int TITLE_SIZE = 30;
    static constexpr int CAPTION_SIZE = 13;

    // A full-screen backdrop with a band behind the title and the footer.
    static void add_background(engine::Control& screen);
    static engine::Label* add_title(engine::VBoxContainer& stack, const std::string& name = "Title");
    // A form screen's frame: the screen over the whole view with the backdrop, and
    // "ContentCenter/MainStack" centred above the footer with its "Title"; answers the stack.
    static engine::VBoxContainer* add_form_screen(engine::Control& screen);
    // A framed panel of the given width in `stack`; answers the column inside it.
    static engine::VBoxContainer* add_form_panel(engine::VBoxContainer& stack, float width,
                                                 const std::string& name = "FormPanel");
    static engine::Label* add_caption(engine::VBoxContainer& form, const std::string& name);
    static void style_link(engine::Button& button);
    // The client version in the bottom right corner, above the footer.
    static VersionLabel* add_version_label(engine::Control& screen);
    // A form's status line in its colour; a done or refused message also sounds.
    static void show_form_status(PregameFooter& footer, const std::string& message, const engine::Color& color,
                                 bool busy, double progress);
    // A form screen's keys: Enter or keypad Enter submits, Escape leaves; either is marked handled.
    [[nodiscard]] static FormKey form_key(engine::InputEvent& event);
    // Characters, not bytes, of UTF-8 text (the forms' length rules count characters).
    [[nodiscard]] static std::size_t utf8_length(std::string_view text);
};

}  // namespace game
