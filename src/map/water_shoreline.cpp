#include "src/map/water_shoreline.h"

#include "engine/core/Node.h"
#include "src/map/effect_call_log.h"

namespace game {

EffectCallLog& WaterShoreline::log() {
    static EffectCallLog calls;
    return calls;
}

void WaterShoreline::apply(engine::Node* instance) { log().add("apply", instance ? instance->get_name() : ""); }

}  // namespace game
