#pragma once
// The quest tracker (node Control/QuestTracker): a docked HUD window that lists the quests
// the player follows with their revealed stages, the current one with its counter. A click
// on an entry asks the HUD to open that quest (quest_open_requested). The entries are built
// again from QuestState on every change, also while the window is hidden; a grip on the
// bottom edge sets the height, never below MIN_PANEL_HEIGHT.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/ui/PanelContainer.h"
#include "src/ui/components/dockable_window_contract.h"
#include "src/ui/hud/hud_window.h"

namespace engine {
class Button;
class Label;
class VBoxContainer;
}  // namespace engine

namespace game {

struct NoticeFonts;
class PanelTitleBar;
class QuestState;
class VerticalResizeHandle;

class QuestTracker : public engine::PanelContainer, public HudWindow {
public:
    using Value = engine::Value;
    static constexpr const char* NODE_NAME = "QuestTracker";
    static constexpr float MIN_PANEL_HEIGHT = 180.0f;
    static constexpr float ENTRY_WIDTH = 260.0f;
    static constexpr std::array<engine::Color, 3> MARKER_COLORS{
        engine::Color{0.96f, 0.62f, 0.24f}, engine::Color{0.18f, 0.7f, 0.92f}, engine::Color{0.91f, 0.42f, 0.22f}};

    QuestTracker();
    ~QuestTracker() override;

    // The store it renders (found by name when unset; tests give their own).
    void set_store(QuestState* store);

    // --- HudWindow ---
    bool set_open(bool open, bool instant = false) override;
    [[nodiscard]] std::optional<bool> is_open() const override { return _contract.is_open(); }
    [[nodiscard]] bool is_collapsed() const override { return _contract.is_collapsed(); }
    bool set_collapsed(bool collapsed) { return _contract.set_collapsed(collapsed); }

    void render();

    // The accent of a quest: the same for an id in every run.
    [[nodiscard]] static engine::Color accent_of(const std::string& quest_id);
    // How many stage rows an entry shows and how high it is at least.
    [[nodiscard]] static std::int64_t revealed_rows(std::int64_t stage, std::int64_t stage_count);
    [[nodiscard]] static float entry_height(std::int64_t revealed);

    [[nodiscard]] std::vector<engine::Button*> entries() const;
    [[nodiscard]] VerticalResizeHandle* grip() const { return _grip; }
    [[nodiscard]] engine::Label* empty_label() const { return _empty; }
    // "done|text|counter" per row of the entry for this quest.
    [[nodiscard]] std::vector<std::string> rows_of(const std::string& quest_id) const;

    engine::Signal<const std::string&> quest_open_requested;

    void _ready() override;

private:
    void _build();
    engine::Button* _entry(const Value& quest);

    QuestState* _store = nullptr;
    std::shared_ptr<const NoticeFonts> _fonts;  // the notice service's set: one copy of the font files
    PanelTitleBar* _title_bar = nullptr;
    engine::VBoxContainer* _body = nullptr;
    engine::VBoxContainer* _list = nullptr;
    engine::Label* _empty = nullptr;
    VerticalResizeHandle* _grip = nullptr;
    DockableWindowContract _contract;
};

}  // namespace game
