#pragma once
// The dungeon tracker (node Control/DungeonTracker): a docked HUD window that follows the
// run the character is in, from the dungeon store alone: the name, the run's clock or the
// time left (red in the last minute), the progress, the countdown to the automatic return
// of a completed run, the summary shown again, and leaving behind a confirmation. It opens
// itself once per run; the run's end closes it at once. The HUD's dungeon button toggles it.

#include <optional>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/PanelContainer.h"
#include "src/ui/components/dockable_window_contract.h"
#include "src/ui/hud/hud_window.h"

namespace engine {
class Button;
class ConfirmationDialog;
class Label;
class VBoxContainer;
}  // namespace engine

namespace game {

class DungeonState;
class PanelTitleBar;

class DungeonTracker : public engine::PanelContainer, public HudWindow {
public:
    static constexpr const char* NODE_NAME = "DungeonTracker";
    static constexpr float WIDTH = 240.0f;
    static constexpr std::int64_t HURRY_MS = 60000;
    static constexpr engine::Color NAME_COLOR{0.96f, 0.59f, 0.18f};
    static constexpr engine::Color TEXT_COLOR{0.9f, 0.84f, 0.73f};
    static constexpr engine::Color DONE_COLOR{0.34f, 0.84f, 0.61f, 0.92f};
    static constexpr engine::Color HURRY_COLOR{0.92f, 0.31f, 0.31f};
    static constexpr engine::Color OUTLINE_COLOR{0.008f, 0.012f, 0.02f, 0.96f};

    DungeonTracker();
    ~DungeonTracker() override;

    // --- HudWindow ---
    bool set_open(bool open, bool instant = false) override;
    bool toggle() override;
    [[nodiscard]] std::optional<bool> is_open() const override { return _contract.is_open(); }
    [[nodiscard]] bool is_collapsed() const override { return _contract.is_collapsed(); }
    bool set_collapsed(bool collapsed) { return _contract.set_collapsed(collapsed); }

    void refresh();
    void tick();
    void open_leave_confirmation();

    // --- parts, for tests and scripted scenes ---
    [[nodiscard]] PanelTitleBar* title_bar() const { return _title_bar; }
    [[nodiscard]] engine::Label* name_label() const { return _name; }
    [[nodiscard]] engine::Label* clock_label() const { return _clock; }
    [[nodiscard]] engine::Label* time_left_label() const { return _time_left; }
    [[nodiscard]] engine::Label* progress_label() const { return _progress; }
    [[nodiscard]] engine::Label* return_label() const { return _return; }
    [[nodiscard]] engine::Button* summary_button() const { return _summary; }
    [[nodiscard]] engine::Button* leave_button() const { return _leave; }
    [[nodiscard]] engine::ConfirmationDialog* leave_confirmation() const { return _confirm; }
    [[nodiscard]] bool opened_for_run() const { return _opened_for_run; }

    void _ready() override;
    void _process(double delta) override;

private:
    void _build();
    void _on_state_changed();
    void _on_left();

    DungeonState* _store = nullptr;
    PanelTitleBar* _title_bar = nullptr;
    engine::VBoxContainer* _body = nullptr;
    engine::Label *_name = nullptr, *_clock = nullptr, *_time_left = nullptr, *_progress = nullptr, *_return = nullptr;
    engine::Button *_summary = nullptr, *_leave = nullptr;
    engine::ConfirmationDialog* _confirm = nullptr;
    bool _opened_for_run = false;
    DockableWindowContract _contract;
};

}  // namespace game
