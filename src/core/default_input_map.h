#pragma once
// The client's own default key bindings: the interface actions of the input
// layer plus every action the player may remap. Installed once as the input
// map's defaults, which every restore puts back.

namespace game {

class DefaultInputMap {
public:
    // Adds the client's actions with their default bindings to the live map
    // and stores the result as the map's defaults.
    static void install();
    // True when the live map already holds the client's actions.
    [[nodiscard]] static bool installed();
};

}  // namespace game
