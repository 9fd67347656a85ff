// The equipment window as a HUD window: docking, skin, title bar with its collapse and
// drag, the doll toggle, opening where it was last closed and closing with a short
// fade (a reopen during the fade wins), the quest events of both, a drag by the body
// and a height grip on the bottom edge.


#include "engine/render/Viewport.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "src/services/web_socket_service_new.h"
#include "src/ui/components/dockable_window_contract.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/vertical_resize_handle.h"
#include "src/ui/hud/equipment_panel.h"

namespace game {

namespace {

constexpr const char* QUEST_TARGET = "inventory";

void send_quest_event(const char* event) {
    if (WebSocketServiceNew* socket = WebSocketServiceNew::get()) socket->send_quest_event(event, QUEST_TARGET);
}

}  // namespace

void EquipmentPanel::_attach_window() {
    if (_contract) return;
    _contract = std::make_unique<DockableWindowContract>();
    DockableWindowContract::Parts parts;
    parts.window = this;
    parts.content = _doll.get();
    for (const auto& part : _backpack_parts)
        if (engine::Control* control = part.get()) parts.auxiliaries.push_back(control);
    if (VerticalResizeHandle* grip = _grip.get()) {
        parts.auxiliaries.push_back(grip);
        parts.grip = grip;
    }
    parts.height_source = _title_bar.get();
    parts.title_bar = _title_bar.get();
    parts.motion_target = _main.get();
    // Solid, not the docked windows' veil: the slots and their counts are read over any ground.
    parts.skin = DockableWindowContract::Skin::SOLID;
    parts.starts_closed = true;
    _contract->attach(parts);
    // The contract closes on the close button; the window's own steps (event, position) follow.
    if (PanelTitleBar* bar = _title_bar.get())
        bar->close_requested.connect(this, [this] { set_open(false); });
    _update_doll_toggle();
    set_size({0.0f, 0.0f});
}

VerticalResizeHandle* EquipmentPanel::grip() const { return _grip.get(); }

bool EquipmentPanel::is_collapsed() const { return _contract && _contract->is_collapsed(); }

bool EquipmentPanel::set_collapsed(bool collapsed) { return _contract && _contract->set_collapsed(collapsed); }

bool EquipmentPanel::set_open(bool open, bool instant) {
    if (open == _open || !_contract) return true;
    _open = open;
    ++_motion;
    if (open) {
        show();
        const engine::Viewport* view = get_viewport();
        const float width = view ? view->get_visible_rect().size.x : 0.0f;
        set_position(_closed_at.value_or(engine::Vector2{width - FIRST_OPEN_RIGHT_GAP, FIRST_OPEN_TOP}));
        _contract->set_open(true, instant);  // expands, reveals, and clamps at the end of the frame
        set_custom_minimum_size({OPEN_WIDTH, 0.0f});
        set_size({OPEN_WIDTH, 0.0f});
        send_quest_event("ui.panel_opened");
        return true;
    }
    send_quest_event("ui.panel_closed");
    _closed_at = get_position();
    const std::int64_t motion = _motion;
    _contract->set_open(false, instant);
    // The conceal ends (or, stopped by a reopen, never does) on the main container.
    if (instant) _on_concealed(motion);
    else _contract->closed.connect(this, [this, motion] { _on_concealed(motion); }, engine::CONNECT_ONE_SHOT);
    return true;
}

void EquipmentPanel::_on_concealed(std::int64_t motion) {
    if (motion != _motion || _open) return;  // opened again meanwhile
    hide();
    set_custom_minimum_size({0.0f, 0.0f});
    set_size({0.0f, 0.0f});
}

void EquipmentPanel::_clamp() {
    const engine::Control* main = _main.get();
    if (_contract && main && main->is_visible_in_tree()) _contract->clamp();
}

void EquipmentPanel::_update_doll_toggle() {
    const engine::Control* doll = _doll.get();
    const bool shown = doll && doll->is_visible();
    if (engine::Button* toggle = _doll_toggle.get()) toggle->set_text(shown ? "\u25BE" : "\u25B8");
    if (PanelTitleBar* bar = _title_bar.get())
        bar->set_title(engine::tr(shown ? "HUD_TOOLTIP_EQUIPMENT" : "INVENTORY_TAB_BACKPACK"));
}

void EquipmentPanel::toggle_doll() {
    engine::Control* doll = _doll.get();
    if (!doll || is_collapsed()) return;
    doll->set_visible(!doll->is_visible());
    _update_doll_toggle();
    set_custom_minimum_size({get_custom_minimum_size().x, 0.0f});
    set_size({get_size().x, get_combined_minimum_size().y});
    _clamp();
}

void EquipmentPanel::show_parts(bool doll, bool backpack) {
    if (engine::Control* grid = _doll.get()) grid->set_visible(doll);
    for (const auto& part : _backpack_parts)
        if (engine::Control* control = part.get()) control->set_visible(backpack);
    _update_doll_toggle();
}

void EquipmentPanel::_gui_input(engine::InputEvent& event) {
    if (is_collapsed()) return;
    if (_contract) _contract->handle_body_input(&event);
}

}  // namespace game
