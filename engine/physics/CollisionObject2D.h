#pragma once
// Base of the world's pick bodies and areas: its shapes are its CollisionShape2D
// children; while `input_pickable`, mouse events that nothing else handled reach
// it when the pointer lies in one of its shapes (`input_event`, topmost first).

#include <cstdint>
#include <string>

#include "engine/core/Signal.h"
#include "engine/render/Node2D.h"

namespace engine {

class InputEvent;

class CollisionObject2D : public Node2D {
public:
    enum class Kind { BODY, AREA };

    CollisionObject2D(Kind kind, std::string name);
    ~CollisionObject2D() override;

    [[nodiscard]] Kind kind() const { return _kind; }
    void set_pickable(bool pickable) { input_pickable = pickable; }
    [[nodiscard]] bool is_pickable() const { return input_pickable; }

    // The index among its shape children of the first one holding the global point; -1 for none.
    [[nodiscard]] int shape_at(Vector2 global_point) const;
    // The same for a point already in this object's parent's space.
    [[nodiscard]] int shape_at_in_parent(Vector2 parent_point) const;

    // Called, then `input_event` emitted, for each pointer event picked on it.
    virtual void _input_event(InputEvent& /*event*/, int /*shape_idx*/) {}
    Signal<InputEvent*, int> input_event;  // (event, shape index)

    bool input_pickable = false;
    std::uint32_t collision_layer = 1;

    void _enter_tree() override;
    void _exit_tree() override;

private:
    Kind _kind;
    bool _registered = false;
};

}  // namespace engine
