// The tops the sun's march reads: every twin's box on the height picture, spread along
// the sun's rays, sent to the shadow pass as one small picture.
#include <algorithm>
#include <cmath>

#include "engine/render/ShaderMaterial.h"
#include "engine/render/Sprite2D.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "engine/tile/TileMapLayer.h"
#include "engine/tile/TileQuadrant.h"
#include "src/effects/shadow_reach.h"
#include "src/effects/world_lighting.h"

namespace game {

void WorldLighting::_note_twin(engine::Node2D& node, bool terrain, float top, bool anywhere) {
    auto& twins = terrain ? _terrain_twins : _prop_twins;
    const auto [at, made] = twins.insert_or_assign(node.get_instance_id(), Twin{&node, top, anywhere});
    _still_stale = std::max(_still_stale, 1);
    if (!made) return;
    // A twin leaving or entering the tree changes the tops without the view moving.
    node.tree_exiting.connect(this, [this] { _still_stale = std::max(_still_stale, 1); });
    node.tree_entered.connect(this, [this] { _still_stale = std::max(_still_stale, 1); });
    if (!terrain) return;
    // A layer's pieces come and go as it draws, after the tops were drawn for that frame.
    node.child_entered_tree.connect(this, [this](engine::Node*) { _still_stale = std::max(_still_stale, 1); });
    node.child_exiting_tree.connect(this, [this](engine::Node*) { _still_stale = std::max(_still_stale, 1); });
    // Changed cells reshape the pieces it keeps at its next draw: this frame's tops and the next.
    if (auto* layer = dynamic_cast<engine::TileMapLayer*>(&node))
        layer->changed.connect(this, [this] { _still_stale = 2; });
}

bool WorldLighting::_still_reach_holds(const engine::Transform2D& canvas, engine::Vector2i picture) {
    bool holds = _still_stale == 0 && _still_reach && canvas == _still_canvas && picture == _still_picture &&
                 _still_shown.size() == _terrain_twins.size();
    // Raised layers are few; a floor shown or hidden above them shows or hides their twins.
    std::size_t i = 0;
    for (const auto& [id, twin] : _terrain_twins) {
        const engine::Node2D* node = twin.node.get();
        const bool shown = node && node->is_visible_in_tree();
        if (!node || i >= _still_shown.size() || _still_shown[i] != shown) holds = false;
        ++i;
    }
    return holds;
}

void WorldLighting::_build_still_reach(const engine::Transform2D& canvas, engine::Vector2i picture) {
    if (!_still_reach) _still_reach = std::make_unique<ShadowReach>();
    ShadowReach& reach = *_still_reach;
    reach.begin(picture);
    _still_shown.clear();
    // Twins that are out of view still count: too high a top only costs steps.
    for (auto it = _terrain_twins.begin(); it != _terrain_twins.end();) {
        if (!it->second.node.get()) {
            it = _terrain_twins.erase(it);
            continue;
        }
        const Twin& twin = it->second;
        ++it;
        // A raised layer's twin shows and hides with it, under the same parent.
        const bool shown = twin.node->is_visible_in_tree();
        _still_shown.push_back(shown);
        if (!shown) continue;
        if (twin.anywhere) {
            reach.raise_all(twin.top);
            continue;
        }
        // The layer draws through its pieces, each within the bounds it culls by.
        for (const auto& child : twin.node->children())
            if (const auto* piece = dynamic_cast<const engine::TileQuadrant*>(child.get()))
                reach.raise((canvas * piece->get_global_transform()).xform_rect(piece->get_local_bounds()), twin.top);
    }
    for (auto it = _prop_twins.begin(); it != _prop_twins.end();) {
        const auto* twin = dynamic_cast<const engine::Sprite2D*>(it->second.node.get());
        if (!twin) {
            it = _prop_twins.erase(it);
            continue;
        }
        if (twin->is_inside_tree() && twin->get_texture())
            reach.raise((canvas * twin->get_global_transform()).xform_rect(twin->get_rect()), it->second.top);
        ++it;
    }
    _still_canvas = canvas;
    _still_picture = picture;
    _still_stale = std::max(_still_stale - 1, 0);
    ++_still_builds;
}

// A body's pixels rise from its foot (height_proxy.glsl's body rule): down the frame as drawn,
// from 0 at its top to 1 at its bottom, a pixel at v stands max((1 - v) × 64 - 16, 0) / LEAN + 2
// above the floor, so each of BODY_BANDS bands of rows stands no higher than its top row.
// The frame is drawn within its margins, and v runs over what is drawn.
void WorldLighting::_raise_body(ShadowReach& reach, const engine::Transform2D& to_picture,
                                const engine::Sprite2D& silhouette, float floor_height) {
    const engine::Texture2D& frame = *silhouette.get_texture();
    const engine::Rect2 rect = silhouette.get_rect();
    const engine::Rect2 margin = frame.get_margin();
    const engine::Vector2 full = frame.get_size();
    // Turned upside down or cut from a sheet, the rows are not told apart.
    if (silhouette.is_flipped_v() || full.x <= 0.0f || full.y <= 0.0f ||
        !(silhouette.get_source_rect() == engine::Rect2{engine::Vector2{}, full})) {
        reach.raise(to_picture.xform_rect(rect), floor_height + BODY_TOP);
        return;
    }
    const engine::Vector2 scale{rect.size.x / full.x, rect.size.y / full.y};
    const engine::Vector2 drawn_size = frame.get_source_region().size * scale;
    const engine::Vector2 drawn_at = rect.position + margin.position * scale;
    for (int band = 0; band < BODY_BANDS; ++band) {
        const float v0 = static_cast<float>(band) / BODY_BANDS;
        const float v1 = static_cast<float>(band + 1) / BODY_BANDS;
        const engine::Rect2 rows{drawn_at + engine::Vector2{0.0f, drawn_size.y * v0},
                                 engine::Vector2{drawn_size.x, drawn_size.y * (v1 - v0)}};
        const float top = std::max((1.0f - v0) * 64.0f - 16.0f, 0.0f) / LEAN + 2.0f;
        reach.raise(to_picture.xform_rect(rows), floor_height + std::min(top, BODY_TOP));
    }
}

void WorldLighting::_update_reach(const engine::Transform2D& canvas, engine::Vector2i picture, float zoom) {
    if (!_still_reach_holds(canvas, picture)) _build_still_reach(canvas, picture);
    if (!_reach) _reach = std::make_unique<ShadowReach>();
    ShadowReach& reach = *_reach;
    reach = *_still_reach;
    for (const auto& [id, body] : _bodies)
        if (const engine::Sprite2D* silhouette = body.silhouette.get();
            silhouette && silhouette->is_inside_tree() && silhouette->get_texture())
            _raise_body(reach, canvas * silhouette->get_global_transform(), *silhouette,
                        static_cast<float>(body.floor) * STOREY);

    const engine::ShaderValue sent = _shadow_material->get_shader_parameter("sun_vector");
    const engine::Vector2 sun =
        std::holds_alternative<engine::Vector2>(sent) ? std::get<engine::Vector2>(sent) : engine::Vector2{0.0f, 0.22f};
    // The march goes back along (sun + lean) × zoom, a flip of the view included.
    const float length = static_cast<float>(MARCH_STEPS) * MARCH_RISE * zoom;
    // The march starts from the view's pixels only, inside the picture's margin.
    const engine::Vector2 margin{static_cast<float>(MARGIN), static_cast<float>(MARGIN)};
    reach.spread(engine::Vector2{sun.x, sun.y + LEAN} * length, MARCH_STEPS, MARCH_RISE,
                 engine::Rect2{margin, picture.to_float() - margin * 2.0f});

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
