#pragma once
// What the watch overlay works with of the game scene: the own character, the camera,
// the characters the client has by id, their overhead displays and the HUD's hotbar. The
// game's own (WatchGameScene) finds them in the tree; tests give a scene of their own.

#include <cstdint>

#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"

namespace engine {
class Node2D;
}

namespace game {

class Entity;
class LocalPlayer;

class WatchScene {
public:
    virtual ~WatchScene() = default;

    [[nodiscard]] virtual LocalPlayer* own_character() const = 0;
    [[nodiscard]] virtual engine::Node2D* camera() const = 0;
    // The watched one among the other players (or the NPCs, by entity id) the client has; null when absent.
    [[nodiscard]] virtual Entity* character(bool npc, std::int64_t id) const = 0;
    // Hides or shows every overhead element of the character (name plate, bars, badges, bubbles).
    virtual void set_overhead_visible(Entity* entity, bool visible) = 0;
    virtual void show_watched_hotbar(const engine::Value& slots) = 0;
    virtual void restore_own_hotbar() = 0;
    // The map streams its chunks around this cell (the watched one's, then the own again).
    virtual void stream_around(engine::Vector2i /*cell*/, int /*floor*/) {}
};

}  // namespace game
