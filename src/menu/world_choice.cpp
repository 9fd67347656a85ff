/*
 * Decides which channel addresses may receive the player's token and records the chosen world in
 * Global. with_allowed_channels asks is_channel_allowed about each channel that has an address and
 * copies those that pass; store then writes what it is given. store filters nothing itself, so it
 * has to come after the filter.
 */
#include "src/menu/world_choice.h"

#include <arpa/inet.h>

#include <string>

#include "engine/io/ProjectSettings.h"
#include "engine/net/Uri.h"
#include "src/services/token_address.h"
#include "src/core/global.h"
#include "src/core/log.h"

namespace game {

using engine::Value;

namespace {

// For IPv4 the first octet decides, in host byte order: 0x7F000005 >> 24 is 127, so the whole 127
// block counts.
bool is_loopback_host(const std::string& host) {
    if (host == "localhost" || host == "::1") return true;
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

std::string host_of(std::string_view url) {
    const auto parts = engine::Uri::parse(url);
    return parts ? parts->host : std::string();
}

}  // namespace

bool WorldChoice::is_channel_allowed(std::string_view ws_url, const Value& entry) {
    if (!TokenAddress::is_trusted(ws_url)) return false;
    const auto parts = engine::Uri::parse(ws_url);
    if (!parts || !parts->is_websocket()) return false;
    std::string game_base = engine::val::get_string(entry, "ws_new");
    if (game_base.empty()) game_base = engine::val::get_string(entry, "ws");
    const std::string game_host = host_of(game_base);
    // An entry without a usable address gives an empty game_host; the emptiness check keeps that
    // from matching a channel whose host is empty too.
    if (!game_host.empty() && parts->host == game_host) return true;
    // A set on this machine may run its channels on any loopback address.
    if (is_loopback_host(game_host) && is_loopback_host(parts->host)) return true;
    const Value allowed = engine::ProjectSettings::get().get_setting(std::string(CHANNEL_HOSTS_SETTING), Value::array());
    if (!allowed.is_array()) return false;
    // Names are compared whole, so listing a host does not admit its subdomains.
    for (const Value& host : allowed)
        if (host.is_string() && host.get_ref<const std::string&>() == parts->host) return true;
    return false;
}

Value WorldChoice::with_allowed_channels(const Value& world, const Value& entry) {
    if (!world.is_object()) return Value::object();
    Value out = world;
    const Value& channels = engine::val::get_array(world, "channels");
    if (!world.contains("channels")) return out;
    Value kept = Value::array();
    for (const Value& channel : channels) {
        const std::string url = engine::val::get_string(channel, "ws_url");
        // A channel without ws_url stays in the list, as there is no address to judge.
        if (url.empty() || is_channel_allowed(url, entry)) {
            kept.push_back(channel);
            continue;
        }
        if (Log* log = Log::get()) log->warn("channel_dropped", {{"origin", TokenAddress::origin(url)}});
    }
    out["channels"] = std::move(kept);
    return out;
}

void WorldChoice::store(const Value& world, const Value& worlds) {
    Global* global = Global::get();
    if (!global || !world.is_object() || world.empty()) return;
    global->worlds_data = worlds;
    global->selected_world = world;
    const Value& channels = engine::val::get_array(world, "channels");
    if (!channels.empty()) {
        global->selected_ws_url = engine::val::get_string(channels[0], "ws_url");
        // The first channel is the default choice; its number falls back to 1 when the answer
        // gives none.
        global->selected_channel_id = engine::val::get_int(channels[0], "channel_id", 1);
    }
    if (Log* log = Log::get()) log->info("world_selected", {{"world", engine::val::get_string(world, "world_name")}});
}

}  // namespace game
