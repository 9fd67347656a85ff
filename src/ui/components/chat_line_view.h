#pragma once
// What a chat line in a tab and a floating line share: one `ChatEntry` drawn into
// the rich-text label "MessageLabel" (markup off), its copy text, the repeat count,
// a redraw when the time-stamp or font-size setting or the language changes, and the
// pop-ups of its links, made on the first click of one.

#include <string>

#include "engine/core/Value.h"
#include "engine/ui/PanelContainer.h"

namespace engine {
class RichTextLabel;
}

namespace game {

class ChatLinkPopups;

class ChatLineView : public engine::PanelContainer {
public:
    using Value = engine::Value;

    explicit ChatLineView(std::string name);

    virtual void show_entry(const Value& new_entry);
    // Below 99 adds one to the count and redraws; at 99 does nothing.
    void increment_count();
    void redraw();

    [[nodiscard]] const Value& entry() const { return _entry; }
    [[nodiscard]] const std::string& message_text() const { return _message_text; }
    [[nodiscard]] int duplicate_count() const;
    // The label with the entry written in (a held-back redraw is done first).
    [[nodiscard]] engine::RichTextLabel* label();
    [[nodiscard]] ChatLinkPopups* link_popups() const { return _popups; }
    // The line's link pop-ups, made on first use.
    ChatLinkPopups& ensure_link_popups();
    // The repeat key the line carries ("message_key"), or "".
    [[nodiscard]] std::string get_message_key() const;

    void _enter_tree() override;

protected:
    void _on_link_clicked(const Value& token);
    // Writes the entry into the label when a redraw was held back.
    void _render_if_stale();
    // After every redraw (the copy text is new; the label too unless held back).
    virtual void _entry_changed() {}

    // While set, redraws leave the label as it is until `_render_if_stale`.
    bool _hold_render = false;
    bool _render_stale = false;

    Value _entry;
    std::string _message_text;
    engine::RichTextLabel* _label = nullptr;
    ChatLinkPopups* _popups = nullptr;
    bool _listening = false;
};

}  // namespace game
