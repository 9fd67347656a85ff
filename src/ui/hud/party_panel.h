#pragma once
// The party window (node Control/PartyPanel, a dockable HUD window): the own party's
// members with their level and online state, create and invite dialogs, and leave. A click on an online member other than oneself asks to make
// them the support target (or to clear it); the row of the current target is drawn
// blue. It never talks to the server: it shows the records it is given and emits
// requests, which the HUD sends.
//   PartyPanel
//     Column: PanelTitleBar, Content/Body: PartyName, RosterScroll/Members,
//             EmptyState (EmptyLabel, CreatePartyButton), Actions (InviteButton, LeaveButton)
//     CreatePartyDialog (NameInput), InviteDialog (NameInput, NameResults: the name search's hits)
// The roster grows with its rows up to the tallest the window may be on this screen,
// then scrolls. Embedded in another panel it has no frame or title-bar gestures,
// leaves out the own row, and tells its holder after every fit (layout_changed).

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/ui/PanelContainer.h"
#include "src/ui/components/dockable_window_contract.h"
#include "src/ui/hud/hud_window.h"

namespace engine {
class Button;
class ConfirmationDialog;
class ItemList;
class Label;
class LineEdit;
class ScrollContainer;
class VBoxContainer;
}  // namespace engine

namespace game {

class PanelTitleBar;
class PlayerSearchField;

class PartyPanel : public engine::PanelContainer, public HudWindow {
public:
    using Value = engine::Value;
    static constexpr engine::Color SUPPORT_BLUE{0.25f, 0.66f, 1.0f};
    static constexpr engine::Color NAME_COLOR{0.93f, 0.89f, 0.8f};
    // A party record is outside input: past this, members are not listed.
    static constexpr std::size_t MAX_MEMBERS = 32;
    static constexpr float WIDTH = 230.0f;
    static constexpr float MEMBER_ROW_HEIGHT = 76.0f;
    static constexpr float MAX_PANEL_HEIGHT = 414.0f;
    static constexpr float EMBEDDED_CONTENT_WIDTH = 224.0f;

    // The roster's height: every row while they fit under the window's limit on this
    // screen, otherwise what is left of the limit after the chrome, but never less than one row.
    [[nodiscard]] static float roster_height(float members_height, float screen_height, float chrome_height);

    explicit PartyPanel(bool embedded = false);
    ~PartyPanel() override;

    void set_party(const Value& snapshot);
    void set_support_target_id(std::int64_t player_id);
    [[nodiscard]] std::int64_t support_target_id() const { return _support_target_id; }
    [[nodiscard]] bool has_party() const;
    [[nodiscard]] engine::VBoxContainer* members() const { return _members; }
    [[nodiscard]] bool is_embedded() const { return _embedded; }
    [[nodiscard]] engine::ScrollContainer* roster_scroll() const { return _roster_scroll; }
    [[nodiscard]] engine::ConfirmationDialog* create_dialog() const { return _create_dialog; }
    [[nodiscard]] engine::ConfirmationDialog* invite_dialog() const { return _invite_dialog; }
    [[nodiscard]] engine::LineEdit* create_input() const { return _create_input; }
    [[nodiscard]] engine::LineEdit* invite_input() const { return _invite_input; }
    // The fit is deferred and runs once per frame however often it is asked for.
    void request_fit();
    // Times the member rows were built again (a value-only update builds none).
    [[nodiscard]] std::size_t rows_rebuilt() const { return _rows_rebuilt; }

    // --- HudWindow ---
    bool set_open(bool open, bool instant = false) override;
    [[nodiscard]] std::optional<bool> is_open() const override;
    [[nodiscard]] bool is_collapsed() const override { return !_embedded && _contract.is_collapsed(); }
    [[nodiscard]] engine::Control* body() const override { return _body; }
    bool set_collapsed(bool collapsed);

    engine::Signal<const std::string&> create_party_requested;
    engine::Signal<const std::string&> invite_party_requested;
    engine::Signal<> leave_party_requested;
    engine::Signal<std::int64_t> member_support_target_requested;
    engine::Signal<> layout_changed;  // embedded only: after each fit

    void _ready() override;
    void _gui_input(engine::InputEvent& event) override;

private:
    void _render();
    void _style_rows();
    void _apply_texts();
    void _apply_title();
    void _apply_dialog_texts();
    void _build_dialogs();
    void _open_create_dialog();
    void _open_invite_dialog();
    void _confirm_create();
    void _confirm_invite();
    void _fit_content();
    void _remeasure();

    // The leader, then each shown member's id, name and level: a change rebuilds the rows.
    using MemberKey = std::tuple<std::int64_t, std::string, std::int64_t>;
    std::int64_t _rows_leader = -1;
    std::vector<MemberKey> _rows_signature;
    std::size_t _rows_rebuilt = 0;
    Value _party = Value::object();
    std::int64_t _support_target_id = 0;
    PanelTitleBar* _title_bar = nullptr;
    engine::Control* _body = nullptr;
    engine::Label* _party_name = nullptr;
    engine::ScrollContainer* _roster_scroll = nullptr;
    engine::VBoxContainer* _members = nullptr;
    engine::Control* _empty_state = nullptr;
    engine::Control* _actions = nullptr;
    engine::ConfirmationDialog* _create_dialog = nullptr;
    engine::LineEdit* _create_input = nullptr;
    engine::ConfirmationDialog* _invite_dialog = nullptr;
    engine::LineEdit* _invite_input = nullptr;
    engine::ItemList* _invite_results = nullptr;
    PlayerSearchField* _search = nullptr;
    engine::Button* _create = nullptr;
    engine::Button* _invite = nullptr;
    engine::Button* _leave = nullptr;
    const bool _embedded;
    bool _fit_pending = false;
    bool _rendered = false;
    bool _rendered_party = false;
    DockableWindowContract _contract;
};

}  // namespace game
