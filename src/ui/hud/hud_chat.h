#pragma once
// Everything the HUD's chat is: the chat panel (tabs above an input row), the
// floating lines over the game, and the game log, as one object the HUD owns and
// forwards to. The nodes live in the HUD's tree under Control/ChatPanel and
// Control/FloatingChat; the parts below hold the state and the operations:
// tabs and channels, the line buffer with its backfill, the game log, incoming
// messages, the input line, the floating lines and the notices.

#include <memory>
#include <string>

#include "engine/core/Value.h"

namespace engine {
class Control;
class InputEvent;
class LineEdit;
class OptionButton;
class PanelContainer;
class TabContainer;
class Button;
class VBoxContainer;
}  // namespace engine

namespace game {

class HudChatBuffer;
class HudChatIncoming;
class HudChatInput;
class HudChatTabs;
class HudFloatingChat;
class HudGameLog;
class HudNotices;
class EmojiPicker;

class HudChat {
public:
    // The chat panel's half width and height, and its bottom edge above the view's bottom.
    static constexpr float PANEL_HALF_WIDTH = 270;
    static constexpr float PANEL_HEIGHT = 210;
    static constexpr float MIN_PANEL_HEIGHT = 120;  // the least the top grip leaves
    static constexpr float PANEL_BOTTOM = 106;  // 6 px above the health and mana bars
    static constexpr float FLOATING_HEIGHT = 150;
    static constexpr float FLOATING_CHAT_VERTICAL_LIFT = 6;

    // Builds the chat nodes under `hud`'s child "Control".
    explicit HudChat(engine::Control& hud);
    ~HudChat();
    HudChat(const HudChat&) = delete;
    HudChat& operator=(const HudChat&) = delete;

    // When the HUD enters the tree: the tabs, the signals of the services and stores.
    void start();
    // The HUD's per-frame chat work: the peek and the floating lines, then the backfill.
    void process();
    // The chat key (`toggle_chat`) while the input has no focus, the peek key; true when used.
    bool handle_key(engine::InputEvent& event);
    // The panel's own words again, in the language now chosen.
    void retext();
    // A left press outside the shown panel dismisses it.
    void handle_pointer_press(engine::InputEvent& event);

    [[nodiscard]] engine::Control& hud() const { return _hud; }
    [[nodiscard]] engine::PanelContainer* chat_panel() const { return _panel; }
    [[nodiscard]] engine::TabContainer* chat_tabs() const { return _tabs_node; }
    [[nodiscard]] engine::LineEdit* chat_input() const { return _input_node; }
    [[nodiscard]] engine::OptionButton* channel_selector() const { return _selector; }
    [[nodiscard]] engine::Button* emoji_button() const { return _emoji_button; }
    [[nodiscard]] engine::Button* send_button() const { return _send_button; }
    [[nodiscard]] engine::VBoxContainer* floating_area() const { return _floating_area; }
    [[nodiscard]] bool panel_shown() const;

    [[nodiscard]] HudChatTabs& tabs() const { return *_tabs; }
    [[nodiscard]] HudChatBuffer& buffer() const { return *_buffer; }
    [[nodiscard]] HudGameLog& game_log() const { return *_log; }
    [[nodiscard]] HudChatIncoming& incoming() const { return *_incoming; }
    [[nodiscard]] HudChatInput& input() const { return *_input; }
    [[nodiscard]] HudFloatingChat& floating() const { return *_floating; }
    [[nodiscard]] HudNotices& notices() const { return *_notices; }
    [[nodiscard]] EmojiPicker* emoji_picker() const { return _emoji_picker; }

    // A counter that orders tab activity (the least recently active tab is reused at the cap).
    [[nodiscard]] std::uint64_t next_activity() { return ++_activity; }

private:
    void _build_nodes();

    engine::Control& _hud;
    engine::PanelContainer* _panel = nullptr;
    engine::TabContainer* _tabs_node = nullptr;
    engine::LineEdit* _input_node = nullptr;
    engine::OptionButton* _selector = nullptr;
    engine::Button* _emoji_button = nullptr;
    engine::Button* _send_button = nullptr;
    engine::VBoxContainer* _floating_area = nullptr;
    EmojiPicker* _emoji_picker = nullptr;
    std::uint64_t _activity = 0;
    std::unique_ptr<HudChatTabs> _tabs;
    std::unique_ptr<HudChatBuffer> _buffer;
    std::unique_ptr<HudGameLog> _log;
    std::unique_ptr<HudChatIncoming> _incoming;
    std::unique_ptr<HudChatInput> _input;
    std::unique_ptr<HudFloatingChat> _floating;
    std::unique_ptr<HudNotices> _notices;
};

}  // namespace game
