/*
 * Holds one chat entry and derives two things from it: the copy text, refreshed on each redraw,
 * and the label's content, which may be written later. A redraw only marks the label stale; the
 * writing happens at once, or on the next call of label() while rendering is held back. Clicked
 * links hand their token to pop-ups that the line creates as its own child.
 */
#include "src/ui/components/chat_line_view.h"

#include <algorithm>

#include "engine/ui/RichTextLabel.h"
#include "engine/ui/StyleBoxEmpty.h"
#include "src/core/global.h"
#include "src/ui/components/chat_link_popups.h"
#include "src/ui/components/chat_text.h"

namespace game {

namespace val = engine::val;

ChatLineView::ChatLineView(std::string name) : engine::PanelContainer(std::move(name)) {
    add_theme_stylebox_override("panel", std::make_shared<engine::StyleBoxEmpty>());
    _label = add_new<engine::RichTextLabel>("MessageLabel");
    _label->set_bbcode_enabled(false);
    _label->set_fit_content(true);
    _label->set_scroll_active(false);
    _label->set_autowrap(true);
    _label->meta_clicked.connect(this, [this](engine::Value token) { _on_link_clicked(token); });
    _label->meta_hover_started.connect(this, [this](engine::Value token) {
        _label->set_tooltip_text(ChatLinkPopups::hover_tooltip(token.is_string() ? token.get<std::string>() : ""));
    });
    _label->meta_hover_ended.connect(this, [this](const engine::Value&) { _label->set_tooltip_text(""); });
}

void ChatLineView::_enter_tree() {
    engine::PanelContainer::_enter_tree();
    Global* global = Global::get();
    // The node can enter the tree more than once, and a second round of connects would redraw
    // twice per change. Without a Global the flag stays false, so a later entry tries again.
    if (_listening || !global) return;
    _listening = true;
    global->chat_settings_changed.connect(this, [this](const std::string& key, const engine::Value&) {
        if ((key == "timestamps" || key == "font_size") && !_entry.is_null()) redraw();
    });
    global->language_changed.connect(this, [this](const std::string&) {
        // An open pop-up still shows text in the former language, so it is closed rather than
        // rebuilt.
        if (_popups) _popups->hide_all();
        if (!_entry.is_null()) redraw();
    });
}

void ChatLineView::show_entry(const Value& new_entry) {
    _entry = new_entry;
    redraw();
}

void ChatLineView::redraw() {
    // The copy text is renewed even while rendering is held back, so message_text() can be ahead
    // of the label.
    _message_text = ChatText::plain_text(_entry);
    _render_stale = true;
    if (!_hold_render) _render_if_stale();
    _entry_changed();
}

engine::RichTextLabel* ChatLineView::label() {
    _render_if_stale();
    return _label;
}

void ChatLineView::_render_if_stale() {
    if (!_render_stale) return;
    _render_stale = false;
    ChatText::render(*_label, _entry);
}

int ChatLineView::duplicate_count() const { return static_cast<int>(val::get_int(_entry, "count", 1)); }

void ChatLineView::increment_count() {
    const int count = duplicate_count();
    // An entry without "count" stands for 1, so its first repeat writes 2. An entry that is not an
    // object has no place for the count and stays as it is.
    if (count >= ChatText::MAX_DUPLICATE_COUNT || !_entry.is_object()) return;
    _entry["count"] = std::min(count + 1, ChatText::MAX_DUPLICATE_COUNT);
    redraw();
}

std::string ChatLineView::get_message_key() const {
    const Value& key = get_meta("message_key");
    return key.is_string() ? key.get<std::string>() : "";
}

ChatLinkPopups& ChatLineView::ensure_link_popups() {
    if (!_popups) _popups = add_new<ChatLinkPopups>();
    return *_popups;
}

void ChatLineView::_on_link_clicked(const Value& token) {
    if (token.is_string()) ensure_link_popups().open(token.get<std::string>(), this);
}

}  // namespace game
