#pragma once
// Root calls of the fight scenarios: the own character walks beside the nearest live
// monster of a kind and attacks it, as a click on the monster would, or only stands there. A call again later
// walks it back beside its prey when the prey wandered off.

#include <string_view>

namespace game {

class GameRoot;

class FightShowcase {
public:
    static void fight_nearest(GameRoot& root, std::string_view kind);
    // Beside it without a blow: the monster picks its own prey, and the companion stays out of it.
    static void stand_beside_nearest(GameRoot& root, std::string_view kind);
    // Whether an item the world laid while it ran (a kill's loot) lies in the scene.
    [[nodiscard]] static bool loot_lies(GameRoot& root);
    // Whether a class skill's area picture (or an area flash) stands in the world past a
    // third of its life, so a capture shows it well under way.
    [[nodiscard]] static bool area_picture_shows(GameRoot& root);
    // A support ring past the middle of its cast, under whoever it blesses; a resurrection's
    // seals the same.
    [[nodiscard]] static bool support_ring_shows(GameRoot& root);
    [[nodiscard]] static bool resurrection_shows(GameRoot& root);
    // Declines a shown trade invite, so the picture under it is seen.
    static void decline_trade_invite(GameRoot& root);
};

}  // namespace game
