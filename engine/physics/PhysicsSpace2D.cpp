/*
 * Keeps the collision objects of one tree in a flat list and finds those under a point, for world
 * queries and for mouse events. Both searches scan the whole list and then sort the hits with
 * drawn_above, so the list's own order means nothing. That lets remove fill a gap with the last
 * element, while _index holds the slot of each object. The list holds bare pointers, so an object
 * must be removed before it is destroyed.
 */
#include "engine/physics/PhysicsSpace2D.h"

#include <algorithm>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/input/InputEventMouseButton.h"
#include "engine/input/InputEventMouseMotion.h"
#include "engine/physics/CollisionObject2D.h"
#include "engine/render/CanvasLayer.h"

namespace engine {

PhysicsSpace2D* PhysicsSpace2D::of_tree(SceneTree* tree) {
    if (!tree) return nullptr;
    // A tree with no space, or with one of another type, gets a new space from here.
    if (auto* space = dynamic_cast<PhysicsSpace2D*>(tree->get_physics_space())) return space;
    auto owned = std::make_unique<PhysicsSpace2D>();
    PhysicsSpace2D* space = owned.get();
    tree->set_physics_space(std::move(owned));
    // The hook holds a bare pointer, so it is valid only while the tree keeps this space.
    tree->set_pick_input_hook([space](InputEvent& event) { space->pick(event); });
    return space;
}

void PhysicsSpace2D::add(CollisionObject2D* object) {
    if (!object || _index.contains(object)) return;
    _index[object] = _objects.size();
    _objects.push_back(object);
}

void PhysicsSpace2D::remove(CollisionObject2D* object) {
    auto it = _index.find(object);
    if (it == _index.end()) return;
    const std::size_t at = it->second;
    _index.erase(it);
    // With A, B, C in the list, removing A puts C in slot 0 and then drops the last slot. The last
    // element skips this step, as it would write the object just erased back into _index.
    if (at + 1 != _objects.size()) {
        _objects[at] = _objects.back();
        _index[_objects[at]] = at;
    }
    _objects.pop_back();
}

bool PhysicsSpace2D::drawn_above(const CollisionObject2D* a, const CollisionObject2D* b) {
    const CanvasLayer* la = a->get_canvas_layer_node();
    const CanvasLayer* lb = b->get_canvas_layer_node();
    const int layer_a = la ? la->get_layer() : 0;
    const int layer_b = lb ? lb->get_layer() : 0;
    if (layer_a != layer_b) return layer_a > layer_b;
    const int za = a->get_effective_z_index();
    const int zb = b->get_effective_z_index();
    if (za != zb) return za > zb;
    return b->is_before(a);
}

std::vector<CollisionObject2D*> PhysicsSpace2D::intersect_point(Vector2 point, int max_results, bool collide_with_bodies,
                                                                bool collide_with_areas) const {
    std::vector<CollisionObject2D*> hits;
    if (max_results <= 0) return hits;
    // Siblings share their parent's transform: the point is taken into each parent's space once.
    std::unordered_map<const CanvasItem*, Vector2> in_parent;
    for (CollisionObject2D* object : _objects) {
        const bool wanted = object->kind() == CollisionObject2D::Kind::AREA ? collide_with_areas : collide_with_bodies;
        if (!wanted) continue;
        const CanvasItem* parent = object->get_parent_item();
        auto [it, fresh] = in_parent.try_emplace(parent, point);
        // The inverse is worked out only when a parent is first met; objects without a parent
        // share the null key and keep the world point.
        if (fresh && parent) it->second = parent->get_global_transform_inverse().xform(point);
        if (object->shape_at_in_parent(it->second) >= 0) hits.push_back(object);
    }
    std::sort(hits.begin(), hits.end(), &drawn_above);
    // Cutting after the sort keeps the topmost: with 40 hits and a limit of 32, the 8 lowest go.
    if (hits.size() > static_cast<std::size_t>(max_results)) hits.resize(static_cast<std::size_t>(max_results));
    return hits;
}

void PhysicsSpace2D::pick(InputEvent& event) {
    Vector2 screen;
    if (const auto* button = dynamic_cast<const InputEventMouseButton*>(&event)) screen = button->position;
    else if (const auto* motion = dynamic_cast<const InputEventMouseMotion*>(&event)) screen = motion->position;
    else return;
    struct Hit {
        CollisionObject2D* object;
        int shape;
    };
    std::vector<Hit> hits;
    for (CollisionObject2D* object : _objects) {
        if (!object->input_pickable || !object->is_visible_in_tree() || !object->can_process()) continue;
        // Canvases can differ between objects, so the screen point is taken back through each
        // object's own canvas.
        const Vector2 world = object->get_canvas_transform().affine_inverse().xform(screen);
        if (const int shape = object->shape_at(world); shape >= 0) hits.push_back({object, shape});
    }
    if (hits.empty()) return;
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return drawn_above(a.object, b.object); });
    // A receiver may free others: hold them by reference.
    std::vector<ObjectRef<CollisionObject2D>> refs;
    refs.reserve(hits.size());
    for (const Hit& hit : hits) refs.emplace_back(hit.object);
    for (std::size_t i = 0; i < refs.size() && !event.is_handled(); ++i) {
        CollisionObject2D* object = refs[i].get();
        // An earlier receiver may also have taken this object out of the tree.
        if (!object || !object->is_inside_tree()) continue;
        object->_input_event(event, hits[i].shape);
        object->input_event.emit(&event, hits[i].shape);
    }
}

}  // namespace engine
