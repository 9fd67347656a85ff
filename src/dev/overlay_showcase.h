#pragma once
// What the plates scenario shows of the world overlay that no server message of
// the local world makes: a party member's frame, a landed hit on the own shield
// (its ghost drains at the moment of the picture), casts in the mana row and the
// action row, chat bubbles, texts with reduced motion and a critical starburst.
// It acts on the scenario's characters by their ids.

namespace game {

class GameRoot;

struct OverlayShowcase {
    // The ids the plates scenario gives its characters.
    static constexpr long long PARTY_MEMBER = 102;
    static constexpr long long GUILD_PLAYER = 101;
    static constexpr long long QUIET_PLAYER = 103;
    static constexpr long long TARGET_MONSTER = 1201;

    static void set_scene(GameRoot& root);  // party style, casts, bubbles
    static void land_hit(GameRoot& root);   // the own shield and HP drop with a ghost
    static void still_texts(GameRoot& root);  // texts with reduced motion, a starburst
};

}  // namespace game
