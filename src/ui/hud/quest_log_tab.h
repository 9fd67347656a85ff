#pragma once
// The quest journal page of the character window (node Quests/QuestLogTab): the active and
// the completed quests of QuestState in numeric id order, the details of one selected quest
// (revealed stages, the current objective, the rewards of a completed quest) and three
// actions on it: follow it in the tracker, copy its chat label, abandon it after a
// confirmation. It never edits quest data: it renders the store on every change (also while
// hidden) and its requests go out through the store.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/ui/HBoxContainer.h"

namespace engine {
class Button;
class CheckBox;
class ConfirmationDialog;
class ItemList;
class Label;
class ProgressBar;
class VBoxContainer;
}  // namespace engine

namespace game {

struct NoticeFonts;
class QuestState;

class QuestLogTab : public engine::HBoxContainer {
public:
    using Value = engine::Value;
    static constexpr const char* NODE_NAME = "QuestLogTab";
    static constexpr double SHARE_COPIED_SECONDS = 1.1;

    QuestLogTab();
    ~QuestLogTab() override;

    // The store it renders (found by name when unset; tests give their own).
    void set_store(QuestState* store);

    // Selects an active or completed quest and shows it; false (nothing changes) for a blank
    // or unknown id, or before the page is built.
    bool select_quest(const std::string& quest_id);

    void render();
    void render_details();

    // The player's actions, as the controls call them.
    void choose_row(bool completed_list, int index);
    void toggle_tracking(bool tracked);
    void share();
    void ask_abandon();
    void confirm_abandon();

    [[nodiscard]] const std::string& selected_quest_id() const { return _selected; }
    [[nodiscard]] const std::vector<std::string>& list_ids() const { return _list_ids; }
    [[nodiscard]] const std::vector<std::string>& completed_list_ids() const { return _completed_list_ids; }
    // The texts of the details as shown, for the page's readers and tests.
    [[nodiscard]] std::string text_of(const std::string& node_name) const;
    [[nodiscard]] std::vector<std::string> stage_texts() const;     // "done|text|counter" per row
    [[nodiscard]] std::vector<std::string> reward_lines() const;
    [[nodiscard]] bool is_shown(const std::string& node_name) const;
    [[nodiscard]] double objective_ratio() const;

    void _ready() override;

private:
    void _build();
    void _apply_static_texts();
    void _sync_tick_box();
    void _render_stages(const Value& quest, bool completed);
    void _render_rewards(const Value& quest);
    [[nodiscard]] const Value* _selected_record(bool& completed) const;
    [[nodiscard]] QuestState* _quests() const;
    [[nodiscard]] std::string _gem(bool done) const;

    bool _built = false;
    std::string _selected;
    std::string _abandon_for;
    std::vector<std::string> _list_ids;
    std::vector<std::string> _completed_list_ids;
    QuestState* _store = nullptr;
    std::shared_ptr<const NoticeFonts> _fonts;  // the notice service's set: one copy of the font files
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    engine::Label* _active_header = nullptr;
    engine::Label* _active_count = nullptr;
    engine::ItemList* _quest_list = nullptr;
    engine::Label* _completed_header = nullptr;
    engine::Label* _completed_count = nullptr;
    engine::ItemList* _completed_list = nullptr;
    engine::VBoxContainer* _empty_state = nullptr;
    engine::VBoxContainer* _details = nullptr;
    engine::ProgressBar* _objective_bar = nullptr;
    engine::VBoxContainer* _stage_rows = nullptr;
    engine::VBoxContainer* _reward_rows = nullptr;
    engine::CheckBox* _track = nullptr;
    engine::Button* _share = nullptr;
    engine::Button* _abandon = nullptr;
    engine::ConfirmationDialog* _confirm = nullptr;
};

}  // namespace game
