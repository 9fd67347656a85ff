#pragma once
// The staff window's statistics tab (StatsSection): a player found by name, that
// character's thirteen statistics in number fields, a preview of its outfit, health and
// mana bars and the pace its level gives, and a save that sends what the reply held
// unclamped or what was edited since.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Value.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/hud/gm_text.h"

namespace engine {
class GridContainer;
class ItemList;
class Label;
class LineEdit;
class ProgressBar;
class SpinBox;
class TextureRect;
class Button;
}  // namespace engine

namespace game {

class PlayerSearchField;

class GmStatsTab : public engine::VBoxContainer {
public:
    struct StatKey {
        const char* key;
        const char* label_key;
        std::int64_t max;
    };
    static constexpr std::size_t STAT_COUNT = 13;
    static constexpr std::size_t LEFT_COUNT = 6;  // LEFT_KEYS: the first six go to the left grid
    static constexpr std::array<StatKey, STAT_COUNT> STAT_KEYS = {{
        {"level", "GM_STATS_LEVEL", 1000},
        {"experience", "GM_STATS_EXP", 2147483647},
        {"current_hp", "GM_STATS_HP", 10000000},
        {"max_hp", "GM_STATS_MAXHP", 10000000},
        {"current_mana", "GM_STATS_MANA", 10000000},
        {"max_mana", "GM_STATS_MAXMANA", 10000000},
        {"strength", "GM_STATS_STR", 100000},
        {"agility", "GM_STATS_AGI", 100000},
        {"vitality", "GM_STATS_VIT", 100000},
        {"intelligence", "GM_STATS_INT", 100000},
        {"dexterity", "GM_STATS_DEX", 100000},
        {"luck", "GM_STATS_LUCK", 100000},
        {"job_level", "GM_STATS_JOB_LEVEL", 1000},
    }};
    static constexpr float FIELD_MIN_WIDTH = 72.0f;
    static constexpr float BAR_HEIGHT = 6.0f;
    static constexpr float BAR_WIDTH_FRACTION = 0.35f;
    static constexpr int OUTFIT_PREVIEW_ZOOM = 2;
    static constexpr int OUTFIT_PREVIEW_PX = 64 * OUTFIT_PREVIEW_ZOOM;
    static constexpr int OUTFIT_PREVIEW_TOP_TRIM = 32;
    static constexpr int OUTFIT_PREVIEW_BOTTOM_TRIM = 28;

    explicit GmStatsTab(GmSend send);

    void attach_search(PlayerSearchField* search);
    void apply_texts();
    // A `gm_player_stats` reply, whoever asked for it.
    void load(const engine::Value& stats, double speed, bool is_online);
    void save();

    [[nodiscard]] std::int64_t loaded_id() const { return _id; }
    [[nodiscard]] engine::SpinBox* field(std::string_view key) const;
    [[nodiscard]] engine::Label* name_label() const { return _name; }
    [[nodiscard]] engine::Label* speed_label() const { return _speed; }
    [[nodiscard]] engine::ProgressBar* hp_bar() const { return _hp_bar; }
    [[nodiscard]] engine::ProgressBar* mana_bar() const { return _mana_bar; }
    [[nodiscard]] engine::TextureRect* outfit_picture() const { return _outfit; }
    [[nodiscard]] engine::LineEdit* search_edit() const { return _search; }
    [[nodiscard]] engine::ItemList* results_list() const { return _results; }
    [[nodiscard]] engine::Button* save_button() const { return _save; }

private:
    void _build();
    void _on_picked(std::int64_t id);
    void _refresh_header();
    void _refresh_bars();
    void _apply_outfit(const engine::Value& outfit);
    [[nodiscard]] std::int64_t _value(std::size_t index) const;

    GmSend _send;
    std::int64_t _id = 0;
    std::string _player_name = "--";
    bool _online = false;
    // Which fields may be written back: the reply held the value within bounds, or it was edited.
    std::array<bool, STAT_COUNT> _writable{};
    bool _loading = false;

    engine::LineEdit* _search = nullptr;
    engine::ItemList* _results = nullptr;
    engine::VBoxContainer* _editor = nullptr;
    engine::ProgressBar* _hp_bar = nullptr;
    engine::ProgressBar* _mana_bar = nullptr;
    engine::TextureRect* _outfit = nullptr;
    engine::Label* _name = nullptr;
    engine::Label* _speed = nullptr;
    std::array<engine::Label*, STAT_COUNT> _labels{};
    std::array<engine::SpinBox*, STAT_COUNT> _fields{};
    engine::Button* _save = nullptr;
};

}  // namespace game
