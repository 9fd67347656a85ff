// The game scene's pickup of a ground item: asked of the server for the cell and
// floor the item was seen on. The server checks reach and room, and answers with
// the item gone from the ground and in the backpack.

#include "src/game/game_root.h"
#include "src/services/web_socket_service_new.h"
#include "src/singletons/log.h"

namespace game {

bool GameRoot::request_item_pickup(std::int64_t item_id, engine::Vector2i cell, int floor_z, const Value& to,
                                   std::int64_t amount) {
    WebSocketServiceNew* ws = WebSocketServiceNew::get();
    if (!ws || item_id == 0) return false;
    if (Log* l = Log::get())
        l->debug("action", "pickup_requested",
                 {{"item_id", item_id}, {"x", cell.x}, {"y", cell.y}, {"z", floor_z}, {"amount", amount}});
    return ws->send_pickup_item(item_id, to, amount);
}

}  // namespace game
