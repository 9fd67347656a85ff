/*
 * Tints the whole canvas dark blue, then checks the tile-light group every frame and hangs one
 * drawn point light under each TileLight that lacks it. The values are copied when that child is
 * made, so later changes to the tile light do not reach it.
 */
#include "src/map/stand_in_night.h"

#include <algorithm>

#include "engine/core/Color.h"
#include "engine/core/SceneTree.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/PointLight2D.h"
#include "engine/render/Texture.h"
#include "src/map/tile_light.h"

namespace game {

using engine::Color;

StandInNight::StandInNight() : engine::Node2D("StandInNight") {
    const engine::PointLight2D::GradientStop stops[] = {{0, 1}, {0.3f, 0.6f}, {0.6f, 0.2f}, {0.85f, 0.05f}, {1, 0}};
    _radial = engine::Texture::create(engine::PointLight2D::make_radial_image(256, stops));
    add_new<engine::CanvasModulate>("Night")->set_color({0.16f, 0.17f, 0.3f, 1.0f});
    set_process(true);
}

void StandInNight::_process(double /*delta*/) {
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    for (engine::Node* node : tree->get_nodes_in_group(TileLight::GROUP)) {
        auto* light = dynamic_cast<TileLight*>(node);
        // The child's name is the marker that keeps the per-frame pass from adding a second light.
        if (!light || light->find_child("Drawn", false)) continue;
        auto* drawn = light->add_new<engine::PointLight2D>("Drawn");
        drawn->set_texture(_radial);
        // The radial picture is 256 wide where the tile lights count 128.
        drawn->set_texture_scale(static_cast<float>(light->light_scale() * 0.5 * 1.6));
        // Halfway to white: pure red becomes (1, 0.5, 0.5).
        drawn->set_color(Color{1, 1, 1, 1}.lerp(light->color(), 0.5f));
        drawn->set_energy(static_cast<float>(std::min(1.0, light->energy())));
        drawn->set_blend_mode(engine::PointLight2D::BlendMode::MIX);
        // Sharing the range keeps the drawn light on the same floor.
        drawn->set_z_range_min(light->range_z_min());
        drawn->set_z_range_max(light->range_z_max());
    }
}

}  // namespace game
