#pragma once
// What the session services read of the local character (the first node of the
// group "local_player"): the character's node class derives from this and keeps
// the flags current from the own player's updates.

namespace game {

struct LocalPlayerFlags {
    static constexpr const char* GROUP = "local_player";

    bool is_dead = false;
    bool in_combat = false;
    bool pvp_locked = false;

protected:
    ~LocalPlayerFlags() = default;
};

}  // namespace game
