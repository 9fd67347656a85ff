// The tops the sun's march reads: every twin's box on the height picture, spread along
// the sun's rays, sent to the shadow pass as one small picture.
#include <cmath>

#include "engine/render/ShaderMaterial.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/Texture.h"
#include "engine/tile/TileQuadrant.h"
#include "src/effects/shadow_reach.h"
#include "src/effects/world_lighting.h"

namespace game {

void WorldLighting::_note_twin(engine::Node2D& node, bool terrain, float top, bool anywhere) {
    (terrain ? _terrain_twins : _prop_twins)[node.get_instance_id()] = Twin{&node, top, anywhere};
}

void WorldLighting::_update_reach(const engine::Transform2D& canvas, engine::Vector2i picture, float zoom) {
    if (!_reach) _reach = std::make_unique<ShadowReach>();
    ShadowReach& reach = *_reach;
    reach.begin(picture);
    // Twins that are hidden or out of view still count: too high a top only costs steps.
    for (auto it = _terrain_twins.begin(); it != _terrain_twins.end();) {
        if (!it->second.node.get()) {
            it = _terrain_twins.erase(it);
            continue;
        }
        const Twin& twin = it->second;
        ++it;
        // A raised layer's twin shows and hides with it, under the same parent.
        if (!twin.node->is_visible_in_tree()) continue;
        if (twin.anywhere) {
            reach.raise_all(twin.top);
            continue;
        }
        // The layer draws through its pieces, each within the bounds it culls by.
        for (const auto& child : twin.node->children())
            if (const auto* piece = dynamic_cast<const engine::TileQuadrant*>(child.get()))
                reach.raise((canvas * piece->get_global_transform()).xform_rect(piece->get_local_bounds()), twin.top);
    }
    const auto raise = [&](const engine::Sprite2D& twin, float top) {
        if (twin.is_inside_tree() && twin.get_texture())
            reach.raise((canvas * twin.get_global_transform()).xform_rect(twin.get_rect()), top);
    };
    for (auto it = _prop_twins.begin(); it != _prop_twins.end();) {
        const auto* twin = dynamic_cast<const engine::Sprite2D*>(it->second.node.get());
        if (!twin) {
            it = _prop_twins.erase(it);
            continue;
        }
        raise(*twin, it->second.top);
        ++it;
    }
    for (const auto& [id, body] : _bodies)
        if (const engine::Sprite2D* silhouette = body.silhouette.get())
            raise(*silhouette, static_cast<float>(body.floor) * STOREY + BODY_TOP);

    const engine::ShaderValue sent = _shadow_material->get_shader_parameter("sun_vector");
    const engine::Vector2 sun = std::holds_alternative<engine::Vector2>(sent) ? std::get<engine::Vector2>(sent)
                                                                            : engine::Vector2{0.0f, 0.22f};
    const float length = static_cast<float>(MARCH_STEPS) * MARCH_RISE * std::abs(zoom);
    reach.spread(engine::Vector2{sun.x, sun.y + LEAN} * length);

    engine::Image image = reach.picture();
    if (!_reach_texture) {
        _reach_texture = engine::Texture::create(std::move(image));
        _shadow_material->set_shader_parameter("reach_tex", engine::TextureRef(_reach_texture));
        // Any true tops give the full march's pixels: new tops alone redraw nothing.
        _shadow_material->set_texture_reach("reach_tex", engine::TextureReach{.unseen = true});
    } else if (_reach_texture->image().get_data() != image.get_data() ||
               _reach_texture->get_sizei() != engine::Vector2i{image.get_width(), image.get_height()}) {
        _reach_texture->update(std::move(image));
    }
    _shadow_material->set_shader_parameter("reach_cells", reach.cells().to_float());
    _shadow_material->set_shader_parameter("reach_known", true);
}

}  // namespace game
