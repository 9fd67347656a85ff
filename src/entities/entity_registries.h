#pragma once
// The characters in view by server id, kept by the scene's entity manager (which
// is them) and read by the own character to walk around the others, with the map
// they stand on.

#include <cstdint>
#include <unordered_map>

#include "engine/core/ObjectRef.h"

namespace game {

class GameMap;
class Monster;
class NPCEntity;
class RemotePlayer;

struct EntityRegistries {
    template <class T>
    using Registry = std::unordered_map<std::int64_t, engine::ObjectRef<T>>;

    engine::ObjectRef<GameMap> game_map;
    Registry<Monster> monsters;
    Registry<RemotePlayer> other_players;
    Registry<NPCEntity> npcs;
};

}  // namespace game
