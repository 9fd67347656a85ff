// The watch overlay's states and messages: starting, switching and ending a watch, the
// cards and hotbars of the target only, previous and next, the per-frame camera and banner.
// Its panels and texts are in watch_overlay_view.cpp.

#include "src/ui/overlays/watch_overlay.h"

#include "engine/core/InputEvent.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputMap.h"
#include "engine/ui/PanelContainer.h"
#include "src/core/global.h"
#include "src/entities/entity.h"
#include "src/entities/local_player.h"
#include "src/services/web_socket_service_new.h"
#include "src/ui/hud/top_hud_layout.h"
#include "src/ui/overlays/watch_game_scene.h"
#include "src/ui/toast.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// Names the input block on the own character. _start() sets it and _end() clears it, so both must
// use this same name.
constexpr const char* WATCH_BLOCK = "watch";

// A list from the server, at most MAX_ROWS of its records.
Value rows_of(const Value& list) {
    // Anything but an array gives an empty list. Rows that are not objects are skipped and do not
    // count towards the limit, and the order of the rest is kept.
    Value rows = Value::array();
    if (!list.is_array()) return rows;
    for (const Value& row : list)
        if (row.is_object() && rows.size() < WatchOverlay::MAX_ROWS) rows.push_back(row);
    return rows;
}

}  // namespace

// The default scene only stores a reference to this overlay, so it can be made before the nodes
// exist. The overlay stays hidden until _start() shows it.
WatchOverlay::WatchOverlay() : engine::Control("WatchOverlay"), _scene(std::make_unique<WatchGameScene>(*this)) {
    set_mouse_filter(MouseFilter::IGNORE);
    set_process_priority(PROCESS_PRIORITY);
    _build();
    hide();
}

// Defined here because the header only declares WatchScene, and destroying the unique_ptr needs
// the complete type.
WatchOverlay::~WatchOverlay() = default;

bool WatchOverlay::is_refusal(std::string_view reason) {
    for (std::string_view known : REFUSALS)
        if (known == reason) return true;
    return false;
}

std::string WatchOverlay::reason_key(std::string_view reason) {
    // For example "self" becomes "GM_SPECTATE_REASON_SELF".
    return "GM_SPECTATE_REASON_" + gm_text::upper(reason);
}

void WatchOverlay::set_scene(std::unique_ptr<WatchScene> scene) { _scene = std::move(scene); }

bool WatchOverlay::_staff() const {
    const Global* global = Global::get();
    return global && global->is_gm;
}

// A sender given through set_sender() replaces the service entirely. False means there was no
// service or the send failed; the callers here do not use the result.
bool WatchOverlay::_command(const std::string& command, const Value& params) {
    if (_send) return _send(command, params);
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    return ws && ws->send_gm_command(command, params);
}

void WatchOverlay::_tell(Notice notice, const std::string& text) {
    if (_notify) return _notify(notice, text);
    Toast* toast = Toast::get();
    if (!toast) return;
    if (notice == Notice::ERROR) toast->error(text);
    else toast->info(text);
}

void WatchOverlay::_ready() {
    set_anchors_preset(LayoutPreset::FULL_RECT);
    set_process(true);
    set_process_input(true);
    // The server's messages are connected only if the service exists at this moment. The handlers
    // are public, so they can also be called directly.
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) {
        ws->gm_spectate_changed.connect(this, [this](const Value& state) { on_watch_state(state); });
        ws->gm_spectate_card.connect(this, [this](const Value& card) { on_card(card); });
        ws->gm_spectate_hotbar.connect(this, [this](std::int64_t id, const Value& slots) { on_hotbar(id, slots); });
        ws->gm_online_list.connect(this, [this](const Value& players) { on_online_list(players); });
        ws->gm_npc_list.connect(this, [this](const Value& npcs) { on_npc_list(npcs); });
    }
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) { _refresh_texts(); });
}

// Sorts a state message into one of three cases: a refusal, a started or switched watch, or an
// end. Refusals are checked first because they answer a request and say nothing about a watch
// already running.
void WatchOverlay::on_watch_state(const Value& state) {
    if (!_staff()) return;
    const std::string reason = val::get_string(state, "reason");
    if (is_refusal(reason)) {
        // Watching, if any, goes on.
        _tell(Notice::ERROR, engine::tr(reason_key(reason)));
        return;
    }
    if (val::get_bool(state, "active")) {
        _start(val::get_int(state, "player_id"), gm_text::shown(val::get_string(state, "npc")),
               gm_text::shown(val::get_string(state, "name")));
        return;
    }
    _end(reason);
}

// Serves both a first start and a switch to another target, so state left from the former target
// is reset here.
void WatchOverlay::_start(std::int64_t player_id, const std::string& npc, const std::string& name) {
    const bool was_active = _active;
    _active = true;
    _npc_key = npc;
    _target_id = npc.empty() ? player_id : 0;  // an NPC's entity id comes with its card
    _target_name = name;
    // Without this, the former target's card would show under the new name until the next card
    // arrives.
    _card = nullptr;
    _portrait_of.clear();
    show();
    _refresh_texts();
    if (!npc.empty()) {
        _hotbar_running = false;
        // An empty list goes to the watched hotbar for an NPC, since on_hotbar() accepts slots for
        // players only.
        if (_scene) _scene->show_watched_hotbar(Value::array());
        _command("list_npcs");
    } else {
        // The first request goes out at once; _process() repeats it after each refresh interval,
        // counted from zero here.
        _command("spectate_hotbar", {{"player_id", player_id}});
        _hotbar_running = true;
        _hotbar_elapsed = 0.0;
        _command("list_online");
    }
    // On a switch the own character is already blocked and hidden, so this is done only when
    // watching begins.
    if (was_active || !_scene) return;
    if (LocalPlayer* own = _scene->own_character()) {
        own->set_input_block(WATCH_BLOCK, true);
        own->hide();
    }
}

// Undoes what _start() and _follow_target() changed. A second end message finds _active false and
// does nothing.
void WatchOverlay::_end(std::string_view reason) {
    if (!_active) return;
    // Read before the fields are cleared, because the message at the end still needs the name.
    const std::string name = _display_name();
    _active = false;
    _target_id = 0;
    _npc_key.clear();
    _target_name.clear();
    _card = nullptr;
    _portrait_of.clear();
    hide();
    _hotbar_running = false;
    if (_scene) {
        _scene->restore_own_hotbar();
        // _streamed is set only once the map has been told to follow a target. If it is empty the
        // map never left the own character and needs no reload.
        if (const LocalPlayer* own = _scene->own_character(); own && _streamed)
            _scene->stream_around(own->position_cell(), own->actor_floor());
        _streamed.reset();
        // The local position is reset, which puts the camera back at its parent's origin.
        if (engine::Node2D* camera = _scene->camera()) camera->set_position({0.0f, 0.0f});
        if (LocalPlayer* own = _scene->own_character()) {
            own->set_input_block(WATCH_BLOCK, false);
            own->show();
            // Brings back the overhead display that _follow_target() hides each frame.
            _scene->set_overhead_visible(own, true);
        }
    }
    // Only a lost target is announced; with other reasons the overlay closes without a message.
    if (reason == TARGET_LOST)
        _tell(Notice::INFO, engine::TextFormat::format(engine::tr("GM_SPECTATE_REASON_TARGET_LOST"), Value::array({name})));
}

void WatchOverlay::on_card(const Value& card) {
    if (!_staff() || !_active || !card.is_object()) return;
    if (!_npc_key.empty()) {
        // Only its entity id is read: the camera finds the NPC by it. NPC cards are not shown.
        if (val::get_bool(card, "npc")) _target_id = val::get_int(card, "id");
        return;
    }
    // Drops NPC cards and cards for another id, such as one still on its way from the former
    // target after a switch.
    if (val::get_bool(card, "npc") || val::get_int(card, "id") != _target_id) return;
    _card = card;
    // An empty name in the card keeps the one that came with the start message.
    if (const std::string name = gm_text::shown(val::get_string(card, "name")); !name.empty()) _target_name = name;
    _refresh_texts();
}

void WatchOverlay::on_hotbar(std::int64_t player_id, const Value& slots) {
    if (!_staff() || !_active || !_npc_key.empty() || player_id != _target_id) return;
    if (_scene) _scene->show_watched_hotbar(slots);
}

void WatchOverlay::on_online_list(const Value& players) {
    if (!_staff()) return;
    _players = rows_of(players);
}

void WatchOverlay::on_npc_list(const Value& npcs) {
    if (!_staff()) return;
    _npcs = rows_of(npcs);
    if (is_watching_npc()) _refresh_texts();  // the subtitle names the NPC's map
}

// Asks the server for the neighbour of the current target in the list last received. Nothing
// changes here: the switch happens when the answer reaches on_watch_state().
void WatchOverlay::step_target(int step) {
    if (!_staff() || !_active) return;
    const auto pick = [step](std::vector<const Value*> candidates, const auto& is_current) -> const Value* {
        if (candidates.empty()) return nullptr;
        const auto n = static_cast<std::int64_t>(candidates.size());
        std::int64_t position = 0;
        for (std::int64_t i = 0; i < n; ++i)
            if (is_current(*candidates[static_cast<std::size_t>(i)])) position = i;
        // Adding n before the second remainder keeps the index positive, as C++ gives -1 % 3 = -1.
        // With three candidates, stepping -1 from 0 gives (-1 + 3) % 3 = 2, the last one.
        const std::int64_t next = ((position + step) % n + n) % n;
        // With a single candidate the step lands on itself, and null keeps a pointless request
        // from being sent.
        return next == position ? nullptr : candidates[static_cast<std::size_t>(next)];
    };
    if (!_npc_key.empty()) {
        std::vector<const Value*> all;
        for (const Value& row : _npcs) all.push_back(&row);
        const Value* next = pick(all, [this](const Value& row) { return val::get_string(row, "key") == _npc_key; });
        if (next) _command("spectate_start", {{"npc", val::get_string(*next, "key")}});
        return;
    }
    // Stays 0 if the target is not in the list or has no channel; then players of all channels are
    // candidates.
    std::int64_t channel = 0;
    for (const Value& row : _players)
        if (val::get_int(row, "id") == _target_id) channel = val::get_int(row, "channel_id");
    std::vector<const Value*> same_channel;
    for (const Value& row : _players)
        if (channel == 0 || val::get_int(row, "channel_id") == channel) same_channel.push_back(&row);
    const Value* next = pick(same_channel, [this](const Value& row) { return val::get_int(row, "id") == _target_id; });
    if (next) _command("spectate_start", {{"player_id", val::get_int(*next, "id")}});
}

// Only sends the request. The overlay stays up until the server's answer leads to _end().
void WatchOverlay::stop() {
    if (_staff() && _active) _command("spectate_stop");
}

void WatchOverlay::_input(engine::InputEvent& event) {
    // Events that something else has already handled are left alone, so one key press does not act
    // twice.
    if (!_active || !_staff() || event.is_handled()) return;
    if (!engine::InputMap::get().event_is_action_pressed(event, "ui_cancel")) return;
    _command("spectate_stop");
    event.set_handled();  // so it closes nothing else
}

void WatchOverlay::_process(double delta) {
    if (!_active) return;
    if (!_staff()) {
        _end("");  // the right was taken away: watching ends here
        return;
    }
    if (_hotbar_running) {
        _hotbar_elapsed += delta;
        if (_hotbar_elapsed >= HOTBAR_REFRESH_SEC) {
            // Subtracting rather than resetting keeps the overshoot, so the pace does not drift:
            // at 2.03 seconds the next count begins at 0.03.
            _hotbar_elapsed -= HOTBAR_REFRESH_SEC;
            _command("spectate_hotbar", {{"player_id", _target_id}});
        }
    }
    // The size is set first because centring uses it. On a canvas 1280 wide a banner of 300 starts
    // at 490; one wider than the canvas is held at 0.
    _banner->set_size(_banner->get_combined_minimum_size());
    const float width = top_hud_layout::canvas_width(this);
    _banner->set_position({std::max(0.0f, (width - _banner->get_size().x) / 2.0f), top_hud_layout::below_utilities(this)});
    _follow_target();
}

void WatchOverlay::_follow_target() {
    if (!_scene) return;
    LocalPlayer* own = _scene->own_character();
    // Repeated every frame while watching, until _end() shows it again.
    if (own) _scene->set_overhead_visible(own, false);
    engine::Node2D* camera = _scene->camera();
    if (!camera) return;
    Entity* target = _scene->character(!_npc_key.empty(), _target_id);
    if (target) {
        camera->set_global_position(target->get_global_position());
        // The map streams around the own character, which stands still: it is told to follow the target.
        const std::pair<engine::Vector2i, int> at{target->position_cell(), target->actor_floor()};
        // An empty _streamed differs from every cell, so the first frame with a target always
        // streams. After that the map is told only when the cell or floor changes, not each frame.
        if (_streamed != at) {
            _streamed = at;
            _scene->stream_around(at.first, at.second);
        }
    } else {
        camera->set_position({0.0f, 0.0f});
    }
    // _card stays null for NPCs, so a portrait is made only for players.
    if (!_card.is_null() && target) _refresh_portrait();
}

}  // namespace game
