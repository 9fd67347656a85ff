#pragma once
// The character window (node Control/LibraryPanel, a dockable HUD window): five tabs —
// the attributes with a draft of attribute points and the derived statistics now and
// after saving, the novice skills, the job skills by category, the bestiary and the
// quest journal. It changes nothing by itself: the attribute draft goes out one
// `upgrade_stat` at a time, each after the statistics update that confirms the one
// before; the skill draft goes out as one `upgrade_skill` per drafted level on Save.
// Every page the player opens is reported to the server as a quest event.
// The static layout is the packaged scene (library_panel_scene.cpp):
//   LibraryPanel
//     Column: TitleBar (Bar), ContentContainer/TabContainer:
//       Character | Skills/Row/SkillTreeContainer/ProfessionSkillTree | Jobs/Row | Bestiary | Quests

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/ui/PanelContainer.h"
#include "src/ui/components/dockable_window_contract.h"
#include "src/ui/hud/character_allocation_state.h"
#include "src/ui/hud/hud_window.h"

namespace engine {
class Button;
class Control;
class Label;
class TabContainer;
class Timer;
class VBoxContainer;
}  // namespace engine

namespace game {

class CharacterStatsView;
class PanelTitleBar;
class ProfessionSkillTree;
class VerticalResizeHandle;
class SkillSlot;

class LibraryPanel : public engine::PanelContainer, public HudWindow {
public:
    using Value = engine::Value;
    static constexpr std::string_view SCENE = "scenes/ui/LibraryPanel";
    static constexpr const char* NODE_NAME = "LibraryPanel";
    // A label or button of the layout whose text is this translation key.
    static constexpr const char* I18N_META = "i18n_key";

    static constexpr std::array<std::string_view, 5> LIBRARY_TAB_TARGETS{"character", "skills", "jobs", "bestiary",
                                                                         "quest_log"};
    static constexpr std::array<std::string_view, 5> LIBRARY_TAB_KEYS{
        "LIBRARY_TAB_CHARACTER", "LIBRARY_TAB_SKILLS", "LIBRARY_TAB_JOBS", "LIBRARY_TAB_BESTIARY", "LIBRARY_TAB_QUESTS"};
    static constexpr int CHARACTER_TAB = 0, SKILLS_TAB = 1, JOBS_TAB = 2, QUESTS_TAB = 4;
    static constexpr double STAT_SAVE_TIMEOUT_SECONDS = 10.0;

    // Novice skills that skill points raise, with their highest level.
    static constexpr std::array<std::pair<std::string_view, std::int64_t>, 6> COMBAT_SKILL_CAPS{{
        {"basic_skill", 10}, {"first_aid", 10}, {"holy_light", 10}, {"playdead", 10}, {"lunge", 1}, {"roll", 1}}};
    static constexpr std::array<std::string_view, 2> CATALOG_NOVICE_SKILLS{"lunge", "roll"};
    static constexpr std::array<std::string_view, 1> PASSIVE_NOVICE_SKILLS{"basic_skill"};
    struct JobCategory {
        std::string_view name;
        std::string_view icon;
    };
    static constexpr std::array<JobCategory, 12> JOB_CATEGORY_ICONS{{
        {"Trading", "\U0001F4B0"},       {"Cooking", "\U0001F373"},   {"Alchemy", "\u2697\uFE0F"},
        {"Transmutation", "\U0001F52E"}, {"Gathering", "\U0001F33F"}, {"Woodcutting", "\U0001FA93"},
        {"Blacksmithing", "\U0001F528"}, {"Mining", "\u26CF\uFE0F"},  {"Hunting", "\U0001F3F9"},
        {"Armorsmithing", "\U0001F6E1\uFE0F"}, {"Fishing", "\U0001F3A3"}, {"Sailing", "\u26F5"},
    }};
    // Outside input: a catalog level or a point count past these is not believed.
    static constexpr std::int64_t MAX_SKILL_LEVEL = 100;
    static constexpr std::int64_t MAX_POINTS = 10'000;

    LibraryPanel();
    ~LibraryPanel() override;

    // --- HudWindow ---
    bool set_open(bool open, bool instant = false) override;
    [[nodiscard]] std::optional<bool> is_open() const override { return _library_panel_open; }
    [[nodiscard]] bool is_collapsed() const override { return _contract.is_collapsed(); }
    bool toggle_visibility() override;
    bool open_to_tab(int tab_index) override;
    [[nodiscard]] int current_tab() const override;
    [[nodiscard]] bool offers_open_to_quest() const override;
    bool open_to_quest(const std::string& quest_id) override;
    bool set_collapsed(bool collapsed) { return _contract.set_collapsed(collapsed); }

    // Kept by these names: the developer tools render the window with a set draft through them.
    void _refresh_stats();
    void _on_allocate_point(const std::string& stat_key);

    // --- skills and jobs ---
    void _refresh_skill_points();
    void _on_skill_plus_pressed(const std::string& skill_id);
    void _on_skill_save_pressed();
    void _on_skill_cancel_pressed();
    void _on_job_category_pressed(const std::string& category, engine::Button* button);
    bool _send_profession_skill_upgrade(const std::string& skill_id);

    // --- tooltips ---
    [[nodiscard]] static Value _get_skill_data(const std::string& skill_id);
    [[nodiscard]] static std::string _build_skill_tooltip(const std::string& skill_id, const Value& skill_data,
                                                          std::int64_t current_level, std::int64_t max_level);
    [[nodiscard]] static std::string _basic_skill_tooltip(std::int64_t current_level);
    // Fills the card picture's plain tooltip and rich record; a skill known to neither the
    // catalog nor the fallbacks keeps what it had.
    static void _apply_skill_tooltips(SkillSlot& slot, const std::string& skill_id, std::int64_t total,
                                      std::int64_t max_level);

    [[nodiscard]] static std::int64_t combat_cap(std::string_view skill_id);  // 0 when not a novice skill
    [[nodiscard]] static bool is_job_skill(std::string_view skill_id);
    [[nodiscard]] static std::int64_t job_max_level(std::string_view skill_id);
    [[nodiscard]] static std::string title_case(std::string_view skill_id);

    [[nodiscard]] CharacterStatsView* character_view() const { return _character_view; }
    [[nodiscard]] engine::TabContainer* tabs() const { return _tabs; }
    [[nodiscard]] CharacterAllocationState& allocation() { return _stat_allocation; }
    [[nodiscard]] engine::Timer* save_timer() const { return _stat_save_timer; }
    [[nodiscard]] const std::vector<std::pair<std::string, std::int64_t>>& skill_draft() const { return allocated_skills; }
    // The Skills page's board: the novice skills with the draft, the profession's tree.
    [[nodiscard]] ProfessionSkillTree* skill_tree() const;
    [[nodiscard]] engine::Control* job_content() const;
    [[nodiscard]] const Value& preview_current() const { return _preview_current; }
    [[nodiscard]] const Value& preview_pending() const { return _preview_pending; }

    // The page's quest event ("ui.panel_opened"/"ui.panel_closed"); a failed send is dropped.
    void _send_panel_event(const std::string& event) const;

    void _ready() override;
    void _gui_input(engine::InputEvent& event) override;

private:
    void _build_scene();
    void _apply_static_texts();
    void _on_tab_changed(int tab);
    void _on_close_pressed_by_bar();
    void _on_stats_changed(const Value& stats);
    void _on_view_allocation(const std::string& stat, int delta);
    void _on_view_save();
    void _on_view_cancel();
    void _on_view_discard();
    void _continue_save();
    void _clamp_at_end_of_frame();
    void _on_language_changed();
    void _clear_skill_draft() { allocated_skills.clear(); }
    [[nodiscard]] std::string _status_line() const;

    // skills and jobs
    void _prepare_skill_cards();
    void _prepare_job_sidebar();
    void _update_card(engine::Control& card, std::int64_t available_novice, std::int64_t available_job);
    // The board's novice cells from the draft, its profession and statistics (library_skill_board.cpp).
    void _sync_skill_tree(std::int64_t available_novice, bool authoritative);
    void _refresh_skill_header(const Value& player, std::int64_t novice_available);
    void _refresh_later();
    [[nodiscard]] std::int64_t _drafted(std::string_view skill_id) const;
    [[nodiscard]] std::pair<std::int64_t, std::int64_t> _drafted_by_pool() const;

    bool _library_panel_open = false;
    CharacterAllocationState _stat_allocation;
    std::map<std::string, std::int64_t>& allocated_points = _stat_allocation.allocations;
    Value base_stats = Value::object();
    std::int64_t preview_available_points = 0;
    std::vector<std::pair<std::string, std::int64_t>> allocated_skills;
    Value _preview_current = Value::object();
    Value _preview_pending = Value::object();
    bool _refresh_queued = false;
    bool _skill_send_failed = false;
    // Statistics arrived since the board last heard them: they free its pending upgrade.
    bool _skill_tree_authoritative = false;
    std::string _skill_tree_inputs;  // what the board was last given, to skip a rebuild of the same
    // What the skill draft spends, as the last statistics update had it.
    Value _last_skill_fields = Value::object();

    PanelTitleBar* _title_bar = nullptr;
    engine::Control* _content = nullptr;
    VerticalResizeHandle* _grip = nullptr;
    engine::TabContainer* _tabs = nullptr;
    engine::Timer* _stat_save_timer = nullptr;
    CharacterStatsView* _character_view = nullptr;
    DockableWindowContract _contract;
    std::shared_ptr<LibraryPanel*> _self;
};

}  // namespace game
