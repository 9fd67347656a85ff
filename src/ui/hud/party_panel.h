#pragma once
// The party window (node Control/PartyPanel, a dockable HUD window): the own party's
// members with their level and online state, a name field with the create and invite
// buttons, and leave. A click on an online member other than oneself asks to make
// them the support target (or to clear it); the row of the current target is drawn
// blue. It never talks to the server: it shows the records it is given and emits
// requests, which the HUD sends.
//   PartyPanel
//     Column: PanelTitleBar, Content/Body: PartyName, Members, EmptyState (EmptyLabel),
//             NameInput, NameResults (the name search's hits), Actions (CreatePartyButton, InviteButton, LeaveButton)

#include <cstdint>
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
class Label;
class LineEdit;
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

    PartyPanel();
    ~PartyPanel() override;

    void set_party(const Value& snapshot);
    void set_support_target_id(std::int64_t player_id);
    [[nodiscard]] std::int64_t support_target_id() const { return _support_target_id; }
    [[nodiscard]] bool has_party() const;
    [[nodiscard]] engine::VBoxContainer* members() const { return _members; }
    [[nodiscard]] engine::LineEdit* name_input() const { return _name_input; }
    // Times the member rows were built again (a value-only update builds none).
    [[nodiscard]] std::size_t rows_rebuilt() const { return _rows_rebuilt; }

    // --- HudWindow ---
    bool set_open(bool open, bool instant = false) override;
    [[nodiscard]] std::optional<bool> is_open() const override { return _contract.is_open(); }
    [[nodiscard]] bool is_collapsed() const override { return _contract.is_collapsed(); }
    [[nodiscard]] engine::Control* body() const override { return _body; }
    bool set_collapsed(bool collapsed) { return _contract.set_collapsed(collapsed); }

    engine::Signal<const std::string&> create_party_requested;
    engine::Signal<const std::string&> invite_party_requested;
    engine::Signal<> leave_party_requested;
    engine::Signal<std::int64_t> member_support_target_requested;

    void _ready() override;
    void _gui_input(engine::InputEvent& event) override;

private:
    void _render();
    void _style_rows();
    void _apply_texts();
    [[nodiscard]] std::string _typed_name() const;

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
    engine::VBoxContainer* _members = nullptr;
    engine::Control* _empty_state = nullptr;
    engine::LineEdit* _name_input = nullptr;
    PlayerSearchField* _search = nullptr;
    engine::Button* _create = nullptr;
    engine::Button* _invite = nullptr;
    engine::Button* _leave = nullptr;
    DockableWindowContract _contract;
};

}  // namespace game
