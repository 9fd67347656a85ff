#pragma once
// A chat line in a chat tab: the entry, and while the pointer is over it a light
// backdrop with two buttons, Copy (the line's plain text to the clipboard) and
// Report (noted in the game log here; nothing is sent).
//
// In a chat log the line is laid out only while the log asks for it (near the view):
// otherwise its label is hidden and keeps what it was last given, and a new entry is
// written into it only when the line is laid out or measured again.

#include "src/ui/components/chat_line_view.h"

namespace engine {
class Button;
class HBoxContainer;
}  // namespace engine

namespace game {

class ChatMessage : public ChatLineView {
public:
    static constexpr float MIN_HEIGHT = 20;

    ChatMessage();

    void show_entry(const Value& new_entry) override;
    void setup(std::string_view body, std::string_view color, std::string_view sender = "",
               std::string_view timestamp = "");
    void setup_player_message(std::string_view body, std::string_view nickname_color, std::string_view display_sender,
                              std::string_view timestamp = "", std::string_view sender_prefix = "",
                              std::string_view action_sender = "");
    void setup_system_message(std::string_view body, std::string_view semantic_color, std::string_view accent_prefix,
                              std::string_view timestamp = "", std::string_view action_sender = "System",
                              const Value& body_runs = Value::array());

    void _on_copy_pressed();
    void _on_report_pressed();
    void _on_hover_started();
    void _on_hover_ended();

    bool is_hovered = false;
    [[nodiscard]] engine::HBoxContainer* buttons() const { return _buttons; }

    void _process(double delta) override;

    // The line's height at `width`, its label laid out there (but shown only when laid out).
    float measure(float width);
    // Shows the label at `width` and gives the line's height there.
    float lay_out(float width);
    // Hides the label; what it holds is kept.
    void set_laid_out(bool laid_out);
    [[nodiscard]] bool is_laid_out() const { return _laid_out; }
    // The height at `width` when measured there; else the last measured height, or `guess`.
    [[nodiscard]] float known_height(float width, float guess) const;
    [[nodiscard]] bool is_measured_at(float width) const { return _measured_width == width; }

    void _enter_tree() override;

protected:
    void _entry_changed() override;
    void _theme_changed() override;

private:
    void _set_hover_look(bool hovered);
    [[nodiscard]] bool _pointer_inside() const;

    engine::HBoxContainer* _buttons = nullptr;
    bool _laid_out = true;
    float _measured_width = -1;
    float _measured_height = -1;
};

}  // namespace game
