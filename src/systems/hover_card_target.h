#pragma once
// What the pointer hovers that has a card, as the registry hands it to the card layer
// every frame: an NPC, a map object with an action, or nothing (empty key). The key
// changes whenever the card's contents would: another NPC or object, the NPC's talk
// range or its look.

#include <cstdint>
#include <string>

#include "engine/core/ObjectRef.h"

namespace game {

class NPCEntity;

struct HoverCardTarget {
    std::string key;  // "" for nothing
    // The NPC form.
    engine::ObjectRef<NPCEntity> npc;
    bool can_talk = false;
    // The map-object form.
    std::int32_t object_id = 0;
    std::int64_t action_id = 0;

    [[nodiscard]] bool empty() const { return key.empty(); }
    [[nodiscard]] bool is_npc() const { return !key.empty() && object_id == 0; }
};

}  // namespace game
