/*
 * Walks a scene tree from a given root, parent before children, and passes one on/off flag to the
 * lights and modulation nodes, told apart by dynamic_cast; the flag itself can be read from the
 * graphics settings.
 */
#include "src/map/scene_lights.h"

#include "engine/render/CanvasModulate.h"
#include "engine/render/PointLight2D.h"
#include "src/core/global.h"
#include "src/map/tile_light.h"

namespace game::scene_lights {

void apply_to(engine::Node* node, bool enabled) {
    // A world light also follows the hour: switched on, it still waits for the dark.
    if (auto* tile_light = dynamic_cast<TileLight*>(node))
        tile_light->set_lights_switch(enabled);
    else if (auto* light = dynamic_cast<engine::PointLight2D*>(node))
        light->set_enabled(enabled);
    if (auto* modulate = dynamic_cast<engine::CanvasModulate*>(node)) modulate->set_visible(enabled);
}

bool is_switched(const engine::Node* node) {
    return dynamic_cast<const engine::PointLight2D*>(node) || dynamic_cast<const engine::CanvasModulate*>(node);
}

void apply(engine::Node* root, bool enabled) {
    if (!root) return;
    apply_to(root, enabled);
    for (const auto& child : root->children()) apply(child.get(), enabled);
}

bool stored_enabled() {
    const Global* global = Global::get();
    if (!global) return true;
    const engine::Value value = global->graphics_setting("lights_enabled");
    // A value of any other type, such as the number 0, counts as on; only a stored boolean false
    // gives off.
    return !value.is_boolean() || value.get<bool>();
}

}  // namespace game::scene_lights
