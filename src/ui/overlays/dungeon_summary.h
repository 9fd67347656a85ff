#pragma once
// The completion summary of a dungeon run (node DungeonCompleteWindow): the dungeon's name,
// the party's figures with the own best time and a new-record mark, the rewards, what each
// member received, the countdown to the automatic return, and back to town / play again.
// It follows the dungeon store (shown on `completed`, hidden on `left`); only a replay it
// asked for itself takes the answer of a ready check. Also the shared pictures of the
// dungeon windows: an item's 32 px tile and an outfit's tinted still portrait.
//
//   DungeonCompleteWindow (full screen, pointer passes)
//     Panel: Column: TitleBar, Name, Subtitle, rule, Columns (Left: Stats, Record, Rewards |
//            Right: LootScroll/Members), rule, Buttons (BackButton, ReplayButton), Status, Countdown

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Control.h"
#include "src/ui/overlays/safe_area_title_drag.h"

namespace engine {
class Button;
class GridContainer;
class Label;
class PanelContainer;
class VBoxContainer;
}  // namespace engine

namespace game {

class PanelTitleBar;

class DungeonCompleteWindow : public engine::Control {
public:
    using Value = engine::Value;
    static constexpr std::string_view NODE_NAME = "DungeonCompleteWindow";
    static constexpr float WIDTH = 620.0f;
    static constexpr float LEFT_WIDTH = 220.0f;
    static constexpr float LOOT_HEIGHT = 210.0f;
    static constexpr float SLOT = 32.0f;
    static constexpr float PORTRAIT = 32.0f;
    static constexpr engine::Color GOLD_COLOR{0.92f, 0.78f, 0.45f};
    static constexpr engine::Color MUTED_TEXT{0.7f, 0.66f, 0.56f, 0.82f};  // secondary texts
    static constexpr const char* SLOT_ART = "assets/images/skills/slotbg.png";
    // A summary's lists past these are not shown: no party is larger, no run gives more.
    static constexpr std::size_t MAX_MEMBERS = 10;
    static constexpr std::size_t MAX_ITEMS = 48;

    DungeonCompleteWindow();
    ~DungeonCompleteWindow() override;

    void show_summary(const Value& summary);
    void close_window();

    // A new item tile for a `DungeonLootItem` {item_id, count (1), depot (false)}.
    [[nodiscard]] static std::unique_ptr<engine::Control> item_tile(const Value& item);
    // The outfit's idle pose facing down, tinted and cropped; null when there is none.
    [[nodiscard]] static engine::TextureRef portrait_texture(const Value& outfit);
    // --- parts, for tests and scripted scenes ---
    [[nodiscard]] engine::PanelContainer* panel() const { return _panel.get(); }
    [[nodiscard]] PanelTitleBar* title_bar() const { return _title.get(); }
    [[nodiscard]] engine::Label* name_label() const { return _name.get(); }
    [[nodiscard]] engine::Label* record_label() const { return _record.get(); }
    [[nodiscard]] engine::Label* status_label() const { return _status.get(); }
    [[nodiscard]] engine::Label* countdown_label() const { return _countdown.get(); }
    [[nodiscard]] engine::Button* back_button() const { return _back.get(); }
    [[nodiscard]] engine::Button* replay_button() const { return _replay.get(); }
    // Caption and value of each statistics row, in order.
    [[nodiscard]] std::vector<std::pair<std::string, std::string>> stat_rows() const;
    [[nodiscard]] std::vector<std::string> reward_lines() const;
    // Per member row: its name and its tiles (or none, with the "none" line).
    [[nodiscard]] std::vector<engine::Control*> member_rows() const;
    [[nodiscard]] bool is_centring() const { return _centre_frames > 0; }

    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;
    void _unhandled_input(engine::InputEvent& event) override;

private:
    void _build();
    void _fill_stats(const Value& stats, std::int64_t best_ms);
    void _fill_rewards(const Value& rewards);
    void _fill_members(const Value& members);
    void _on_replay_pressed();
    void _on_ready_result(const Value& result);
    void _set_status(const std::string& text);
    void _centre_now();
    void _set_opacity(float alpha);

    engine::ObjectRef<engine::PanelContainer> _panel;
    engine::ObjectRef<PanelTitleBar> _title;
    engine::ObjectRef<engine::Label> _name, _subtitle, _record, _status, _countdown;
    engine::ObjectRef<engine::Label> _stats_title, _rewards_title, _loot_title;
    engine::ObjectRef<engine::GridContainer> _stats;
    engine::ObjectRef<engine::VBoxContainer> _rewards, _members;
    engine::ObjectRef<engine::Button> _back, _replay;
    SafeAreaTitleDrag _drag;
    int _centre_frames = 0;
    bool _replay_pending = false;
    bool _connected = false;
};

}  // namespace game
