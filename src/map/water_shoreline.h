#pragma once
// What the map hands to the shoreline effect: a small recording stand-in with
// the effect's own name and calls, keeping every call so the streaming can be
// checked before the effect exists. The effect's own implementation replaces it,
// call for call.

#include "src/map/effect_call_log.h"

namespace engine {
class Node;
}  // namespace engine

namespace game {

class WaterShoreline {
public:
    static void apply(engine::Node* instance);
    [[nodiscard]] static EffectCallLog& log();
};

}  // namespace game
