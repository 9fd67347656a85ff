#pragma once
// The world's lighting (`World/Lighting`, group "world_lighting"), made by the
// day and night cycle when it enters the tree. Until the shadows land, only their
// switch is kept.

#include <string>

#include "engine/core/ObjectRef.h"
#include "engine/render/Node2D.h"

namespace game {

class WorldLighting : public engine::Node2D {
public:
    static constexpr std::string_view NODE_NAME = "Lighting";
    static constexpr std::string_view GROUP = "world_lighting";

    WorldLighting() : engine::Node2D(std::string(NODE_NAME)) {}

    void _enter_tree() override {
        engine::Node2D::_enter_tree();
        add_to_group(GROUP);
    }
    void set_shadows_enabled(bool enabled) { shadows_enabled = enabled; }

    bool shadows_enabled = true;
    engine::ObjectRef<engine::Node> cycle;  // the day and night cycle whose samples it follows
};

}  // namespace game
