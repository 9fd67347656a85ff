#pragma once
// The collision objects of one scene tree: point queries in world coordinates and
// the last stage of the tree's input, which hands mouse events that nobody handled
// to the pickable objects under the pointer, seen through their canvas (the camera),
// topmost first, until one marks the event handled.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Vector2.h"

namespace engine {

class CollisionObject2D;
class InputEvent;
class SceneTree;

class PhysicsSpace2D : public Object {
public:
    // The tree's space, made (and its pick stage installed) on first use; null without a tree.
    [[nodiscard]] static PhysicsSpace2D* of_tree(SceneTree* tree);

    void add(CollisionObject2D* object);
    void remove(CollisionObject2D* object);
    [[nodiscard]] std::size_t object_count() const { return _objects.size(); }

    // Objects whose shapes hold the world point, topmost first, at most `max_results`.
    [[nodiscard]] std::vector<CollisionObject2D*> intersect_point(Vector2 point, int max_results = 32,
                                                                  bool collide_with_bodies = true,
                                                                  bool collide_with_areas = false) const;

    // The pick stage: mouse buttons and motion only, pickable and visible objects only.
    void pick(InputEvent& event);

    // Draw order, topmost first: canvas layer, then z index, then later in the tree.
    [[nodiscard]] static bool drawn_above(const CollisionObject2D* a, const CollisionObject2D* b);

private:
    std::vector<CollisionObject2D*> _objects;
    std::unordered_map<const CollisionObject2D*, std::size_t> _index;
};

}  // namespace engine
