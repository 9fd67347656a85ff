#pragma once
// What the session services read of the local character (the first node of the
// group "local_player"): the character's own death and combat state, read from
// the character itself so there is no second copy to fall out of step.

namespace game {

class LocalPlayerFlags {
public:
    static constexpr const char* GROUP = "local_player";

    [[nodiscard]] virtual bool character_dead() const = 0;
    [[nodiscard]] virtual bool character_in_combat() const = 0;
    [[nodiscard]] virtual bool character_pvp_locked() const = 0;

protected:
    ~LocalPlayerFlags() = default;
};

}  // namespace game
