/*
 * Shows one chat line, lets a chat log decide when its label is filled and measured, and puts Copy
 * and Report buttons under the pointer. Each setup call builds an entry through ChatText and hands
 * it to show_entry. A changed entry drops the cached width and tells the parent log, which later
 * asks for measure or lay_out; these write the held entry into the label. Hovering turns on
 * per-frame processing, which runs until the pointer is gone.
 */
#include "src/ui/components/chat_message.h"

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/platform/Clipboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gui.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/StyleBoxEmpty.h"
#include "engine/ui/StyleBoxFlat.h"
#include "src/entities/hud_links.h"
#include "src/ui/components/chat_log_box.h"
#include "src/ui/components/chat_text.h"

namespace game {

ChatMessage::ChatMessage() : ChatLineView("ChatMessage") {
    set_h_size_flags(SIZE_EXPAND_FILL);
    set_custom_minimum_size({0, MIN_HEIGHT});
    set_mouse_filter(MouseFilter::PASS);
    _label->set_mouse_filter(MouseFilter::PASS);
    // A log's new line each frame would be a new picture each frame; its lines draw their layers.
    _label->set_styled_runs(engine::StyledRuns::AS_LAYERS);
    // Line and label both report the pointer, so crossing from one to the other can bring an exit
    // and a second entry. The is_hovered test and _pointer_inside absorb these repeats.
    mouse_entered.connect(this, [this] { _on_hover_started(); });
    mouse_exited.connect(this, [this] { _on_hover_ended(); });
    _label->mouse_entered.connect(this, [this] { _on_hover_started(); });
    _label->mouse_exited.connect(this, [this] { _on_hover_ended(); });
}

void ChatMessage::_enter_tree() {
    ChatLineView::_enter_tree();
    // A log lays its lines out itself, and only near its view.
    if (!dynamic_cast<ChatLogBox*>(get_parent()) || _hold_render) return;
    // Also keeps a later return to the tree from hiding the line again. Under any other parent the
    // line stays laid out from the start.
    _hold_render = true;
    set_laid_out(false);
}

// The height is cached for one width and reused while the label's content is current. Otherwise it
// is the larger of the custom minimum and the label's height plus the panel's frame: with a
// minimum of 20, a label of 12 without a frame gives 20, and a label of 34 in a frame of 8 gives
// 42.
float ChatMessage::measure(float width) {
    if (_measured_width == width && !_render_stale) return _measured_height;
    const engine::Vector2 frame = get_theme_stylebox("panel")->get_minimum_size();
    // The label gets its width before its text, so the text is laid out once, there.
    const float label_width = std::max(0.0f, width - frame.x);
    if (_label->get_size().x != label_width) _label->set_size({label_width, _label->get_size().y});
    _render_if_stale();
    _measured_width = width;
    _measured_height = std::max(get_custom_minimum_size().y, _label->get_combined_minimum_size().y + frame.y);
    return _measured_height;
}

float ChatMessage::lay_out(float width) {
    // Measuring comes first, so a held entry is in the label before the label is shown.
    const float height = measure(width);
    set_laid_out(true);
    return height;
}

void ChatMessage::set_laid_out(bool laid_out) {
    _laid_out = laid_out;
    _label->set_visible(laid_out);
}

float ChatMessage::known_height(float width, float guess) const {
    if (_measured_width == width && !_render_stale) return _measured_height;
    // An outdated height is a closer estimate than the guess, which serves only a line never
    // measured (height still -1). A line last measured 42 high at width 300 answers 42 for width
    // 250 too, until it is measured there.
    return _measured_height >= 0 ? _measured_height : guess;
}

void ChatMessage::_entry_changed() {
    // No real width equals -1, so the next measure does the work again. The old height stays for
    // known_height.
    _measured_width = -1;
    if (auto* log = dynamic_cast<ChatLogBox*>(get_parent())) log->line_changed();
}

void ChatMessage::_theme_changed() {
    ChatLineView::_theme_changed();
    _measured_width = -1;
}

void ChatMessage::show_entry(const Value& new_entry) {
    ChatLineView::show_entry(new_entry);
    show();
}

void ChatMessage::setup(std::string_view body, std::string_view color, std::string_view sender,
                        std::string_view timestamp) {
    show_entry(ChatText::plain_entry(body, color, sender, timestamp));
}

void ChatMessage::setup_player_message(std::string_view body, std::string_view nickname_color,
                                       std::string_view display_sender, std::string_view timestamp,
                                       std::string_view sender_prefix, std::string_view action_sender) {
    show_entry(ChatText::player_entry(body, nickname_color, display_sender, timestamp, sender_prefix, action_sender));
}

void ChatMessage::setup_system_message(std::string_view body, std::string_view semantic_color,
                                       std::string_view accent_prefix, std::string_view timestamp,
                                       std::string_view action_sender, const Value& body_runs) {
    show_entry(ChatText::system_entry(body, semantic_color, accent_prefix, timestamp, action_sender, body_runs));
}

void ChatMessage::_set_hover_look(bool hovered) {
    if (!hovered) {
        // An empty box, not a removed override, so the theme's own panel does not show after a
        // hover.
        add_theme_stylebox_override("panel", std::make_shared<engine::StyleBoxEmpty>());
        return;
    }
    auto look = std::make_shared<engine::StyleBoxFlat>();
    look->set_bg_color({1, 1, 1, 0.1f});
    look->set_corner_radius_all(4);
    add_theme_stylebox_override("panel", look);
}

bool ChatMessage::_pointer_inside() const {
    return is_inside_tree() && get_global_rect().has_point(get_global_mouse_position());
}

void ChatMessage::_on_hover_started() {
    if (is_hovered) return;
    is_hovered = true;
    _set_hover_look(true);
    if (!_buttons) {
        // Inside the label, at its top right: the label lays out no children of its own.
        _buttons = _label->add_new<engine::HBoxContainer>("ChatMessageButtons");
        auto* copy = _buttons->add_new<engine::Button>("CopyButton");
        copy->set_text(engine::tr("CHAT_COPY"));
        copy->set_focus_mode(FocusMode::NONE);
        copy->pressed.connect(this, [this] { _on_copy_pressed(); });
        auto* report = _buttons->add_new<engine::Button>("ReportButton");
        report->set_text(engine::tr("CHAT_REPORT"));
        report->set_focus_mode(FocusMode::NONE);
        report->pressed.connect(this, [this] { _on_report_pressed(); });
    }
    // Placed anew at each hover, since the label's width may have changed: a label 300 wide and
    // buttons 90 wide give x = 210.
    const engine::Vector2 size = _buttons->get_combined_minimum_size();
    _buttons->set_size(size);
    _buttons->set_position({_label->get_size().x - size.x, 0});
    _buttons->show();
    set_process(true);
}

void ChatMessage::_on_hover_ended() {
    if (_pointer_inside()) return;  // onto the buttons
    is_hovered = false;
    _set_hover_look(false);
    if (_buttons) _buttons->hide();
    set_process(false);
}

// Runs only while the line is hovered. _on_hover_ended ignores an exit onto the buttons, so
// without this check a pointer leaving the line from a button could leave the backdrop and buttons
// showing.
void ChatMessage::_process(double) {
    if (!_pointer_inside()) {
        is_hovered = false;
        _set_hover_look(false);
        if (_buttons) _buttons->hide();
        set_process(false);
    }
}

void ChatMessage::_on_copy_pressed() {
    if (engine::Gui* gui = get_gui()) gui->get_clipboard().set_text(_message_text);
}

void ChatMessage::_on_report_pressed() {
    engine::SceneTree* tree = get_tree();
    // No tree, no node in the group and a node of another type all end as null, and the press does
    // nothing.
    auto* hud = dynamic_cast<HudLinks*>(tree ? tree->get_first_node_in_group(HudLinks::GROUP) : nullptr);
    if (hud) hud->add_game_log(engine::tr("CHAT_MESSAGE_REPORTED"));
}

}  // namespace game
