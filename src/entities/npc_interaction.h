#pragma once
// Whether the own character may talk to an NPC: both still in the world, on one
// floor, and at most RANGE cells apart on each axis, measured from the cell the
// server last confirmed for the character (not where its prediction draws it) to
// the NPC's cell, or the newest cell it is queued to walk to.

#include <cstdint>

namespace game {

class LocalPlayer;
class NPCEntity;

class NpcInteraction {
public:
    static constexpr int RANGE = 3;

    [[nodiscard]] static bool is_in_range(const NPCEntity* npc, const LocalPlayer* player);
};

}  // namespace game
