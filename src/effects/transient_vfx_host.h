#pragma once
// The world's host of short-lived effects (`World/Effects`). Until the effects
// land, it only records what it is asked to do, so the scene's wiring can be seen
// and tested: monster deaths, and the clearing of telegraphs, trails, fields and
// every transient effect on a map change or a lost connection.

#include <string>

#include "engine/render/Node2D.h"
#include "src/game/effect_call_log.h"

namespace game {

class TransientVFXHost : public engine::Node2D {
public:
    static constexpr std::string_view NODE_NAME = "Effects";

    TransientVFXHost() : engine::Node2D(std::string(NODE_NAME)) {}

    // The dissolve of a dying monster's last frame.
    void spawn_monster_death(engine::Node* monster) { calls.add("spawn_monster_death", monster ? monster->get_name() : ""); }
    void clear_aoe_cast_telegraphs() { calls.add("clear_aoe_cast_telegraphs"); }
    void clear_transients() { calls.add("clear_transients"); }
    void clear_healing_fields() { calls.add("clear_healing_fields"); }
    void clear_swift_foot_trails() { calls.add("clear_swift_foot_trails"); }

    EffectCallLog calls;
};

}  // namespace game
