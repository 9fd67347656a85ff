/*
 * Shows one trade invitation at a time and sends the player's answer to the server. Service
 * signals lead to apply_invite and apply_opened, while buttons, the cancel key and the expiry
 * timer lead through accept or decline to _answer, which sends, remembers a refusal and closes. A
 * sender of 0 means no invitation is pending. The lock, expiry and repeat block are measured on
 * _now_ms, which _process advances even while the dialog is hidden.
 */
#include "src/ui/overlays/trade_invite_dialog.h"

#include <algorithm>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputMap.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/entities/entity_text.h"
#include "src/services/web_socket_service_new.h"
#include "src/ui/components/modal_dialog_frame.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/overlays/trade_window.h"

namespace game {

using engine::Value;
namespace val = engine::val;

TradeInviteDialog::TradeInviteDialog() : engine::Control(std::string(NODE_NAME)) {
    set_process(true);
    set_process_input(true);
    const modal_dialog_frame::Parts frame = modal_dialog_frame::build(*this, PANEL_WIDTH, engine::tr("TRADE_INVITE_TITLE"));
    _panel = frame.panel;
    engine::VBoxContainer* rows = frame.rows;
    PanelTitleBar* title = frame.title;
    title->close_requested.connect(this, [this] { decline(); });
    title->drag_input.connect(this, [this](engine::InputEvent* event) { _drag.bar_input(event); });
    _title = title;
    auto* prompt = rows->add_new<engine::Label>("Prompt");
    prompt->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    prompt->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    _prompt = prompt;
    auto* buttons = rows->add_new<engine::HBoxContainer>("Buttons");
    buttons->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    auto* yes = buttons->add_new<engine::Button>("AcceptButton", engine::tr("TRADE_INVITE_ACCEPT"));
    yes->pressed.connect(this, [this] { accept(); });
    auto* no = buttons->add_new<engine::Button>("DeclineButton", engine::tr("TRADE_INVITE_DECLINE"));
    no->pressed.connect(this, [this] { decline(); });
    for (engine::Button* button : {yes, no}) WindowSkin::style_button(button);
    _accept = yes;
    _decline = no;
    hide();
}

void TradeInviteDialog::_ready() {
    // A repeated _ready must not connect the handlers a second time, or one message would be
    // applied twice.
    if (_connected) return;
    _connected = true;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) {
        ws->trade_invite.connect(this, [this](const Value& data) { apply_invite(data); });
        ws->trade_opened.connect(this, [this](const Value&) { apply_opened(); });
    }
}

void TradeInviteDialog::apply_invite(const Value& data) {
    const std::int64_t from = val::get_int(data, "from_id");
    if (from == 0) return;
    const std::uint64_t now = _now_ms;
    if (const auto it = _declined.find(from); it != _declined.end()) {
        // A refusal at 5000 ms blocks that sender until 14999; at 15000 the record is erased and
        // the invitation shown. A blocked invitation leaves the one on screen untouched.
        if (now - it->second < REPEAT_BLOCK_MS) return;
        _declined.erase(it);
    }
    // A repeat from the sender already shown keeps the old start time, so it neither renews the
    // Accept lock nor postpones the expiry.
    if (from != _sender) _since_ms = now;
    _sender = from;
    const std::string name = EntityText::plain(val::get_string(data, "from_name"), TradeWindow::MAX_NAME_CHARS);
    if (engine::Label* prompt = _prompt.get())
        prompt->set_text(engine::TextFormat::format(engine::tr("TRADE_INVITE_PROMPT"), Value::array({name})));
    _refresh_lock();
    // Only a hidden dialog is centred; one already open keeps the place the player dragged it to.
    if (!is_visible()) {
        _drag.end();
        // Stays transparent until _process has centred it, so the panel is not seen jumping into
        // place.
        set_modulate({1, 1, 1, 0});
        show();
        _centre_frames = 2;
    }
    move_to_front();
}

// The sender is not recorded as declined here, so a later invitation from them is not blocked.
void TradeInviteDialog::apply_opened() { close(); }

void TradeInviteDialog::_answer(bool yes) {
    if (_sender != 0) {
        if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_trade_respond(_sender, yes);
        if (!yes) {
            if (_declined.size() >= MAX_DECLINED) {
                // Room is made before the insert, so the map never grows past MAX_DECLINED; the
                // smallest time is the oldest refusal.
                const auto oldest = std::min_element(_declined.begin(), _declined.end(),
                                                     [](const auto& a, const auto& b) { return a.second < b.second; });
                _declined.erase(oldest);
            }
            _declined[_sender] = _now_ms;
        }
    }
    // Must come last: closing sets _sender to 0, which the send and the record above still need.
    close();
}

void TradeInviteDialog::accept() {
    // Checks the lock itself as well as the button's disabled state, which is refreshed only on an
    // invitation or a visible frame.
    if (_sender == 0 || _now_ms - _since_ms < ACCEPT_LOCK_MS) return;
    _answer(true);
}

void TradeInviteDialog::decline() { _answer(false); }

void TradeInviteDialog::close() {
    _drag.end();
    _sender = 0;
    _centre_frames = 0;
    // Closing during the centring frames would otherwise leave the dialog transparent.
    set_modulate({1, 1, 1, 1});
    hide();
}

void TradeInviteDialog::_refresh_lock() {
    if (engine::Button* yes = _accept.get())
        yes->set_disabled(_sender == 0 || _now_ms - _since_ms < ACCEPT_LOCK_MS);
}

void TradeInviteDialog::_process(double delta) {
    // Frame time, not the wall clock: the lock and the expiry follow the game's own time.
    _now_ms += static_cast<std::uint64_t>(std::max(0.0, delta) * 1000.0 + 0.5);
    if (!is_visible()) return;
    // Starting from 2, the first frame only counts down and the second centres and reveals the
    // panel.
    if (_centre_frames > 0 && --_centre_frames == 0) {
        // The invitation may have gone while the layout settled.
        if (_sender == 0 || !is_inside_tree()) return close();
        TradeWindow::centre_panel(_panel.get(), get_size());
        set_modulate({1, 1, 1, 1});
    }
    // Expiry is a real refusal: the server is told and the sender is blocked for REPEAT_BLOCK_MS.
    if (_sender != 0 && _now_ms - _since_ms >= EXPIRE_MS) return decline();
    _refresh_lock();
}

void TradeInviteDialog::_input(engine::InputEvent& event) {
    if (!is_visible_in_tree()) return;
    _drag.overlay_input(event, _panel.get());
    if (!event.is_handled() && engine::InputMap::get().event_is_action_pressed(event, "ui_cancel")) {
        decline();
        event.set_handled();
    }
}

}  // namespace game
