/*
 * Polls the visible servers over HTTP and keeps the latest outcome for each server id in one map.
 * _ready fills the map with one request node per id, probe starts a request, and its completion
 * reaches _on_completed, which checks the answer and hands it to _store; that emits probed. The
 * getters and next_interval read the map without sending anything. Since probe ignores an id that
 * is not in the map, _ready has to run before any probing takes effect.
 */
#include "src/menu/server_probe.h"

#include <algorithm>

#include "engine/io/Json.h"
#include "engine/net/HttpRequest.h"
#include "src/core/config_service.h"

namespace game {

using engine::Value;

namespace {

// Works on a copy and replaces only a string world_name and an overlong channels array. Anything
// else, even an entry that is not an object, passes through unchanged, which is why world_of
// checks the type again.
Value cleaned_world(const Value& world) {
    Value out = world;
    if (world.is_object() && world.contains("world_name") && world["world_name"].is_string())
        out["world_name"] = ServerProbe::clean_world_name(world["world_name"].get_ref<const std::string&>());
    if (world.is_object() && world.contains("channels") && world["channels"].is_array() &&
        world["channels"].size() > ServerProbe::MAX_CHANNELS) {
        Value channels = Value::array();
        for (std::size_t i = 0; i < ServerProbe::MAX_CHANNELS; ++i) channels.push_back(world["channels"][i]);
        out["channels"] = std::move(channels);
    }
    return out;
}

}  // namespace

ServerProbe::ServerProbe() : engine::Node("ServerProbe") {}

ServerProbe::~ServerProbe() = default;

void ServerProbe::_ready() {
    const ConfigService* config = ConfigService::get();
    if (!config) return;
    for (const Value& entry : config->visible_servers()) {
        const std::string id = engine::val::get_string(entry, "id");
        // The first entry with a given id wins, so a duplicate does not add a second request node
        // under the same name.
        if (id.empty() || _servers.contains(id)) continue;
        Server server;
        server.request = add_new<engine::HttpRequest>("Probe_" + id);
        server.request->set_timeout(REQUEST_TIMEOUT);
        server.request->set_body_size_limit(BODY_LIMIT);
        // id is captured by value because the loop's string is gone when the answer arrives. The
        // result travels on as an int, since the header only forward-declares HttpRequest and
        // cannot name its nested enum.
        server.request->request_completed.connect(
            this, [this, id](engine::HttpRequest::Result result, int status, const std::vector<std::string>&,
                             const std::string& body) { _on_completed(id, static_cast<int>(result), status, body); });
        _servers.emplace(id, std::move(server));
    }
}

void ServerProbe::probe_all() {
    const ConfigService* config = ConfigService::get();
    if (!config) return;
    for (const Value& entry : config->visible_servers()) probe(entry);
}

void ServerProbe::probe(const Value& entry) {
    const std::string id = engine::val::get_string(entry, "id");
    const auto found = _servers.find(id);
    if (found == _servers.end() || found->second.in_flight) return;
    std::string base = engine::val::get_string(entry, "api_new");
    if (base.empty()) base = engine::val::get_string(entry, "api");
    found->second.in_flight = true;
    // "worlds" is appended without a separator, so the configured base has to end in a slash.
    const engine::NetError error =
        found->second.request->request(base + "worlds", {"Content-Type: application/json"});
    if (error != engine::NetError::OK) {
        // Cleared by hand, because a flag left set would make probe skip this server.
        found->second.in_flight = false;
        _store(id, Status::OFFLINE, Value::array());
    }
}

void ServerProbe::_on_completed(const std::string& server_id, int result, int http_status, const std::string& body) {
    const auto found = _servers.find(server_id);
    if (found == _servers.end()) return;
    // Cleared before _store emits probed, so a listener may start the next probe of this server
    // straight away.
    found->second.in_flight = false;
    if (result != static_cast<int>(engine::HttpRequest::Result::SUCCESS) || http_status < 200 || http_status > 299) {
        _store(server_id, Status::OFFLINE, Value::array());
        return;
    }
    const auto parsed = engine::Json::parse(body);
    // An empty worlds array counts as offline too, so a server stored as ONLINE has at least one
    // world.
    if (!parsed || !parsed->is_object() || !parsed->contains("worlds") || !(*parsed)["worlds"].is_array() ||
        (*parsed)["worlds"].empty()) {
        _store(server_id, Status::OFFLINE, Value::array());
        return;
    }
    Value worlds = Value::array();
    for (const Value& world : (*parsed)["worlds"]) worlds.push_back(cleaned_world(world));
    _store(server_id, Status::ONLINE, std::move(worlds));
}

void ServerProbe::_store(const std::string& server_id, Status status, Value worlds) {
    Server& server = _servers[server_id];
    server.status = status;
    server.worlds = std::move(worlds);
    // Emitted last, so a listener that calls status_of or worlds_of already sees the new values.
    probed.emit(server_id, status, server.worlds);
}

// One visible server that is CHECKING or OFFLINE is enough for the short interval. With no visible
// servers the loop finds nothing to wait for and the long one applies.
double ServerProbe::next_interval() const {
    const ConfigService* config = ConfigService::get();
    if (!config) return INTERVAL_WAITING;
    for (const Value& entry : config->visible_servers())
        if (status_of(engine::val::get_string(entry, "id")) != Status::ONLINE) return INTERVAL_WAITING;
    return INTERVAL_ONLINE;
}

// An unknown id reads as CHECKING. A known one keeps its last result while a new probe runs,
// because probe does not reset the status.
ServerProbe::Status ServerProbe::status_of(std::string_view server_id) const {
    const auto found = _servers.find(server_id);
    return found == _servers.end() ? Status::CHECKING : found->second.status;
}

Value ServerProbe::worlds_of(std::string_view server_id) const {
    const auto found = _servers.find(server_id);
    if (found == _servers.end() || found->second.status != Status::ONLINE) return Value::array();
    return found->second.worlds;
}

Value ServerProbe::world_of(std::string_view server_id) const {
    const Value worlds = worlds_of(server_id);
    if (worlds.empty() || !worlds[0].is_object()) return Value::object();
    return worlds[0];
}

bool ServerProbe::is_in_flight(std::string_view server_id) const {
    const auto found = _servers.find(server_id);
    return found != _servers.end() && found->second.in_flight;
}

// Steps through the name one UTF-8 sequence at a time, so the limit counts characters, not bytes:
// 64 four-byte characters give 256 bytes. Dropped characters do not use up the limit.
std::string ServerProbe::clean_world_name(std::string_view name) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < name.size() && chars < WORLD_NAME_MAX_CHARS;) {
        const auto lead = static_cast<unsigned char>(name[i]);
        // The lead byte gives the length: 0xE2 means 3 bytes. A stray continuation byte such as
        // 0x85 gets length 1 and is dropped below.
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        length = std::min(length, name.size() - i);
        const std::string_view one = name.substr(i, length);
        i += length;
        // C0 controls, DEL, and the C1 controls (U+0080..U+009F, "\xC2\x80".."\xC2\x9F").
        if (length == 1 && (lead < 0x20 || lead == 0x7F || lead >= 0x80)) continue;
        if (length == 2 && lead == 0xC2 && static_cast<unsigned char>(one[1]) < 0xA0) continue;
        out.append(one);
        ++chars;
    }
    return out;
}

}  // namespace game
