#pragma once
// The staff window's moderation tab (ModerationSection): a player picked from the search
// or the list, that player's ban, mute and history, and the measures taken against them,
// each with a written reason and a confirmation; a second page lists the measures in force.
// The confirmation keeps the target, duration and reason it was opened with.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Value.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/hud/gm_text.h"

namespace engine {
class Button;
class ConfirmationDialog;
class ItemList;
class Label;
class LineEdit;
class OptionButton;
class TabContainer;
}  // namespace engine

namespace game {

class PlayerSearchField;

class GmModerationTab : public engine::VBoxContainer {
public:
    static constexpr int MOD_SUBTAB_ACTIONS = 0;
    static constexpr int MOD_SUBTAB_LIST = 1;
    struct Duration {
        const char* key;
        const char* label_key;
    };
    static constexpr std::array<Duration, 6> MOD_DURATIONS = {{
        {"1h", "GM_MOD_DURATION_1H"},
        {"24h", "GM_MOD_DURATION_24H"},
        {"3d", "GM_MOD_DURATION_3D"},
        {"7d", "GM_MOD_DURATION_7D"},
        {"30d", "GM_MOD_DURATION_30D"},
        {"perm", "GM_MOD_DURATION_PERM"},
    }};
    static constexpr std::size_t MAX_ROWS = 200;
    static constexpr int MAX_REASON_CHARS = 160;

    GmModerationTab(GmSend send, engine::ConfirmationDialog* dialog);

    void attach_search(PlayerSearchField* search);
    void apply_texts();
    void pick(std::int64_t id, const std::string& name);
    // A measure button's press: opens the confirmation with what it will send.
    void ask(const std::string& measure);
    void confirm();
    void request_list();
    void show_result(const engine::Value& result);
    void show_status(const engine::Value& status);
    void show_list(const engine::Value& payload);
    void activate_list_row(int index);

    [[nodiscard]] std::int64_t target_id() const { return _target_id; }
    [[nodiscard]] const engine::Value& pending() const { return _pending; }
    [[nodiscard]] engine::TabContainer* sub_tabs() const { return _sub_tabs; }
    [[nodiscard]] engine::Label* target_label() const { return _target_label; }
    [[nodiscard]] engine::Label* status_label() const { return _status; }
    [[nodiscard]] engine::OptionButton* duration_option() const { return _duration; }
    [[nodiscard]] engine::LineEdit* reason_edit() const { return _reason; }
    [[nodiscard]] engine::Button* button(std::string_view measure) const;
    [[nodiscard]] engine::ItemList* history_list() const { return _history; }
    [[nodiscard]] engine::Label* result_label() const { return _result; }
    [[nodiscard]] engine::Button* refresh_button() const { return _refresh; }
    [[nodiscard]] engine::Label* count_label() const { return _count; }
    [[nodiscard]] engine::ItemList* ban_list() const { return _list; }
    [[nodiscard]] engine::Label* hint_label() const { return _hint; }

private:
    void _apply_button_rule();
    [[nodiscard]] std::string _expiry(const engine::Value& expires_at) const;
    [[nodiscard]] static std::string _action_word(const std::string& word);

    GmSend _send;
    engine::ConfirmationDialog* _confirm = nullptr;
    std::int64_t _target_id = 0;
    std::string _target_name;
    bool _has_ban = false, _has_mute = false;
    // The measure waiting for confirmation, as it will be sent (null: none).
    engine::Value _pending;

    engine::TabContainer* _sub_tabs = nullptr;
    engine::LineEdit* _search = nullptr;
    engine::ItemList* _search_results = nullptr;
    engine::Label* _target_label = nullptr;
    engine::Label* _status = nullptr;
    engine::Label* _duration_label = nullptr;
    engine::OptionButton* _duration = nullptr;
    engine::LineEdit* _reason = nullptr;
    std::array<engine::Button*, 5> _buttons{};  // ban, mute, kick, unban, unmute
    engine::ItemList* _history = nullptr;
    engine::Label* _result = nullptr;
    engine::Button* _refresh = nullptr;
    engine::Label* _count = nullptr;
    engine::ItemList* _list = nullptr;
    engine::Label* _hint = nullptr;
};

}  // namespace game
