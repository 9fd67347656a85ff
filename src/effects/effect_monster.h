#pragma once
// What the death dissolve reads of a monster beyond its picture: its server id
// (0 until the monster is set up). Monsters implement it; effects never include them.

#include <cstdint>

namespace game {

class EffectMonster {
public:
    [[nodiscard]] virtual std::int64_t effect_monster_id() const = 0;

protected:
    ~EffectMonster() = default;
};

}  // namespace game
