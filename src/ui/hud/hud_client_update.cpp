// The HUD's side of an announced client update: the notice and the background staging.

#include "src/core/global.h"
#include "src/services/client_update.h"
#include "src/services/web_socket_service_new.h"
#include "src/ui/hud/hud.h"
#include "src/ui/overlays/client_update_notice.h"

namespace game {

// The notice is added before the signal is connected and the last announcement replayed, because
// the handler finds it by node name.
void HUD::_wire_client_update() {
    _add_overlay(std::make_unique<ClientUpdateNotice>());
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    if (!ws) return;
    ws->client_update_available.connect(this, &HUD::_on_client_update_available);
    // An announcement may have arrived before this HUD existed, so the stored one is passed
    // through the same handler.
    const Value& last = ws->last_client_update;
    if (last.is_object() && !last.empty())
        _on_client_update_available(engine::val::get_string(last, "version"),
                                    engine::val::get_int(last, "disconnect_in_seconds"));
}

void HUD::_on_client_update_available(const std::string& version, std::int64_t seconds) {
    if (version.empty()) return;
    if (auto* notice = get_node_as<ClientUpdateNotice>(ClientUpdateNotice::NODE_NAME)) notice->open(version, seconds);
    const Global* global = Global::get();
    // Only a stored true starts the download; a missing or non-boolean setting leaves it off,
    // while the notice still opens.
    if (global && global->setting("general", "auto_download_updates") == Value(true))
        if (ClientUpdate* stage = ClientUpdate::get()) stage->start_background_download(version);
}

}  // namespace game
