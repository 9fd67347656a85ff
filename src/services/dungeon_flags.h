#pragma once
// What the session services read of the dungeon store (the autoload "DungeonState",
// which implements it): whether the character is inside a dungeon run.

#include <string_view>

namespace game {

class DungeonFlags {
public:
    static constexpr std::string_view NODE_NAME = "DungeonState";

    // The running tree's dungeon store, or null.
    [[nodiscard]] static const DungeonFlags* get();

    [[nodiscard]] virtual bool in_dungeon_run() const = 0;

protected:
    ~DungeonFlags() = default;
};

}  // namespace game
