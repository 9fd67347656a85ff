#pragma once
// The process-wide services the client starts before its first screen.

namespace engine {
class SceneTree;
}

namespace game {

// Adds every service under the root in its fixed order: the log and the
// settings first (everything else writes through them), then the packaged
// catalogs, the world services, the account and socket services, the stores
// that listen to the sockets, and the notices and sounds last.
void add_autoloads(engine::SceneTree& tree);

}  // namespace game
