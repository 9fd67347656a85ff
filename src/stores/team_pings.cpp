/*
 * Incoming pings are checked against the current map and channel, stamped with local times and
 * queued oldest first; outgoing ones pass a context check too and leave through a replaceable send
 * function. Nothing runs per frame: expired markers are dropped when a new ping has passed its
 * first checks or when the markers are read. Changing the context empties the queue, so its
 * markers belong to one map and channel.
 */
#include "src/stores/team_pings.h"
#include "src/core/autoload.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Clock.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/input/Input.h"
#include "engine/input/InputEventKey.h"
#include "engine/input/InputMap.h"
#include "src/services/web_socket_service_new.h"

namespace game {

using engine::Value;
namespace val = engine::val;

TeamPings::TeamPings() : engine::Node("TeamPings") {}

TeamPings* TeamPings::get() { return autoload_as<TeamPings>("TeamPings"); }

void TeamPings::_ready() {
    set_process(false);
    connect_to_socket(WebSocketServiceNew::get());
}

void TeamPings::connect_to_socket(WebSocketServiceNew* socket) {
    if (!socket) return;
    socket->team_ping_received.connect(this, &TeamPings::receive_ping);
    socket->team_ping_rejected.connect(this, [this](const std::string& reason) { ping_rejected.emit(reason); });
    socket->connection_lost.connect(this, &TeamPings::clear);
    // The send function outlives this call, so it holds a reference that it tests at each send; an
    // empty one makes the send return false.
    engine::ObjectRef<WebSocketServiceNew> ws(socket);
    send_team_ping = [ws](const std::string& kind, std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t map) {
        return ws && ws->send_team_ping(kind, x, y, z, map);
    };
}

double TeamPings::now() { return static_cast<double>(engine::Clock::ticks_usec()) / 1e6; }

bool TeamPings::is_kind(std::string_view kind) { return std::find(KINDS.begin(), KINDS.end(), kind) != KINDS.end(); }

// Makes spellings of one number compare equal: "007" gives "7", while "12a", "+5" and a value too
// large for 64 bits give "".
std::string TeamPings::normalize_map_id(std::string_view map_id) {
    if (map_id.empty()) return "";
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(map_id.data(), map_id.data() + map_id.size(), n);
    if (ec != std::errc() || end != map_id.data() + map_id.size()) return "";
    return std::to_string(n);
}

void TeamPings::set_context(std::string_view map_id, std::int64_t channel_id) {
    const std::string map = normalize_map_id(map_id);
    // Repeating the current context must keep its markers, hence the return before clear.
    if (map == _context.map_id && channel_id == _context.channel_id) return;
    clear();
    _context = {map, channel_id};
}

void TeamPings::clear() {
    _markers.clear();
    gesture_active = false;
}

void TeamPings::drop_expired() {
    const double t = now();
    std::erase_if(_markers, [t](const Value& m) { return val::get_float(m, "expires") <= t; });
}

void TeamPings::receive_ping(const Value& data) {
    // to_string never gives "", so no ping is accepted while the context has no map.
    if (std::to_string(val::get_int(data, "map_id", -1)) != _context.map_id) return;
    if (val::get_int(data, "channel_id", 0) != _context.channel_id) return;
    const std::string kind = val::get_string(data, "kind");
    const Value& id = val::get(data, "id");
    const bool no_id = id.is_null() || (id.is_string() && id.get_ref<const std::string&>().empty());
    if (!is_kind(kind) || no_id) return;
    // Runs before the duplicate check, so an expired marker cannot block a ping that reuses its
    // id.
    drop_expired();
    for (const Value& marker : _markers)
        if (val::get(marker, "id") == id) return;
    // Only the difference of the server's stamps counts, so its clock need not agree with the
    // client's: 10000 to 14000 ms gives 4 s, 9000 ms apart is cut to 6 s, and a reversed pair
    // gives 0 and is dropped.
    const double duration = std::clamp(
        static_cast<double>(val::get_int(data, "expires_at_ms") - val::get_int(data, "created_at_ms")) / 1000.0, 0.0,
        LIFETIME);
    if (duration <= 0.0) return;
    Value marker = data;
    const double t = now();
    marker["created"] = t;
    marker["expires"] = t + duration;
    _markers.push_back(std::move(marker));
    while (_markers.size() > MAX_MARKERS) _markers.pop_front();
    ping_added.emit(_markers.back());
}

std::deque<Value> TeamPings::get_active_markers() {
    drop_expired();
    return _markers;
}

// Adds no marker itself; the player's own ping shows up only if it arrives through receive_ping.
bool TeamPings::request_ping(std::string_view kind, const PingTarget& target) {
    if (!is_kind(kind)) return false;
    // A target chosen before a change of map or channel is refused here.
    if (normalize_map_id(target.context.map_id) != _context.map_id || target.context.channel_id != _context.channel_id)
        return false;
    std::int64_t map = 0;
    std::from_chars(_context.map_id.data(), _context.map_id.data() + _context.map_id.size(), map);
    return send_team_ping && send_team_ping(std::string(kind), target.x, target.y, target.z, map);
}

bool TeamPings::is_activation_held() const {
    const engine::Input& input = engine::Input::get();
    const std::uint8_t held = input.get_modifiers();
    for (const engine::InputEvent* event : engine::InputMap::get().action_get_events(ACTION)) {
        const auto* key = dynamic_cast<const engine::InputEventKey*>(event);
        if (!key) continue;
        const bool physical = key->physical_keycode != engine::Key::NONE;
        const engine::Key code = physical ? key->physical_keycode : key->keycode;
        if (physical ? !input.is_physical_key_pressed(code) : !input.is_key_pressed(code)) continue;
        const std::uint8_t own = engine::modifier_of_key(code);
        bool exact = true;
        for (const std::uint8_t modifier : {engine::MOD_ALT, engine::MOD_CTRL, engine::MOD_SHIFT, engine::MOD_META}) {
            // A bound key that is itself a modifier counts as held while it is down, so its own
            // bit is left out. The others must match exactly: a binding of plain G does not fire
            // with Ctrl held.
            if (modifier == own) continue;
            if (((held & modifier) != 0) != ((key->modifiers & modifier) != 0)) exact = false;
        }
        if (exact) return true;
    }
    return false;
}

}  // namespace game
