#pragma once
// What the stall and pings scenarios do as a player would, through the tree's input
// path: rest the pointer on the nearest floating ground item (its label shows), and
// hold the ping key, press beside the own character and drag down, so the wheel
// stands open with "assist" chosen.

namespace game {

class GameRoot;

struct PingsShowcase {
    static void point_at_floating_item(GameRoot& root);
    static void open_wheel_on_assist(GameRoot& root);
};

}  // namespace game
