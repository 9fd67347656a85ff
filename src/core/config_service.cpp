/*
 * Holds the server address sets and copies the addresses of the chosen one into the service's
 * public fields. The sets come from one of three places: the web build's own set if there is one,
 * else a list given to use_servers, else the packaged list. Lookups go through find_server, and
 * set_server_type turns the entry it finds into the live URLs. The constructor fills those URLs
 * from the first packaged set, so they are usable before a choice is made; _ready then reads the
 * version and, on the web, switches to the set derived from the page's origin.
 */
#include "src/core/config_service.h"

#include <fstream>
#include <iterator>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/io/ProjectSettings.h"
#include "src/core/web_platform.h"
#include "src/core/log.h"
#include "src/core/store_text.h"

namespace game {

using engine::Value;

namespace {

std::string public_url(std::string_view scheme, std::string_view path) {
    return std::string(scheme) + "://" + std::string(ConfigService::PUBLIC_HOST) + std::string(path);
}

// Order matters: the constructor takes entry 0 as its starting addresses. The first set has no
// "downloads" key, so choosing it leaves downloads_base empty and downloads_url() answers with the
// public address.
Value make_servers() {
    Value vps = {
        {"id", ConfigService::SERVER_VPS},
        {"name_key", "LOGIN_SERVER_PRIMARY"},
        {"dev_only", false},
        {"api", public_url("https", "/api/")},
        {"api_new", public_url("https", "/auth/")},
        {"ws", public_url("wss", "")},
        {"ws_new", public_url("wss", "")},
        {"chat_ws", public_url("wss", "/chat")},
    };
    // The development set is loopback only: it must never reach another machine.
    Value local = {
        {"id", ConfigService::SERVER_LOCALHOST},
        {"name_key", "LOGIN_SERVER_LOCAL"},
        {"dev_only", true},
        {"api", "http://127.0.0.1:8080/api/"},
        {"api_new", "http://127.0.0.1:8391/auth/"},
        {"ws", "ws://127.0.0.1:8081"},
        {"ws_new", "ws://127.0.0.1:8081"},
        {"chat_ws", ConfigService::LOCAL_CHAT_WS},
        {"downloads", "http://127.0.0.1:8391/downloads"},
    };
    return Value::array({std::move(vps), std::move(local)});
}

// substr clamps its length, so a text shorter than the prefix simply compares unequal.
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string replace_scheme(std::string_view address, std::string_view from, std::string_view to) {
    if (!starts_with(address, from)) return std::string(address);
    return std::string(to) + std::string(address.substr(from.size()));
}

}  // namespace

// selected_server stays empty here: these are starting addresses, not a choice.
ConfigService::ConfigService() : engine::Node("ConfigService") {
    const Value& vps = servers()[0];
    api_url = vps["api"];
    api_url_new = vps["api_new"];
    ws_url = vps["ws"];
    ws_url_new = vps["ws_new"];
    chat_ws_url = vps["chat_ws"];
    site_url = public_url("https", "");
}

ConfigService* ConfigService::get() {
    engine::SceneTree* tree = engine::SceneTree::current();
    if (!tree) return nullptr;
    return dynamic_cast<ConfigService*>(tree->get_autoload("ConfigService"));
}

const Value& ConfigService::servers() {
    // Built on the first call and kept until exit, so references to the list and its entries stay
    // valid.
    static const Value list = make_servers();
    return list;
}

std::string ConfigService::update_server_url() { return public_url("https", "/downloads"); }

Value ConfigService::visible_servers() const {
    // The web set is offered alone and is not put through the dev_only filter.
    if (has_web_server()) return Value::array({_web_server});
    const bool dev_visible = dev_servers_visible();
    Value list = Value::array();
    for (const Value& entry : server_list())
        if (dev_visible || !engine::val::get_bool(entry, "dev_only")) list.push_back(entry);
    return list;
}

// An unknown id gives an empty object, which set_server_type tests for. With a web set in force
// only that set's id matches, so "Localhost" finds nothing there.
Value ConfigService::find_server(std::string_view id) const {
    if (has_web_server()) {
        if (engine::val::get_string(_web_server, "id") == id) return _web_server;
        return Value::object();
    }
    for (const Value& entry : server_list())
        if (engine::val::get_string(entry, "id") == id) return entry;
    return Value::object();
}

void ConfigService::set_server_type(std::string_view id) {
    const Value entry = find_server(id);
    // An unknown id changes nothing: the addresses and selected_server keep their last values.
    if (entry.empty()) return;
    using engine::val::get_string;
    api_url = get_string(entry, "api");
    // The fallback is the api_url assigned just above, so a set without "api_new" uses its own
    // "api" and not the previous set's. ws_url_new depends on ws_url in the same way.
    api_url_new = get_string(entry, "api_new", api_url);
    ws_url = get_string(entry, "ws");
    ws_url_new = get_string(entry, "ws_new", ws_url);
    chat_ws_url = get_string(entry, "chat_ws", LOCAL_CHAT_WS);
    // Empty when the set has no such key, which also clears the address left by the set chosen
    // before.
    downloads_base = get_string(entry, "downloads");
    selected_server = std::string(id);
    if (Log* log = Log::get()) log->info("server_selected", {{"server", std::string(id)}});
}

std::string ConfigService::downloads_url() const {
    if (has_web_server()) return engine::val::get_string(_web_server, "downloads", update_server_url());
    return downloads_base.empty() ? update_server_url() : downloads_base;
}

std::string ConfigService::game_http_url(std::string_view ws_base) const {
    return http_url_of(ws_base.empty() ? std::string_view(ws_url_new) : ws_base);
}

std::string ConfigService::http_url_of(std::string_view base) {
    // Only the leading scheme changes; the same letters inside the address stay.
    if (starts_with(base, "wss://")) return replace_scheme(base, "wss://", "https://");
    // An address with neither socket scheme comes back unchanged.
    return replace_scheme(base, "ws://", "http://");
}

Value ConfigService::server_from_origin(std::string_view origin) {
    std::string base(origin);
    if (!base.empty() && base.back() == '/') base.pop_back();
    std::string ws_base = base;
    if (starts_with(base, "https://"))
        ws_base = replace_scheme(base, "https://", "wss://");
    else if (starts_with(base, "http://"))
        ws_base = replace_scheme(base, "http://", "ws://");
    return {
        {"id", SERVER_VPS},
        {"name_key", "LOGIN_SERVER_PRIMARY"},
        {"dev_only", false},
        {"api", base + "/api/"},
        {"api_new", base + "/auth/"},
        {"ws", ws_base},
        {"ws_new", ws_base},
        {"chat_ws", ws_base + "/chat"},
        {"downloads", base + "/downloads"},
    };
}

std::string ConfigService::read_version(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::string(DEFAULT_VERSION);
    // A version is a short line; never read a huge file whole.
    std::string text(256, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer makes read() fail, yet gcount() still tells how much arrived;
    // the resize drops the unused zero bytes.
    text.resize(static_cast<std::size_t>(in.gcount()));
    text = store_text::trimmed(text);
    if (text.empty()) return std::string(DEFAULT_VERSION);
    if (text.front() == 'v') return text;
    // "1.4.2" becomes "v1.4.2". DEFAULT_VERSION is returned above as it stands, without the "v".
    return "v" + text;
}

void ConfigService::use_servers(Value list) {
    // Anything but an array becomes null, which server_list() takes as the packaged list. The live
    // addresses stay as they are until the next set_server_type.
    _servers = list.is_array() ? std::move(list) : Value();
}

void ConfigService::use_web_server(Value entry) {
    // Must be stored before the selection below, because find_server looks the id up in
    // _web_server.
    _web_server = std::move(entry);
    set_server_type(engine::val::get_string(_web_server, "id"));
}

bool ConfigService::dev_servers_visible() const {
    return editor_run || dev_servers_requested || engine::ProjectSettings::get().get_bool("game/dev/show_local_server", false);
}

void ConfigService::_ready() {
    game_version = read_version(engine::Paths::data_root() / "data" / std::string(VERSION_PATH));
    if (WebPlatform::is_web()) use_web_server(server_from_origin(WebPlatform::page_origin()));
}

}  // namespace game
