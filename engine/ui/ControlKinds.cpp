/*
 * Caches, in a fixed open-addressed table keyed by type_info address, whether each node class is a
 * control.
 */
#include "engine/ui/ControlKinds.h"

#include <functional>

#include "engine/ui/Control.h"

namespace engine {

const Control* ControlKinds::as_control(const Node& node) {
    const std::type_info* type = &typeid(node);
    const std::size_t start = std::hash<const void*>{}(type) >> 4;
    for (std::size_t probe = 0; probe < PROBES; ++probe) {
        Slot& slot = _slots[(start + probe) % SLOTS];
        if (slot.type == type) return slot.control ? static_cast<const Control*>(&node) : nullptr;
        // Slots are never cleared, so the first free one proves the class is not stored further
        // along.
        if (!slot.type) {
            const auto* control = dynamic_cast<const Control*>(&node);
            slot.type = type;
            slot.control = control != nullptr;
            return control;
        }
    }
    // All eight probed slots hold other classes; nothing is evicted, and this class is cast on
    // each call.
    return dynamic_cast<const Control*>(&node);
}

Control* ControlKinds::as_control(Node& node) {
    // The class is the node's own: the answer is as writable as the node.
    return const_cast<Control*>(as_control(static_cast<const Node&>(node)));
}

Control* ControlKinds::as_control(ControlKinds* kinds, Node& node) {
    return kinds ? kinds->as_control(node) : dynamic_cast<Control*>(&node);
}

}  // namespace engine
