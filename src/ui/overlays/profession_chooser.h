#pragma once
// The modal window of a quest's profession stage (node Control/ProfessionChooser): the
// professions the stage offers, each profession's branches with their two lanes of skill
// nodes and a node's details, and Confirm. The choice goes out as `choose_profession`; the
// window closes only when the server has confirmed both halves (the character's
// profession and the quest past the choice), in either order, and gives up waiting 15 s
// after Confirm. A full-screen dimming behind it takes every pointer event.
//
//   ProfessionChooser (full screen)
//     Dim, Panel: Column: TitleBar, Professions (Profession_<id>...), Description,
//       Wide: BranchScroll/Branches (Branch_<id>: Name, Description, Lanes/DpsLane|SecondaryLane), Details
//       Compact: BranchButtons, TreePage, DetailPage (BackButton, Details)
//       Status, Footer: CancelButton, ConfirmButton

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Control.h"
#include "src/ui/hud/hud_window.h"
#include "src/ui/overlays/safe_area_title_drag.h"

namespace engine {
class Button;
class ColorRect;
class HBoxContainer;
class Label;
class PanelContainer;
class VBoxContainer;
}  // namespace engine

namespace game {

class PanelTitleBar;

class ProfessionChooser : public engine::Control, public HudWindow {
public:
    using Value = engine::Value;
    static constexpr std::string_view SCENE = "scenes/ui/ProfessionChooser";
    static constexpr const char* NODE_NAME = "ProfessionChooser";
    static constexpr std::array<std::string_view, 4> PROFESSION_IDS{"knight", "archer", "mage", "cleric"};
    static constexpr engine::Vector2 PREFERRED_PANEL_SIZE{900.0f, 570.0f};
    static constexpr float VIEWPORT_MARGIN = 8.0f;
    static constexpr float COMPACT_WIDTH = 760.0f;
    static constexpr float COMPACT_HEIGHT = 430.0f;
    static constexpr float NODE_HEIGHT = 52.0f;
    static constexpr float MIN_COLUMN_WIDTH = 220.0f;
    static constexpr float DIM_ALPHA = 0.62f;
    // A confirmation that never comes: the window stops waiting and says so.
    static constexpr double CONFIRM_TIMEOUT_SECONDS = 15.0;
    // Outside catalogs: what one profession may make the window build.
    static constexpr std::size_t MAX_BRANCHES = 20, MAX_NODES = 200;

    ProfessionChooser();
    ~ProfessionChooser() override;

    // --- HudWindow ---
    bool open_for_quest(const std::string& quest_id) override;
    [[nodiscard]] std::optional<bool> is_open() const override { return is_visible(); }

    // Hides the window and forgets the quest; nothing while a choice is pending.
    void close();
    [[nodiscard]] static engine::Vector2 panel_size_for(engine::Vector2 viewport_size);
    [[nodiscard]] static bool is_compact_viewport(engine::Vector2 viewport_size);
    // The professions a stage offers: its `profession_ids` trimmed, known and once each; else all four.
    [[nodiscard]] static std::vector<std::string> allowed_ids(const Value& stage);
    // The equipment line of a branch's `requirements` (a record, a list or a text).
    [[nodiscard]] static std::string equipment_text(const Value& requirements);
    // The secondary lane's title key for the roles of its nodes.
    [[nodiscard]] static std::string lane_title_key(const std::vector<Value>& secondary_nodes);
    // The detail lines of a node of the selected profession, in their order.
    [[nodiscard]] std::vector<std::string> detail_lines(const Value& node) const;

    // The player's acts, as the buttons do them.
    void select_profession(const std::string& profession_id);
    void select_branch(const std::string& branch_id);
    void select_node(const Value& node);
    void confirm();
    void cancel();

    [[nodiscard]] bool is_pending() const { return _pending; }
    [[nodiscard]] bool is_compact() const { return _compact; }
    [[nodiscard]] const std::string& quest_id() const { return _quest_id; }
    [[nodiscard]] const std::vector<std::string>& allowed_profession_ids() const { return _allowed_profession_ids; }
    [[nodiscard]] const std::string& selected_profession_id() const { return _selected_profession_id; }
    [[nodiscard]] const std::string& selected_branch_id() const { return _selected_branch_id; }
    [[nodiscard]] engine::Button* profession_button(std::string_view id) const;
    [[nodiscard]] engine::Button* confirm_button() const;
    [[nodiscard]] engine::Button* cancel_button() const;
    [[nodiscard]] engine::Label* status_label() const;
    [[nodiscard]] engine::PanelContainer* panel() const;
    [[nodiscard]] PanelTitleBar* title_bar() const;

    engine::Signal<> closed;

    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;
    void _unhandled_input(engine::InputEvent& event) override;

private:
    // A label of one colour and size that lets the pointer through; `wrap` breaks it at words.
    static engine::Label* _text_line(engine::Control* parent, const char* name, const engine::Color& colour, int size,
                                     bool wrap = false);
    void _build();
    void _apply_texts();
    void _apply_layout();
    void _refresh_profession_buttons();
    void _update_actions();
    void _render();
    void _render_wide(const Value& profession);
    void _render_compact(const Value& profession);
    [[nodiscard]] std::unique_ptr<engine::Control> _branch_column(const Value& branch);
    void _fill_details(engine::VBoxContainer* into, const Value& node) const;
    void _show_detail_page(bool detail);
    void _check_completion();
    void _fail(const char* key);
    [[nodiscard]] Value _profession() const;  // the selected profession's record, {} when none
    [[nodiscard]] std::vector<Value> _branches(const Value& profession) const;
    [[nodiscard]] std::string _current_profession() const;
    [[nodiscard]] bool _allowed(std::string_view id) const;

    std::string _quest_id;
    std::vector<std::string> _allowed_profession_ids;
    std::string _selected_profession_id;
    std::string _selected_branch_id;
    Value _selected_node = Value::object();
    bool _pending = false;
    bool _profession_confirmed = false;
    bool _quest_confirmed = false;
    bool _compact = false;
    bool _connected = false;
    double _pending_seconds = 0.0;
    std::string _profession_at_open;  // a choice that has landed is not made twice
    SafeAreaTitleDrag _drag;

    engine::ObjectRef<engine::ColorRect> _dim;
    engine::ObjectRef<engine::PanelContainer> _panel;
    engine::ObjectRef<PanelTitleBar> _title;
    engine::ObjectRef<engine::HBoxContainer> _professions;
    engine::ObjectRef<engine::Label> _description;
    engine::ObjectRef<engine::VBoxContainer> _wide;
    engine::ObjectRef<engine::HBoxContainer> _branch_row;
    engine::ObjectRef<engine::PanelContainer> _details_panel;
    engine::ObjectRef<engine::VBoxContainer> _details;
    engine::ObjectRef<engine::VBoxContainer> _compact_part;
    engine::ObjectRef<engine::HBoxContainer> _branch_buttons;
    engine::ObjectRef<engine::Control> _tree_page;
    engine::ObjectRef<engine::VBoxContainer> _tree_page_body;
    engine::ObjectRef<engine::VBoxContainer> _detail_page;
    engine::ObjectRef<engine::VBoxContainer> _page_details;
    engine::ObjectRef<engine::Label> _status;
    engine::ObjectRef<engine::Button> _cancel;
    engine::ObjectRef<engine::Button> _confirm;
    engine::ObjectRef<engine::Button> _pressed_node;
};

}  // namespace game
