#pragma once
// A modal window with a title strip, a message, any content the caller adds
// and a row of buttons: OK (confirmed) and, for ConfirmationDialog, Cancel
// (canceled). "ui_cancel" and the close mark cancel too. Themed by
// "embedded_border" (the frame), "panel" (the body margins), title_height,
// title_font_size, title_color, "close" and buttons_separation.

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Popup.h"
#include "engine/ui/VBoxContainer.h"

namespace engine {

class AcceptDialog : public Popup {
public:
    explicit AcceptDialog(std::string name = "");

    void set_title(std::string title) { _title = std::move(title); queue_redraw(); }
    [[nodiscard]] const std::string& get_title() const { return _title; }
    // The message, shown literally.
    void set_text(std::string text);
    [[nodiscard]] const std::string& get_text() const { return _label->get_text(); }
    void set_ok_button_text(std::string text) { _ok->set_text(std::move(text)); }
    [[nodiscard]] Button* get_ok_button() const { return _ok; }
    [[nodiscard]] Label* get_label() const { return _label; }
    // Where callers put their own controls (between the message and the buttons).
    [[nodiscard]] VBoxContainer* get_content() const { return _content; }
    // An extra button; pressing it emits custom_action(action).
    Button* add_button(std::string text, bool right = false, std::string action = "");
    void set_hide_on_ok(bool hide) { _hide_on_ok = hide; }
    void set_close_button_visible(bool visible) { _close_visible = visible; queue_redraw(); }

    Signal<> confirmed;
    Signal<> canceled;
    Signal<std::string> custom_action;

    [[nodiscard]] std::vector<std::string_view> get_theme_class_types() const override { return {"AcceptDialog", "Popup"}; }
    void _cancel_requested() override;

protected:
    [[nodiscard]] StyleBoxRef _panel_style() const override { return get_theme_stylebox("panel"); }
    [[nodiscard]] Vector2 _get_minimum_size() const override;
    void _sort_children() override;
    void _draw() override;
    void _gui_input(InputEvent& event) override;
    void _on_opened() override;
    [[nodiscard]] Rect2 _close_rect() const;
    [[nodiscard]] float _title_height() const { return static_cast<float>(get_theme_constant("title_height")); }

    HBoxContainer* _buttons = nullptr;

private:
    VBoxContainer* _layout = nullptr;
    Label* _label = nullptr;
    VBoxContainer* _content = nullptr;
    Button* _ok = nullptr;
    std::string _title;
    bool _hide_on_ok = true;
    bool _close_visible = true;
};

}  // namespace engine
