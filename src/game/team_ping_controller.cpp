/*
 * Runs the ping gesture as a small state machine, fed by input events and by a check every frame.
 * handle_input opens the wheel through begin, which stores the target and the starting floor; the
 * left release asks the TeamPings store for the ping if gesture_valid still agrees. Cancelling
 * hides the wheel at once, but the button's release is still swallowed, so the release flags
 * outlive the visible gesture. sync_context runs before these validity checks, since the stored
 * target is compared with the store's current map and channel.
 */
#include "src/game/team_ping_controller.h"

#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/input/InputMap.h"
#include "engine/platform/WindowControl.h"
#include "engine/ui/Gui.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/SpinBox.h"
#include "engine/ui/TextEdit.h"
#include "src/entities/entity_text.h"
#include "src/entities/local_player.h"
#include "src/game/game_root.h"
#include "src/entities/hud_links.h"
#include "src/core/global.h"
#include "src/ui/components/team_ping_visual.h"
#include "src/ui/hud/hud_drop_zone.h"
#include "src/ui/hud/minimap_ping_source.h"
#include "src/ui/overlays/team_ping_wheel.h"
#include "src/ui/overlays/team_ping_world_overlay.h"

namespace game {

namespace val = engine::val;
using engine::MouseButton;
using engine::Vector2;

namespace {

HudLinks* hud_of(const engine::SceneTree* tree) {
    // Looked up anew at each call; null without a tree or when the group's first node is not a
    // HudLinks, so callers test the result.
    return tree ? dynamic_cast<HudLinks*>(tree->get_first_node_in_group(HudLinks::GROUP)) : nullptr;
}

}  // namespace

// The markers are on the world: the interface draws over them.
static_assert(TeamPingController::MARKER_LAYER < GameRoot::UI_LAYER);

TeamPingController::TeamPingController() : engine::CanvasLayer(std::string(NODE_NAME)) {
    set_layer(LAYER);
    set_process(true);
    set_process_input(true);
}

TeamPingController::~TeamPingController() = default;

TeamPingWheel* TeamPingController::wheel() const { return _wheel.get(); }
TeamPingWorldOverlay* TeamPingController::world_overlay() const { return _overlay.get(); }

bool TeamPingController::is_gesture_active() const {
    const TeamPings* pings = TeamPings::get();
    return pings && pings->is_gesture_active();
}

void TeamPingController::_enter_tree() {
    // The wheel and the marker layer are made once and kept over re-entries, while the connections
    // below are made on each entry and undone in _exit_tree.
    if (!_built) {
        _built = true;
        _wheel = add_new<TeamPingWheel>();
        auto* markers = add_new<engine::CanvasLayer>("TeamPingMarkers");
        markers->set_layer(MARKER_LAYER);
        _overlay = markers->add_new<TeamPingWorldOverlay>();
    }
    if (TeamPingWorldOverlay* overlay = _overlay.get()) overlay->game = game.get();
    if (TeamPings* pings = TeamPings::get()) {
        pings->ping_added.connect(this, &TeamPingController::_on_ping_added);
        pings->ping_rejected.connect(this, &TeamPingController::_on_ping_rejected);
    }
    if (const Global* global = Global::get())
        if (engine::WindowControl* window = global->window())
            window->focus_exited.connect(this, [this] {
                if (TeamPingWheel* shown = wheel(); shown && shown->is_visible()) cancel();
            });
    sync_context();
}

void TeamPingController::_exit_tree() {
    if (TeamPings* pings = TeamPings::get()) {
        pings->ping_added.disconnect_receiver(this);
        pings->ping_rejected.disconnect_receiver(this);
        // Cleared after disconnecting, so this controller hears nothing that the clearing may set
        // off.
        pings->clear();
    }
    if (const Global* global = Global::get())
        if (engine::WindowControl* window = global->window()) window->focus_exited.disconnect_receiver(this);
}

void TeamPingController::sync_context() {
    TeamPings* pings = TeamPings::get();
    const GameRoot* root = game.get();
    if (!pings || !root) return;
    // Map 1 is the fallback when the player data has no map id, and channel 1 when there is no
    // Global.
    const std::int64_t map_id = val::get_int(root->player_data(), "map_id", 1);
    const Global* global = Global::get();
    pings->set_context(std::to_string(map_id), global ? global->selected_channel_id : 1);
}

int TeamPingController::_local_floor() const {
    const GameRoot* root = game.get();
    const LocalPlayer* local = root ? root->local_player() : nullptr;
    return local ? local->current_z : 0;
}

bool TeamPingController::_text_field_focused() const {
    const engine::Gui* gui = engine::Gui::find(get_tree());
    const engine::Control* focus = gui ? gui->get_focus_owner() : nullptr;
    // Casting a null focus gives null, so having no focus owner reads as no text field.
    return dynamic_cast<const engine::LineEdit*>(focus) || dynamic_cast<const engine::TextEdit*>(focus) ||
           dynamic_cast<const engine::SpinBox*>(focus);
}

bool TeamPingController::_hud_captures_keys() const {
    const HudLinks* hud = hud_of(get_tree());
    return hud && (hud->_is_settings_listening_for_key() || !hud->hotkey_listening_action().empty() ||
                   hud->is_chat_panel_shown());
}

// Asked before a gesture starts and again, through gesture_valid, while it runs, so a condition
// added here also ends an open gesture. An unset callback blocks nothing.
bool TeamPingController::may_start() const {
    const GameRoot* root = game.get();
    if (!root || root->is_paused || !root->local_player()) return false;
    const engine::Gui* gui = engine::Gui::find(get_tree());
    if ((is_world_dragging && is_world_dragging()) || (gui && gui->is_dragging())) return false;
    if (is_radial_menu_shown && is_radial_menu_shown()) return false;
    return !_text_field_focused() && !_hud_captures_keys();
}

bool TeamPingController::gesture_valid() const {
    const TeamPings* pings = TeamPings::get();
    if (!pings || !pings->is_gesture_active() || !_target || !may_start() || !pings->is_activation_held()) return false;
    // The ping is meant for the place where the press was made: a change of map, channel or floor
    // since begin makes the stored target stale.
    const PingContext& context = pings->get_current_context();
    return _target->context.map_id == context.map_id && _target->context.channel_id == context.channel_id &&
           _local_floor() == _start_floor;
}

std::optional<PingTarget> TeamPingController::target_at(Vector2 screen_pos) const {
    GameRoot* root = game.get();
    const LocalPlayer* local = root ? root->local_player() : nullptr;
    const TeamPings* pings = TeamPings::get();
    if (!local || !pings) return std::nullopt;
    const engine::Gui* gui = engine::Gui::find(get_tree());
    const engine::Control* under = gui ? gui->get_control_at(screen_pos) : nullptr;
    engine::Node* minimap = root->minimap();
    const auto* shown = dynamic_cast<const engine::CanvasItem*>(minimap);
    // The minimap is asked first. Its answer counts when no control lies under the pointer, or
    // when that control is the minimap or one of its descendants, so a window on top of the
    // minimap takes precedence.
    if (shown && shown->is_visible_in_tree())
        if (const auto* source = dynamic_cast<const MinimapPingSource*>(minimap))
            if (std::optional<PingTarget> target = source->get_ping_target_at_screen(screen_pos);
                target && (!under || under == shown || minimap->is_ancestor_of(under)))
                return target;
    // Over a window or a button the press belongs to the interface; the HUD's drop zone is the world.
    if (under && !dynamic_cast<const HudDropZone*>(under)) return std::nullopt;
    const engine::Node2D* world = root->world();
    // Undoes the canvas transform of the world node, or of the root when there is no world, to
    // turn the screen point into world coordinates.
    const Vector2 at = (world ? world->get_canvas_transform() : root->get_canvas_transform()).affine_inverse().xform(screen_pos);
    PingTarget target;
    target.context = pings->get_current_context();
    // Cells are 32 units wide. The floor matters left of and above the origin, where a bare cast
    // rounds toward zero: x = -5 gives cell -1 instead of 0, and x = 70 gives cell 2.
    target.x = static_cast<std::int64_t>(std::floor(at.x / 32.0f));
    target.y = static_cast<std::int64_t>(std::floor(at.y / 32.0f));
    target.z = local->current_z;
    return target;
}

void TeamPingController::begin(Vector2 screen_pos, const PingTarget& target) {
    _target = target;
    // Normalised here because gesture_valid later compares this id with the store's for equality.
    _target->context.map_id = TeamPings::normalize_map_id(target.context.map_id);
    _start_floor = _local_floor();
    _consume_left_release = true;
    // Set before the signal goes out, so its listeners already find the store marked as in a
    // gesture.
    if (TeamPings* pings = TeamPings::get()) pings->gesture_active = true;
    gesture_started.emit();
    if (TeamPingWheel* shown = wheel()) shown->open_at(screen_pos);
}

// Leaves _consume_left_release and the store's gesture_active set: the left button may still be
// down, and its release must not reach the world as a click of its own. handle_input clears both
// when that release arrives.
void TeamPingController::cancel() {
    if (TeamPingWheel* shown = wheel()) shown->hide();
    _target.reset();
}

bool TeamPingController::handle_input(engine::InputEvent& event) {
    TeamPings* pings = TeamPings::get();
    TeamPingWheel* shown = wheel();
    if (!pings || !shown) return false;
    const auto* button = dynamic_cast<const engine::InputEventMouseButton*>(&event);
    const bool right = button && button->button == MouseButton::RIGHT;
    const bool left = button && button->button == MouseButton::LEFT;

    // The right press that cancelled a gesture was swallowed, so its release is too, although the
    // wheel is hidden by then.
    if (_consume_right_release && right) {
        if (!button->pressed) _consume_right_release = false;
        return true;
    }
    if (_consume_left_release && left) {
        if (!button->pressed) {
            // Brings the context up to date before judging the target, as the map or channel may
            // have changed since the last frame.
            sync_context();
            if (shown->is_visible() && gesture_valid()) {
                shown->point_at(button->position);
                if (!shown->selected.empty()) (void)pings->request_ping(shown->selected, *_target);
            }
            // Comes after the request, because cancel resets the _target that request_ping is
            // given.
            cancel();
            _consume_left_release = false;
            pings->gesture_active = false;
            return true;
        }
        // Does not return, so this same press can open a new wheel further down.
        if (!shown->is_visible()) {  // a cancelled gesture whose release never came
            _consume_left_release = false;
            pings->gesture_active = false;
        }
    }
    if (shown->is_visible()) {
        if (engine::InputMap::get().event_is_action_pressed(event, "ui_cancel") || right) {
            // A right release that cancels has no later release to wait for, so just a press arms
            // the flag.
            if (right && button->pressed) _consume_right_release = true;
            cancel();
            return true;
        }
        if (const auto* motion = dynamic_cast<const engine::InputEventMouseMotion*>(&event)) {
            shown->point_at(motion->position);
            return true;
        }
        // Other buttons, a second left press included, are swallowed while the wheel is up; keys
        // other than the cancel key pass on.
        if (button) return true;
    }
    if (left && button->pressed && pings->is_activation_held() && may_start()) {
        const std::optional<PingTarget> target = target_at(button->position);
        // Nothing to ping here, as over a button: the press is left unhandled for the interface.
        if (!target) return false;
        begin(button->position, *target);
        return true;
    }
    return false;
}

void TeamPingController::_input(engine::InputEvent& event) {
    if (!handle_input(event)) return;
    event.set_handled(true);
    if (engine::SceneTree* tree = get_tree()) tree->set_input_as_handled();
}

void TeamPingController::_process(double /*delta*/) {
    sync_context();
    // Catches what ends a gesture without a mouse event, such as a change of floor or letting go
    // of the ping key.
    if (TeamPingWheel* shown = wheel(); shown && shown->is_visible() && !gesture_valid()) cancel();
}

void TeamPingController::_log(const std::string& line, const std::string& type) const {
    if (HudLinks* hud = hud_of(get_tree())) hud->add_game_log_line(line, type);
}

void TeamPingController::_on_ping_added(const engine::Value& marker) {
    const std::string sender = EntityText::plain(val::get_string(marker, "player_name"));
    const std::string kind = engine::tr(TeamPingVisual::label_key(val::get_string(marker, "kind")));
    // The order in the array matters to the translated text: sender first, then the kind's label.
    _log(engine::TextFormat::format(engine::tr("TEAM_PING_MESSAGE"), engine::Value::array({sender, kind})), "info");
}

void TeamPingController::_on_ping_rejected(const std::string& reason) {
    // A reason other than "rate_limited" is reported as an invalid target.
    _log(engine::tr(reason == "rate_limited" ? "TEAM_PING_RATE_LIMIT" : "TEAM_PING_INVALID_TARGET"), "warning");
}

}  // namespace game
