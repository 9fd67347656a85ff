#pragma once
// The battle list (node Control/BattleListPanel, a dockable HUD window): the live
// monsters on the own character's floor within 7 tiles, each row a portrait, the
// classified name and a health bar with numbers. A row press targets the monster
// (or drops it) as a left click in the world does; the title bar offers six sort
// orders and the follow-target switch. Every open frame it reads the game scene:
// health changes are written into the rows, order changes move rows, and only a
// change of who is listed (or of a row's identity) rebuilds them.
//   BattleListPanel / Main: PanelTitleBar (SortButton, FollowTargetButton), Body:
//     Scroll / EntityList (MonsterEntry ...), EmptyLabel; BottomResizeHandle

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Vector2.h"
#include "engine/ui/PanelContainer.h"
#include "src/ui/combat_view_links.h"
#include "src/ui/components/dockable_window_contract.h"
#include "src/ui/hud/hud_window.h"

namespace engine {
class Button;
class Label;
class PopupMenu;
class ScrollContainer;
class VBoxContainer;
}  // namespace engine

namespace game {

class Entity;
class Monster;
class PanelTitleBar;
class VerticalResizeHandle;

class BattleListPanel : public engine::PanelContainer, public HudWindow {
public:
    static constexpr float TILE_SIZE = 32.0f;
    static constexpr double MAX_DISTANCE_TILES = 7.0;
    static constexpr float ROW_HEIGHT = 54.0f;
    static constexpr float PORTRAIT_SIZE = 42.0f;
    static constexpr engine::Vector2 DEFAULT_PANEL_SIZE{200.0f, 194.0f};
    static constexpr float MIN_PANEL_HEIGHT = 150.0f;
    // Rows the list ever holds: the scene's registry is capped, the list is capped below it.
    static constexpr std::size_t MAX_ROWS = 256;
    // No list signature can equal it: identities never hold control characters.
    static constexpr std::string_view UNRENDERED_SIGNATURE = "\x01unrendered";
    static constexpr const char* ROW_NAME = "MonsterEntry";
    static constexpr const char* ID_META = "monster_id";
    static constexpr const char* IDENTITY_META = "render_identity";

    enum class SortMode { DISTANCE_NEAR, DISTANCE_FAR, NAME_ASC, NAME_DESC, HP_LOW, HP_HIGH };
    struct SortOption {
        SortMode mode;
        std::string_view key, english, polish;
    };
    static constexpr std::array<SortOption, 6> SORT_OPTIONS{{
        {SortMode::DISTANCE_NEAR, "BATTLE_LIST_SORT_NEAREST", "Nearest first", "Najbliżsi najpierw"},
        {SortMode::DISTANCE_FAR, "BATTLE_LIST_SORT_FARTHEST", "Farthest first", "Najdalsi najpierw"},
        {SortMode::NAME_ASC, "BATTLE_LIST_SORT_NAME_ASC", "Name A-Z", "Nazwa A-Z"},
        {SortMode::NAME_DESC, "BATTLE_LIST_SORT_NAME_DESC", "Name Z-A", "Nazwa Z-A"},
        {SortMode::HP_LOW, "BATTLE_LIST_SORT_HP_ASC", "Lowest health first", "Najmniej zdrowia najpierw"},
        {SortMode::HP_HIGH, "BATTLE_LIST_SORT_HP_DESC", "Highest health first", "Najwięcej zdrowia najpierw"},
    }};

    // One listed monster, rebuilt every frame. Non-finite numbers of a node count as 0.
    struct BattleMonsterInfo {
        std::int64_t id = 0;
        std::string name;
        std::int64_t level = 0;
        std::string classification = "normal";
        double distance = 0.0;
        double current_hp = 100.0;
        double max_hp = 100.0;
        Monster* node = nullptr;
    };

    BattleListPanel();
    ~BattleListPanel() override;

    // --- the list, without a window (tests, benchmarks) ---
    // The live monsters of `monsters` on the character's floor within 7 tiles (inclusive).
    static void collect(const Entity* local_player, const CombatViewLinks::MonsterMap& monsters,
                        std::vector<BattleMonsterInfo>& out);
    // A strict weak order: the mode's exact comparison, then the lower id, in every mode.
    [[nodiscard]] static bool _monster_info_less(const BattleMonsterInfo& a, const BattleMonsterInfo& b, SortMode mode);
    static void sort_list(std::vector<BattleMonsterInfo>& list, SortMode mode);
    // Natural, case-insensitive: digit runs compare as numbers ("Wolf 2" before "wolf 10").
    [[nodiscard]] static int natural_compare(std::string_view a, std::string_view b);
    [[nodiscard]] static std::string _monster_info_identity(const BattleMonsterInfo& info, const Entity* target);
    [[nodiscard]] static std::string _monster_list_signature(const std::vector<BattleMonsterInfo>& list,
                                                             const Entity* target);
    // The translation of `key` when it has one, else the Polish text under a Polish locale, else the English.
    [[nodiscard]] static std::string _localized_text(std::string_view key, std::string_view english,
                                                     std::string_view polish);
    // "%d / %d" of the nearest whole numbers, saturating.
    [[nodiscard]] static std::string health_text(double current, double maximum);

    // --- the window ---
    bool _on_open_pressed() override;
    bool _on_close_pressed() override;
    bool set_open(bool open, bool /*instant*/ = false) override { return open ? _on_open_pressed() : _on_close_pressed(); }
    [[nodiscard]] std::optional<bool> is_open() const override { return _contract.is_open(); }
    [[nodiscard]] bool is_collapsed() const override { return _contract.is_collapsed(); }
    bool set_collapsed(bool collapsed) { return _contract.set_collapsed(collapsed); }
    [[nodiscard]] engine::Control* body() const override { return _main; }

    void set_sort_mode(SortMode mode);
    [[nodiscard]] SortMode sort_mode() const { return _sort_mode; }
    // Chooses the sort menu's item of that id (numbers outside the modes are ignored).
    void _on_sort_selected(int id);
    // The player toggled the follow switch.
    void _on_follow_toggled(bool enabled);
    void _show_follow_state(bool enabled);
    // Renders `list` (sorted): health in place, a reorder, or a rebuild.
    void _render_monster_list_if_changed(const std::vector<BattleMonsterInfo>& list, const Entity* target);
    void _update_monster_list();

    [[nodiscard]] engine::VBoxContainer* entity_list() const { return _list; }
    [[nodiscard]] engine::ScrollContainer* scroll() const { return _scroll; }
    [[nodiscard]] engine::Label* empty_label() const { return _empty; }
    [[nodiscard]] engine::Button* sort_button() const { return _sort_button; }
    [[nodiscard]] engine::Button* follow_button() const { return _follow_button; }
    [[nodiscard]] engine::PopupMenu* sort_menu() const { return _sort_menu; }
    [[nodiscard]] const std::string& render_signature() const { return _render_signature; }
    [[nodiscard]] std::vector<engine::Button*> rows() const;
    // Counters of the render paths since creation.
    [[nodiscard]] int rows_built() const { return _rows_built; }
    [[nodiscard]] int reorders() const { return _reorders; }
    [[nodiscard]] int rebuilds() const { return _rebuilds; }
    [[nodiscard]] engine::Vector2 last_panel_size() const { return _last_size; }

    void _ready() override;
    void _process(double delta) override;
    void _exit_tree() override;
    void _gui_input(engine::InputEvent& event) override;

private:
    // battle_list_rows.cpp
    engine::Button* _create_monster_entry(const BattleMonsterInfo& info, bool targeted, const std::string& identity);
    static bool _write_health(engine::Button* row, const BattleMonsterInfo& info);
    bool _update_live_health(const std::vector<BattleMonsterInfo>& list);
    bool _reorder_existing_rows(const std::vector<BattleMonsterInfo>& list, const Entity* target);
    void _rebuild(const std::vector<BattleMonsterInfo>& list, const Entity* target, std::string signature);
    void _on_monster_entry_pressed(std::int64_t id, const engine::ObjectRef<Monster>& node);

    void _apply_texts();
    void _remember_place();
    void _rebuild_sort_menu();
    void _connect_game(CombatViewLinks* game);
    [[nodiscard]] CombatViewLinks* _game() const;
    void _render_empty();

    SortMode _sort_mode = SortMode::DISTANCE_NEAR;
    std::string _render_signature{UNRENDERED_SIGNATURE};
    engine::ObjectRef<engine::Node> _game_ref;
    engine::ObjectRef<engine::Node> _follow_source;
    std::optional<engine::Vector2> _last_position;
    engine::Vector2 _last_size = DEFAULT_PANEL_SIZE;
    std::vector<BattleMonsterInfo> _scratch;
    int _rows_built = 0, _reorders = 0, _rebuilds = 0;
    bool _started = false;
    bool _bg_dragging = false;
    engine::Vector2 _bg_offset;

    engine::Control* _main = nullptr;
    PanelTitleBar* _title_bar = nullptr;
    engine::Control* _body_box = nullptr;
    engine::ScrollContainer* _scroll = nullptr;
    engine::VBoxContainer* _list = nullptr;
    engine::Label* _empty = nullptr;
    engine::Button* _sort_button = nullptr;
    engine::Button* _follow_button = nullptr;
    engine::PopupMenu* _sort_menu = nullptr;
    VerticalResizeHandle* _grip = nullptr;
    DockableWindowContract _contract;
};

}  // namespace game
