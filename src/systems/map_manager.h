#pragma once
// Follows the local character on the map. For now: when its cell changes, the map's
// window of chunks and its floor occlusion move with it, and the map-object layer
// learns which character's covering objects to fade.

#include <string>

#include "engine/core/Node.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Vector2i.h"

namespace game {

class GameMap;

class MapManager : public engine::Node {
public:
    static constexpr std::string_view NODE_NAME = "MapManager";

    MapManager();

    void set_map(GameMap* map);
    [[nodiscard]] GameMap* map() const;

    // The local character stands on (or steps to) this cell of this floor now.
    void on_local_player_position_changed(engine::Vector2i cell, int floor_z);

private:
    engine::ObjectRef<engine::Node> _map;
};

}  // namespace game
