/*
 * Shows a draggable panel that counts down to a client update and has a button to start it at
 * once. open() fills the texts and restarts the clock, then _process places the panel two frames
 * later and runs the time down, with refresh() writing the line. The button reloads the page on
 * the web and elsewhere asks the server for a logout. When the time reaches zero only the text
 * changes here.
 */
#include "src/ui/overlays/client_update_notice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/web_platform.h"
#include "src/services/client_update.h"
#include "src/services/web_socket_service_new.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_skin.h"

namespace game {

using engine::Value;

namespace {

std::string with(std::string_view key, const Value& args) { return engine::TextFormat::format(engine::tr(key), args); }

engine::Label* centred_label(engine::Control& parent, const char* name) {
    auto* label = parent.add_new<engine::Label>(name);
    label->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    return label;
}

}  // namespace

ClientUpdateNotice::ClientUpdateNotice() : engine::Control(std::string(NODE_NAME)) {
    set_anchors_preset(LayoutPreset::FULL_RECT, true);
    // The root covers the screen only to give the panel room to move, so it lets the pointer
    // through and the panel alone stops it.
    set_mouse_filter(MouseFilter::IGNORE);
    auto* panel = add_new<engine::PanelContainer>("Panel");
    WindowSkin::solid(panel);
    panel->set_custom_minimum_size({MIN_WIDTH, 0.0f});
    panel->set_mouse_filter(MouseFilter::STOP);
    _panel = panel;
    auto* column = panel->add_new<engine::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", 0);
    auto* title = column->add_new<PanelTitleBar>("TitleBar");
    title->set_title_text(engine::tr("CLIENT_UPDATE_TITLE"));
    title->set_show_close(false);
    title->drag_input.connect(this, [this](engine::InputEvent* event) { _drag.bar_input(event); });
    auto* margin = column->add_new<engine::MarginContainer>("Margin");
    for (const char* side : {"margin_left", "margin_top", "margin_right", "margin_bottom"})
        margin->add_theme_constant_override(side, 12);
    auto* rows = margin->add_new<engine::VBoxContainer>("Rows");
    rows->add_theme_constant_override("separation", 8);
    _body = centred_label(*rows, "Body");
    _body->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    _countdown = centred_label(*rows, "Countdown");
    _progress = centred_label(*rows, "Progress");
    _progress->hide();
    auto* button = rows->add_new<engine::Button>("UpdateButton", engine::tr("CLIENT_UPDATE_NOW"));
    button->set_custom_minimum_size({160.0f, 32.0f});
    button->set_h_size_flags(SIZE_SHRINK_CENTER);
    WindowSkin::style_button(button);
    button->pressed.connect(this, [this] { update_now(); });
    _button = button;
    set_process(true);
    set_process_input(true);
    hide();
}

void ClientUpdateNotice::_ready() {
    // A second _ready must not connect again, or each progress report would be handled twice.
    if (_connected) return;
    _connected = true;
    if (ClientUpdate* stage = ClientUpdate::get())
        stage->progress_changed.connect(this, [this](std::int64_t done, std::int64_t total) { on_progress(done, total); });
}

// Negative time counts as zero and minutes are not split into hours: 65 gives 1:05 and 3600 gives
// 60:00.
std::string ClientUpdateNotice::format_countdown(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

void ClientUpdateNotice::open(const std::string& version, std::int64_t seconds) {
    // The version is the server's text: shown as it stands, never as markup.
    _body->set_text(with("CLIENT_UPDATE_BODY", Value::array({version})));
    _seconds_left = static_cast<double>(std::max<std::int64_t>(seconds, 0));
    // No whole second is ever -1, so the refresh() below is sure to write the line, even when the
    // notice opens again with the same time. _requested is cleared first because refresh() reads
    // it.
    _seconds_shown = -1;
    _requested = false;
    _button->set_disabled(false);
    _button->set_text(engine::tr(WebPlatform::is_web() ? "WEB_UPDATE_RELOAD_NOW" : "CLIENT_UPDATE_NOW"));
    refresh();
    _drag.end();
    // The panel stays transparent until place() has measured and centred it, so it is not seen
    // jumping. The width set below gives the wrapped body text a line length to settle to in the
    // meantime.
    set_modulate({1, 1, 1, 0});
    show();
    _panel->set_size({MIN_WIDTH, 0.0f});
    _place_frames = 2;
    move_to_front();
}

void ClientUpdateNotice::refresh() {
    // Rounding up shows 4.2 seconds as 5, so zero appears only when the time has really run out.
    const auto whole = static_cast<std::int64_t>(std::ceil(std::max(0.0, _seconds_left)));
    if (whole == _seconds_shown) return;
    _seconds_shown = whole;
    _countdown->set_text(_requested || whole == 0
                             ? engine::tr("CLIENT_UPDATE_DISCONNECTING")
                             : with("CLIENT_UPDATE_COUNTDOWN", Value::array({format_countdown(whole)})));
}

void ClientUpdateNotice::on_progress(std::int64_t done, std::int64_t total) {
    // Without a known total there is no percentage, and the division below would be by zero. The
    // result is cut, not rounded: 2 of 3 gives 66.
    if (total <= 0) return;
    const auto percent = static_cast<std::int64_t>(static_cast<double>(done) / static_cast<double>(total) * 100.0);
    _progress->set_text(with("CLIENT_UPDATE_BG_PROGRESS", Value::array({percent})));
    _progress->show();
}

void ClientUpdateNotice::update_now() {
    if (WebPlatform::is_web()) return WebPlatform::reload_page();
    _requested = true;
    _button->set_disabled(true);
    // Forces refresh() to replace the countdown text at once, though the second shown has not
    // changed.
    _seconds_shown = -1;
    refresh();
    // The server ends the game connection; its refusal then leads the login screen to the updater.
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->request_update_logout();
}

// Setting the size to zero lets the panel fall back to its least size, which is then capped to the
// screen. The position uses the size read back, since the panel may not accept a smaller one.
// Rounding down keeps it on whole pixels: 801 wide with a panel of 300 gives 250.
void ClientUpdateNotice::place() {
    engine::PanelContainer* panel = _panel.get();
    const engine::Vector2 screen = get_size();
    panel->set_size({0.0f, 0.0f});  // its least size
    engine::Vector2 size = panel->get_size();
    size = {std::min(size.x, screen.x), std::min(size.y, screen.y)};
    panel->set_size(size);
    panel->set_position({std::floor((screen.x - panel->get_size().x) / 2.0f), TOP_MARGIN});
    set_modulate({1, 1, 1, 1});
}

void ClientUpdateNotice::keep_on_screen() {
    engine::PanelContainer* panel = _panel.get();
    const engine::Vector2 screen = get_size();
    const engine::Vector2 size = panel->get_size();
    const engine::Vector2 at = panel->get_position();
    // A panel larger than the screen would make the upper bound negative, and std::clamp needs it
    // no lower than the lower one. With a screen of 300 and a panel of 360 the bound becomes 0, so
    // the left edge stays in view.
    panel->set_position({std::clamp(at.x, 0.0f, std::max(0.0f, screen.x - size.x)),
                         std::clamp(at.y, 0.0f, std::max(0.0f, screen.y - size.y))});
}

void ClientUpdateNotice::_process(double delta) {
    if (!is_visible()) return;
    // Goes from 2 to 1 on the first visible frame and to 0 on the second, when place() runs. Later
    // frames skip this, so a panel the user has dragged is not centred again.
    if (_place_frames > 0 && --_place_frames == 0) {
        if (!is_inside_tree()) return;
        place();
    }
    if (_seconds_left < 0.0) return;
    _seconds_left = std::max(0.0, _seconds_left - delta);
    refresh();
}

void ClientUpdateNotice::_input(engine::InputEvent& event) {
    // The title bar starts the drag, but the moves are followed here, so the pointer may leave the
    // bar. The panel is brought back inside the screen after each event.
    if (!is_visible_in_tree() || !_drag.is_dragging()) return;
    _drag.overlay_input(event, _panel.get());
    keep_on_screen();
}

engine::PanelContainer* ClientUpdateNotice::panel() const { return _panel.get(); }
engine::Button* ClientUpdateNotice::update_button() const { return _button.get(); }
std::string ClientUpdateNotice::body_text() const { return _body->get_text(); }
std::string ClientUpdateNotice::countdown_text() const { return _countdown->get_text(); }
std::string ClientUpdateNotice::progress_text() const { return _progress->get_text(); }
bool ClientUpdateNotice::progress_visible() const { return _progress->is_visible(); }

}  // namespace game
