/*
 * Builds a small modal prompt, reads a stall name from it and passes the name to the web socket
 * service. The nodes are made once in the constructor and the dialog is then shown and hidden, so
 * open() has to reset what the last use left behind. Buttons, title bar, Enter and ui_cancel all
 * lead to confirm() or cancel(), and confirm() itself ends in cancel().
 */
#include "src/ui/overlays/shop_name_dialog.h"

#include <cmath>

#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/store_text.h"
#include "src/ui/components/modal_dialog_frame.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/overlays/shop_window.h"

namespace game {

ShopNameDialog::ShopNameDialog() : engine::Control(std::string(NODE_NAME)) {
    set_process_input(true);
    const modal_dialog_frame::Parts frame = modal_dialog_frame::build(*this, PANEL_WIDTH, engine::tr("SHOP_NAME_PROMPT"));
    _panel = frame.panel;
    engine::VBoxContainer* column = frame.rows;
    PanelTitleBar* title = frame.title;
    title->close_requested.connect(this, [this] { cancel(); });
    title->drag_input.connect(this, [this](engine::InputEvent* event) { _drag.bar_input(event); });
    _title = title;
    auto* field = column->add_new<engine::LineEdit>("NameField");
    field->set_max_length(MAX_NAME_LEN);
    field->set_placeholder(engine::tr("SHOP_NAME_PLACEHOLDER"));
    field->text_submitted.connect(this, [this](const std::string&) { confirm(); });
    _field = field;
    auto* buttons = column->add_new<engine::HBoxContainer>("Buttons");
    buttons->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    auto* ok = buttons->add_new<engine::Button>("OkButton", engine::tr("SHOP_OK"));
    ok->pressed.connect(this, [this] { confirm(); });
    auto* no = buttons->add_new<engine::Button>("CancelButton", engine::tr("SHOP_CANCEL"));
    no->pressed.connect(this, [this] { cancel(); });
    for (engine::Button* button : {ok, no}) WindowSkin::style_button(button);
    hide();
}

void ShopNameDialog::open() {
    if (engine::LineEdit* field = _field.get()) field->set_text("");
    // Clears any drag left from the last showing, so the panel does not start out following the
    // pointer.
    _drag.end();
    show();
    move_to_front();
    ShopWindow::centre_panel(_panel.get(), get_size());
    // Focus comes after show(), since a hidden control cannot take it.
    if (engine::LineEdit* field = _field.get()) field->grab_focus();
}

void ShopNameDialog::confirm() {
    const engine::LineEdit* field = _field.get();
    const std::string name = store_text::trimmed(field ? field->get_text() : std::string());
    // A name of blanks alone is trimmed to nothing and keeps the dialog open; a missing field ends
    // here too.
    if (name.empty()) return;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_shop_open(name);
    // Closes without waiting for an answer, and also when there is no service to send to.
    cancel();
}

void ShopNameDialog::cancel() {
    _drag.end();
    hide();
}

void ShopNameDialog::_input(engine::InputEvent& event) {
    if (!is_visible_in_tree()) return;
    // The drag sees the event first; ui_cancel counts only if the drag left it unhandled.
    _drag.overlay_input(event, _panel.get());
    if (!event.is_handled() && engine::InputMap::get().event_is_action_pressed(event, "ui_cancel")) {
        cancel();
        // Marks the key press as used, so that it does not also close a window behind the dialog.
        event.set_handled();
    }
}

}  // namespace game
