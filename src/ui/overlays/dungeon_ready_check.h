#pragma once
// The ready check before a party's dungeon run (node DungeonReadyWindow): the dungeon, one
// column per member (portrait, name, level, health and mana, ready or waiting), the time
// left to vote and the two votes. The server starts, repeats and ends the check; the window
// shows each state it is sent and sends the player's vote. Closing it, cancel and Escape
// are all a decline. Only the panel takes the pointer; the game stays playable around it.
//
//   DungeonReadyWindow (full screen, pointer passes)
//     Panel: Column: TitleBar, Name, Subtitle, Members (Member_<player_id>...), Timer,
//            Buttons (AcceptButton, CancelButton), Tip

#include <cstdint>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/ui/Control.h"
#include "src/ui/overlays/safe_area_title_drag.h"

namespace engine {
class Button;
class HBoxContainer;
class Label;
class PanelContainer;
}  // namespace engine

namespace game {

class PanelTitleBar;

class DungeonReadyWindow : public engine::Control {
public:
    using Value = engine::Value;
    static constexpr std::string_view NODE_NAME = "DungeonReadyWindow";
    static constexpr float COLUMN_WIDTH = 108.0f;
    static constexpr float PORTRAIT = 56.0f;
    static constexpr float BAR_HEIGHT = 14.0f;
    static constexpr std::size_t MAX_MEMBERS = 10;  // more are not shown
    static constexpr engine::Color READY_COLOR{0.45f, 0.8f, 0.38f};
    static constexpr engine::Color WAITING_COLOR{0.92f, 0.7f, 0.3f};
    static constexpr engine::Color HP_COLOR{0.62f, 0.13f, 0.1f};
    static constexpr engine::Color MANA_COLOR{0.17f, 0.3f, 0.7f};
    static constexpr engine::Color BAR_BG{0.05f, 0.045f, 0.04f, 0.9f};
    static constexpr engine::Color ACCEPT_COLOR{0.22f, 0.42f, 0.16f};
    static constexpr engine::Color CANCEL_COLOR{0.5f, 0.15f, 0.11f};

    DungeonReadyWindow();
    ~DungeonReadyWindow() override;

    void apply_check(const Value& check);
    void apply_result(const Value& result);
    void accept();
    // Cancel, the close button and Escape: a decline, and the window hides at once.
    void decline();

    // The figures a bar shows, "%d / %d" of the values as received, unclamped (what is negative or
    // not a finite number reads 0).
    [[nodiscard]] static std::string bar_figures(const Value& current, const Value& maximum);
    // The bar's fill from 0 to 1: the value clamped into 0 and a maximum of at least 1.
    [[nodiscard]] static float bar_fill(const Value& current, const Value& maximum);

    // --- parts, for tests and scripted scenes ---
    [[nodiscard]] engine::PanelContainer* panel() const { return _panel.get(); }
    [[nodiscard]] PanelTitleBar* title_bar() const { return _title.get(); }
    [[nodiscard]] engine::Button* accept_button() const { return _accept.get(); }
    [[nodiscard]] engine::Button* cancel_button() const { return _cancel.get(); }
    [[nodiscard]] engine::Label* subtitle_label() const { return _subtitle.get(); }
    [[nodiscard]] engine::Label* timer_label() const { return _timer.get(); }
    [[nodiscard]] engine::Label* name_label() const { return _name.get(); }
    [[nodiscard]] engine::HBoxContainer* members_row() const { return _members.get(); }
    [[nodiscard]] const std::string& kind() const { return _kind; }

    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;
    void _unhandled_input(engine::InputEvent& event) override;

private:
    void _build();
    void _apply_texts();
    void _add_member(const Value& member);
    void _update_timer();
    void _hide_window();
    void _centre();

    engine::ObjectRef<engine::PanelContainer> _panel;
    engine::ObjectRef<PanelTitleBar> _title;
    engine::ObjectRef<engine::Label> _name, _subtitle, _timer, _tip;
    engine::ObjectRef<engine::HBoxContainer> _members;
    engine::ObjectRef<engine::Button> _accept, _cancel;
    SafeAreaTitleDrag _drag;
    std::string _kind;
    std::int64_t _deadline_ms = 0;
    bool _connected = false;
};

}  // namespace game
