// What the world overlay's clickable elements lead to. A stall sign of another
// player asks the server for that stall; until the stall window takes the answer,
// its name and the number of its wares are written in the game log. A labelled
// floating item is picked up when the character stands beside it, else the
// character walks to it.

#include <algorithm>
#include <cstdlib>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "src/entities/entity_text.h"
#include "src/entities/local_player.h"
#include "src/game/game_root.h"
#include "src/game/hud_links.h"
#include "src/game/world_ui.h"
#include "src/services/web_socket_service_new.h"

namespace game {

namespace val = engine::val;

void GameRoot::_wire_world_labels() {
    auto* overlay = dynamic_cast<WorldUI*>(get_node("WorldUI"));
    if (!overlay) return;
    overlay->shop_sign_clicked.connect(this, &GameRoot::_on_shop_sign_clicked);
    overlay->floating_item_clicked.connect(this, &GameRoot::_on_floating_item_clicked);
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->shop_view.connect(this, &GameRoot::_on_shop_view);
}

void GameRoot::_on_shop_sign_clicked(std::int64_t owner_id) {
    const LocalPlayer* local = local_player();
    // The own stall is managed in the stall window; a sign of no known owner asks nothing.
    if (owner_id == 0 || (local && local->player_id() == owner_id)) return;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->send_shop_browse(owner_id);
}

void GameRoot::_on_shop_view(const Value& view) {
    auto* hud = dynamic_cast<HudLinks*>(_hud.get());
    if (!hud) return;
    const std::string name = EntityText::plain(val::get_string(view, "name"), WorldUI::MAX_SHOP_NAME_CHARS);
    const std::size_t wares = val::get_array(view, "entries").size();
    hud->add_game_log_line(engine::TextFormat::format(engine::tr("STALL_VIEW_LINE"),
                                                      Value::array({name, static_cast<std::int64_t>(wares)})),
                           "info");
}

void GameRoot::_on_floating_item_clicked(std::int64_t item_id, engine::Vector2i tile, int item_z) {
    // Picked up from beside it; from farther the character walks there first and then picks it up.
    request_item_pickup(item_id, tile, item_z);
}

}  // namespace game
