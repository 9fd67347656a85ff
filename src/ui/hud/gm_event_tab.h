#pragma once
// The staff window's event planner (EventSection): a game master composes a monster-wave
// event, keeps it in a file, places its monsters on the map through the map markers
// (GMEventGhosts) and starts it on the server. Running events are followed in the event
// overlay, which also shows the server's refusals; this tab shows a start's success.
//   EventSection
//     Header: NameEdit, MapLabel, StatusLabel, SaveButton, LoadButton, NewButton
//     Columns: StepsScroll/Steps, DetailScroll/Detail
//     Footer: ShowAllCheck, SummaryLabel, StartButton
//     EventConfirm (asks before an overwrite or before unsaved edits are dropped)

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Value.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/VBoxContainer.h"
#include "src/systems/gm_event_plan.h"
#include "src/ui/hud/gm_text.h"

namespace engine {
class Button;
class CheckBox;
class ConfirmationDialog;
class HFlowContainer;
class Label;
class LineEdit;
class MenuButton;
class SpinBox;
}  // namespace engine

namespace game {

class GMEventGhosts;

class GmEventTab : public engine::VBoxContainer {
public:
    static constexpr int PALETTE_SIZE = 10;
    static constexpr int ICON_PX = 36;
    static constexpr float PALETTE_BUTTON_PX = 44.0f;
    static constexpr int FONT_PX = 12;
    static constexpr int STEP_END = -2;
    static constexpr float ROW_ICON_PX = 22.0f;
    static constexpr std::size_t MAX_MONSTER_IDS = 2000;
    static constexpr std::size_t MAX_MAP_NAMES = 1000;
    static constexpr engine::Color GOLD{0.784f, 0.627f, 0.29f};
    static constexpr engine::Color RUNNING_COLOR{0.5f, 0.89f, 0.6f};
    static constexpr engine::Color MUTED{0.61f, 0.57f, 0.49f};

    explicit GmEventTab(GmSend send);

    [[nodiscard]] const std::shared_ptr<GMEventPlan>& plan() const { return _plan; }
    [[nodiscard]] int selected() const { return _selected; }
    [[nodiscard]] bool running() const { return _running; }
    [[nodiscard]] const std::vector<std::string>& monster_ids() const { return _monster_ids; }
    // The markers (first node of group "gm_event_ghosts"), or null.
    [[nodiscard]] GMEventGhosts* ghosts() const;
    // The own character's map, else the chosen character's, else 0.
    [[nodiscard]] std::int64_t current_map() const;
    [[nodiscard]] static std::string display_name(const std::string& monster_id);

    // The tab shown inside an open window: the plan to the markers, the lists asked for.
    void on_shown();
    void select(int step);
    void render();
    void set_monsters(const engine::Value& ids);
    void set_maps(const engine::Value& maps);
    void on_result(const engine::Value& result);
    void on_state(const engine::Value& state);

    // The detail column's and the steps list's actions.
    void add_wave();
    void move_selected(int step);
    void duplicate_selected();
    void delete_selected();
    void remove_kind(const std::string& monster_id);
    void goto_kind(const std::string& monster_id);
    void set_search(const std::string& text);
    [[nodiscard]] std::vector<std::string> palette_ids() const;
    void pick_monster(const std::string& monster_id);
    [[nodiscard]] engine::TextureRef icon(const std::string& monster_id);

    // The header's and footer's actions; those that drop or replace something ask first.
    void save();
    void fill_load_menu();
    void load_file(const std::string& file);
    void new_plan();
    void start();

    [[nodiscard]] engine::LineEdit* name_edit() const { return _name; }
    [[nodiscard]] engine::Label* map_label() const { return _map_line; }
    [[nodiscard]] engine::Label* status_label() const { return _status; }
    [[nodiscard]] engine::Button* save_button() const { return _save; }
    [[nodiscard]] engine::MenuButton* load_button() const { return _load; }
    [[nodiscard]] engine::Button* new_button() const { return _new; }
    [[nodiscard]] engine::VBoxContainer* steps() const { return _steps; }
    [[nodiscard]] engine::VBoxContainer* detail() const { return _detail; }
    [[nodiscard]] engine::CheckBox* show_all_check() const { return _show_all; }
    [[nodiscard]] engine::Label* summary_label() const { return _summary; }
    [[nodiscard]] engine::Button* start_button() const { return _start; }
    [[nodiscard]] engine::Button* add_wave_button() const { return _add_wave; }
    [[nodiscard]] engine::ConfirmationDialog* confirm_dialog() const { return _confirm; }
    [[nodiscard]] engine::SpinBox* delay_spin() const { return _delay; }
    [[nodiscard]] engine::HFlowContainer* palette() const { return _palette; }
    // The wave buttons of the steps list, in wave order.
    [[nodiscard]] const std::vector<engine::Button*>& wave_buttons() const { return _wave_buttons; }

    void _ready() override;
    void _process(double delta) override;

private:
    void _build();
    void _render_header();
    void _render_steps();
    void _render_detail();
    void _render_wave_detail(int wave);
    void _render_palette();
    void _render_footer();
    void _rewrite_wave_buttons();
    void _stop_placing();
    void _hand_plan_to_ghosts();
    void _ask(const std::string& text, std::function<void()> then);
    void _write_file();
    void _apply_font_size(engine::Node& node);
    void _retire_children(engine::Node& parent);
    static void _toast_error(const std::string& key);

    GmSend _send;
    std::shared_ptr<GMEventPlan> _plan = std::make_shared<GMEventPlan>();
    int _selected = -1;
    std::vector<std::string> _monster_ids;
    std::map<std::int64_t, std::string> _map_names;
    bool _running = false;
    std::unordered_map<std::string, engine::TextureRef> _icons;
    std::string _search;
    bool _was_shown = false;
    bool _built = false;
    std::function<void()> _pending;  // what the confirmation goes on with
    // Rows taken out by a render: freed next frame, as a pressed button may still be on the stack.
    std::vector<std::unique_ptr<engine::Node>> _retired;

    engine::LineEdit* _name = nullptr;
    engine::Label* _map_line = nullptr;
    engine::Label* _status = nullptr;
    engine::Button* _save = nullptr;
    engine::MenuButton* _load = nullptr;
    engine::Button* _new = nullptr;
    engine::VBoxContainer* _steps = nullptr;
    engine::VBoxContainer* _detail = nullptr;
    engine::CheckBox* _show_all = nullptr;
    engine::Label* _summary = nullptr;
    engine::Button* _start = nullptr;
    engine::Button* _add_wave = nullptr;
    engine::ConfirmationDialog* _confirm = nullptr;
    engine::SpinBox* _delay = nullptr;
    engine::HFlowContainer* _palette = nullptr;
    std::vector<engine::Button*> _wave_buttons;
};

}  // namespace game
