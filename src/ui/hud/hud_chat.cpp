/*
 * Builds the chat panel and the floating chat area under the HUD's "Control" node and passes the
 * HUD's events on to the parts that do the work. The constructor creates those parts, giving each
 * a reference to this object, and then the nodes. After that, start() sets up the tabs and
 * floating lines and connects input and services, and process() drives the floating lines and the
 * buffer each frame. The two handle_ methods decide which key and mouse events concern the chat.
 */
#include "src/ui/hud/hud_chat.h"

#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/Gui.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/services/chat_web_socket_service.h"
#include "src/services/web_socket_service_new.h"
#include "src/ui/hud/emoji_picker.h"
#include "src/ui/hud/hud_chat_buffer.h"
#include "src/ui/hud/hud_chat_incoming.h"
#include "src/ui/components/chat_log_box.h"
#include "src/ui/components/vertical_resize_handle.h"
#include "src/ui/hud/hud_chat_input.h"
#include "src/ui/hud/hud_chat_tabs.h"
#include "src/ui/hud/hud_floating_chat.h"
#include "src/ui/hud/hud_game_log.h"
#include "src/ui/hud/hud_notices.h"

namespace game {

using engine::Control;

namespace {

// Wraps a log box in a scroll area that moves only vertically; the box expands to the tab's width.
// The box is called "Messages" in each tab, so it can be found by the same name everywhere.
engine::ScrollContainer* add_tab(engine::TabContainer* tabs, const char* name) {
    auto* tab = tabs->add_new<engine::ScrollContainer>(name);
    tab->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    tab->add_new<ChatLogBox>("Messages")->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    return tab;
}

// Centred horizontally at the view's bottom.
void place_bottom_centre(Control* control, float half_width, float bottom, float height) {
    // All offsets count from the middle of the lower edge, upwards being negative. The chat panel
    // with half width 270, bottom 106 and height 210 runs from -270 to 270 across and from -316 to
    // -106 down.
    control->set_anchor(engine::SIDE_LEFT, 0.5f);
    control->set_anchor(engine::SIDE_RIGHT, 0.5f);
    control->set_anchor(engine::SIDE_TOP, 1.0f);
    control->set_anchor(engine::SIDE_BOTTOM, 1.0f);
    control->set_offset(engine::SIDE_LEFT, -half_width);
    control->set_offset(engine::SIDE_RIGHT, half_width);
    control->set_offset(engine::SIDE_TOP, -bottom - height);
    control->set_offset(engine::SIDE_BOTTOM, -bottom);
}

}  // namespace

// The parts receive this object while its node pointers are still null, so their constructors may
// keep the reference but must not use the nodes. _build_nodes fills the pointers afterwards.
HudChat::HudChat(Control& hud)
    : _hud(hud),
      _tabs(std::make_unique<HudChatTabs>(*this)),
      _buffer(std::make_unique<HudChatBuffer>(*this)),
      _log(std::make_unique<HudGameLog>(*this)),
      _incoming(std::make_unique<HudChatIncoming>(*this)),
      _input(std::make_unique<HudChatInput>(*this)),
      _floating(std::make_unique<HudFloatingChat>(*this)),
      _notices(std::make_unique<HudNotices>(*this)) {
    _build_nodes();
}

// Defined here because the header only declares the part types, and unique_ptr needs the complete
// types to delete them.
HudChat::~HudChat() = default;

// Uses the three nodes without a check, so it may only run once _build_nodes has created them.
void HudChat::retext() {
    _input_node->set_placeholder(engine::tr("CHAT_INPUT_PLACEHOLDER"));
    _emoji_button->set_tooltip_text(engine::tr("CHAT_EMOJI_TOOLTIP"));
    _send_button->set_text(engine::tr("CHAT_SEND"));
}

void HudChat::_build_nodes() {
    // Takes over a "Control" node that is already there, so chat and bars share one parent, and
    // creates it only if it is missing.
    auto* control = dynamic_cast<Control*>(_hud.get_node("Control"));
    if (!control) control = _hud.add_new<Control>("Control");

    _floating_area = control->add_new<engine::VBoxContainer>("FloatingChat");
    _floating_area->set_mouse_filter(Control::MouseFilter::IGNORE);
    // Aligned to the end, so a few lines sit at the bottom of the area and not at its top.
    _floating_area->set_alignment(engine::BoxContainer::AlignmentMode::END);
    // Works out to 530 px wide and from 112 to 262 px above the lower edge, which lies inside the
    // rectangle of the chat panel at its starting height.
    place_bottom_centre(_floating_area, PANEL_HALF_WIDTH - 5, PANEL_BOTTOM + FLOATING_CHAT_VERTICAL_LIFT, FLOATING_HEIGHT);

    _panel = control->add_new<engine::PanelContainer>("ChatPanel");
    auto look = std::make_shared<engine::StyleBoxFlat>();
    look->set_bg_color({0.05f, 0.05f, 0.07f, 0.82f});
    look->set_border_color({0.55f, 0.45f, 0.25f, 1});
    look->set_border_width_all(1);
    look->set_content_margin_all(4);
    _panel->add_theme_stylebox_override("panel", look);
    _panel->set_mouse_filter(Control::MouseFilter::STOP);
    place_bottom_centre(_panel, PANEL_HALF_WIDTH, PANEL_BOTTOM, PANEL_HEIGHT);
    auto* vbox = _panel->add_new<engine::VBoxContainer>("ChatVBox");
    // On the top edge: the panel grows upward from its place above the bars.
    auto* grip = vbox->add_new<VerticalResizeHandle>("TopResizeHandle");
    grip->resize_edge = VerticalResizeHandle::ResizeEdge::TOP;
    // Relative to the grip: the first step up is ChatVBox, the second ChatPanel, the node to be
    // resized. Moving the grip deeper means changing this path.
    grip->target_path = "../..";
    grip->minimum_height = MIN_PANEL_HEIGHT;
    grip->set_custom_minimum_size({0.0f, 6.0f});
    _tabs_node = vbox->add_new<engine::TabContainer>("ChatTabs");
    _tabs_node->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    add_tab(_tabs_node, "General");
    add_tab(_tabs_node, "Log");
    auto* row = vbox->add_new<engine::HBoxContainer>("InputRow");
    _selector = row->add_new<engine::OptionButton>("ChannelSelector");
    // The selector and both buttons take no focus, so using them doesn't pull the keyboard away
    // from the input line.
    _selector->set_focus_mode(Control::FocusMode::NONE);
    _input_node = row->add_new<engine::LineEdit>("ChatInput");
    _input_node->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    _input_node->set_max_length(HudChatInput::MAX_INPUT_CHARS);
    _emoji_button = row->add_new<engine::Button>("EmojiButton");
    _emoji_button->set_text("\U0001F600");
    _emoji_button->set_focus_mode(Control::FocusMode::NONE);
    _send_button = row->add_new<engine::Button>("SendButton");
    _send_button->set_focus_mode(Control::FocusMode::NONE);
    retext();
    _panel->hide();

    // Added beside the panel and not inside it, because a PanelContainer would fit the picker into
    // its own content area.
    _emoji_picker = control->add_new<EmojiPicker>();
}

// Also false when a parent of the panel is hidden, not just the panel itself.
bool HudChat::panel_shown() const { return _panel && _panel->is_visible_in_tree(); }

// Tabs and floating lines are set up before input and services are connected, so a message that
// arrives right away finds its place ready.
void HudChat::start() {
    _tabs->_setup_chat_tabs();
    _floating->_build_floating_chat_lines();
    _input->connect_controls();
    _incoming->connect_to(ChatWebSocketService::get(), WebSocketServiceNew::get());
    _notices->start();
}

void HudChat::process() {
    _floating->_sync_floating_chat_highlight();
    _floating->_update_floating_chat();
    _buffer->process();
    _buffer->_run_chat_backfill();
}

// Tests for each action before using it, so an input map without one of them just loses that key.
bool HudChat::handle_key(engine::InputEvent& event) {
    const engine::InputMap& map = engine::InputMap::get();
    if (map.has_action("highlight_chat")) {
        if (map.event_is_action_pressed(event, "highlight_chat") && _floating->peek_allowed()) {
            _floating->set_highlight_held(true);
            event.set_handled();
            return true;
        }
        // A release ends the peek even if peeking is no longer allowed; otherwise the highlight
        // would stay on. The event is not marked as handled and goes on to the check below.
        if (map.event_is_action_released(event, "highlight_chat")) _floating->set_highlight_held(false);
    }
    // While the input line has the focus, the key belongs to the typed text.
    if (_input_node->has_focus() || !map.has_action("toggle_chat")) return false;
    // The event is used up only if toggle_chat reports that it acted; otherwise others can still
    // react to the key.
    if (map.event_is_action_pressed(event, "toggle_chat") && _input->toggle_chat()) {
        event.set_handled();
        return true;
    }
    return false;
}

void HudChat::handle_pointer_press(engine::InputEvent& event) {
    auto* press = dynamic_cast<engine::InputEventMouseButton*>(&event);
    // Other events, releases, other buttons and presses while the panel is not visible all end
    // here.
    if (!press || !press->pressed || press->button != engine::MouseButton::LEFT || !panel_shown()) return;
    if (_panel->get_global_rect().has_point(press->position)) return;
    // A press while a pop-up is open (the selector's list, the "+" menu, the picker, a link)
    // belongs to that pop-up.
    if (const engine::Gui* gui = _panel->get_gui(); gui && gui->get_top_popup()) return;
    // Focus is given up as well, because handle_key ignores the chat key as long as the input line
    // has it. The event isn't marked as handled here, so the same press can still act elsewhere.
    _input_node->release_focus();
    _input->_dismiss_chat_panel();
}

}  // namespace game
