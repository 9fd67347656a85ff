/*
 * Plans which lights reach which drawn items and groups them into shared light maps. prepare first
 * marks unshaded items, then collects the lights that touch the view as quads, then gives each
 * remaining item the map for its set of lights. apply later looks up that result by list position,
 * so it must follow prepare and use indices from the same list. Each prepare discards the previous
 * plan.
 */
#include "engine/render/LightPass.h"

#include <algorithm>
#include <tuple>

#include "engine/core/SceneTree.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/PointLight2D.h"
#include "engine/render/Viewport.h"

namespace engine {
namespace {

// Kept apart from -1 because apply treats them differently: -1 leaves the item untouched, while
// this value removes the canvas tint.
constexpr int UNSHADED = -2;

BlendMode blend_of(PointLight2D::BlendMode mode) {
    switch (mode) {
        case PointLight2D::BlendMode::ADD: return BlendMode::ADD;
        case PointLight2D::BlendMode::SUB: return BlendMode::SUB;
        case PointLight2D::BlendMode::MIX: return BlendMode::MIX;
    }
    return BlendMode::ADD;
}

}  // namespace

void LightPass::prepare(const Viewport& view, const std::vector<DrawItem>& items) {
    _lights.clear();
    _maps.clear();
    _item_map.assign(items.size(), -1);
    // Done before the early returns below, so unshaded items are marked even when the view has no
    // world or no lights.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Material* m = items[i].material;
        if (m && m->get_light_mode() == LightMode::UNSHADED) _item_map[i] = UNSHADED;
    }

    Node* world = view.get_world_2d() ? view.get_world_2d()->get_root_node() : nullptr;
    SceneTree* tree = world ? world->get_tree() : nullptr;
    if (!tree) return;
    const Rect2 screen = view.get_visible_rect();
    // Lights belong to the view that owns their world (a sub-view's lights stay in it).
    const Viewport* owner = dynamic_cast<const Viewport*>(world);
    if (!owner) owner = Viewport::of_tree(tree);
    for (Node* node : tree->get_nodes_in_group(PointLight2D::GROUP)) {
        auto* light = dynamic_cast<PointLight2D*>(node);
        if (!light || !light->is_enabled() || !light->get_texture() || !light->is_visible_in_tree()) continue;
        if (light->get_viewport() != owner) continue;
        if ((light->get_visibility_layer() & view.get_canvas_cull_mask()) == 0) continue;
        // A light on a canvas layer is placed by its own canvas transform; one in the world is
        // placed by this view's canvas transform, so each view sees it in its own position.
        const CanvasLayer* layer = light->get_canvas_layer_node();
        const Transform2D xform = layer ? light->get_global_transform_with_canvas()
                                        : view.get_canvas_transform() * light->get_global_transform();
        const Rect2 r = light->get_light_rect();
        Light l;
        // The corners are transformed one by one, so a rotated or skewed light keeps its true
        // shape; only the culling uses the upright box around them.
        l.quad.corners[0] = xform.xform(r.position);
        l.quad.corners[1] = xform.xform({r.end().x, r.position.y});
        l.quad.corners[2] = xform.xform(r.end());
        l.quad.corners[3] = xform.xform({r.position.x, r.end().y});
        // Cull by the whole picture, so a light whose centre is off screen still lights the edge.
        Vector2 lo = l.quad.corners[0], hi = l.quad.corners[0];
        for (const Vector2& c : l.quad.corners) {
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
        }
        if (!Rect2{lo, hi - lo}.intersects(screen)) continue;
        const Color c = light->get_color();
        const float e = light->get_energy();
        // Energy scales the colour but not the alpha: 0.8 at energy 2 becomes 1.6 and is not
        // clamped here.
        l.quad.color = {c.r * e, c.g * e, c.b * e, c.a};
        l.quad.blend = blend_of(light->get_blend_mode());
        // A plain pointer without ownership, so the texture must outlive the use of the plan.
        l.quad.texture = light->get_texture().get();
        l.layer = layer ? layer->get_layer() : 0;
        l.z_min = light->get_z_range_min();
        l.z_max = light->get_z_range_max();
        l.item_cull_mask = light->get_item_cull_mask();
        _lights.push_back(l);
        // Lights are taken in group order, so at the limit it is the later ones that are dropped.
        if (_lights.size() >= MAX_LIGHTS) break;
    }
    if (_lights.empty()) return;  // unshaded items still skip the tint

    // Items of one canvas, z index and light mask share their set of lights: look each up once.
    std::map<std::tuple<int, int, std::uint32_t>, int> by_layer_z;
    std::map<std::vector<int>, int> by_set;
    std::vector<int> set;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (_item_map[i] == UNSHADED) continue;
        const DrawItem& d = items[i];
        const std::tuple<int, int, std::uint32_t> key{d.layer, d.z, d.light_mask};
        auto found = by_layer_z.find(key);
        if (found != by_layer_z.end()) {
            _item_map[i] = found->second;
            continue;
        }
        set.clear();
        // Indices are added in ascending order, so equal sets compare equal as vectors and find
        // the same map in by_set.
        for (std::size_t l = 0; l < _lights.size(); ++l)
            if (_lights[l].layer == d.layer && d.z >= _lights[l].z_min && d.z <= _lights[l].z_max &&
                (_lights[l].item_cull_mask & d.light_mask) != 0)
                set.push_back(static_cast<int>(l));
        // Stays -1 when no light reaches the item or when a new set is needed after the map limit;
        // sets already planned are still found.
        int map = -1;
        if (!set.empty()) {
            auto it = by_set.find(set);
            if (it != by_set.end()) {
                map = it->second;
            } else if (static_cast<int>(_maps.size()) < MAX_LIGHT_MAPS) {
                map = static_cast<int>(_maps.size());
                LightMapPlan plan;
                // The tint comes from the first item that needs this set. Every light in a set is
                // on that item's layer, so sets from different layers are never merged.
                plan.base = d.canvas_modulate;
                for (int l : set) plan.quads.push_back(_lights[static_cast<std::size_t>(l)].quad);
                _maps.push_back(std::move(plan));
                by_set.emplace(set, map);
            }
        }
        // A result of -1 is remembered too, which spares later items with the same key the scan
        // over all lights.
        by_layer_z.emplace(key, map);
        _item_map[i] = map;
    }
}

std::size_t LightPass::draw_calls() const {
    std::size_t calls = 0;
    // Only neighbours are compared, and each map starts a new run: lights with pictures A, A, B, A
    // and one blend mode take 3 draws.
    for (const LightMapPlan& plan : _maps)
        for (std::size_t q = 0; q < plan.quads.size(); ++q)
            if (q == 0 || plan.quads[q].texture != plan.quads[q - 1].texture || plan.quads[q].blend != plan.quads[q - 1].blend)
                ++calls;
    return calls;
}

void LightPass::apply(DrawItem& item, std::size_t index) const {
    if (index >= _item_map.size()) return;
    const int map = _item_map[index];
    if (map == -1) return;  // no lights: drawn with the canvas tint as before
    // Reached by lit and unshaded items alike: the item's own colour replaces the tinted one,
    // since a light map already starts from the tint and unshaded items must not have it.
    item.modulate = item.own_modulate;
    item.light_map = map >= 0 ? map : -1;
}

}  // namespace engine
