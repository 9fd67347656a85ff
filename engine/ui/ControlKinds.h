#pragma once
// Whether a node is a control, learnt once per concrete class. Theme lookups walk a control's
// ancestors for their themes many times while an interface is laid out, and a failed cast
// through a deep class tree (a layer, a plain node) compares class names all the way up.

#include <array>
#include <cstddef>
#include <typeinfo>

namespace engine {

class Control;
class Node;

class ControlKinds {
public:
    // `node` as a control, or null; a class not yet seen is cast once and remembered.
    [[nodiscard]] const Control* as_control(const Node& node);
    [[nodiscard]] Control* as_control(Node& node);
    // The same through `kinds` when there is one (a control in a tree), else by a cast.
    [[nodiscard]] static Control* as_control(ControlKinds* kinds, Node& node);

private:
    struct Slot {
        const std::type_info* type = nullptr;
        bool control = false;
    };
    // Far more than the engine's and game's node classes; when it is full, nodes are cast.
    static constexpr std::size_t SLOTS = 512;
    static constexpr std::size_t PROBES = 8;
    std::array<Slot, SLOTS> _slots{};
};

}  // namespace engine
