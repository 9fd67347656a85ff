/*
 * Finds the dungeon store by its autoload name, for reading only.
 */
#include "src/services/dungeon_flags.h"
#include "src/core/autoload.h"

namespace game {

const DungeonFlags* DungeonFlags::get() { return autoload_as<const DungeonFlags>(NODE_NAME); }

}  // namespace game
