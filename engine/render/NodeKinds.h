#pragma once
// What the draw pass tells apart among nodes (an item, a view, a canvas layer, a canvas tint),
// learnt once per concrete class and kept on each node: a failed cast through a deep class tree
// costs more than the rest of a node's visit, and the walk asks it of every node of every frame.

#include <array>
#include <cstdint>
#include <typeinfo>

namespace engine {

class Node;

class NodeKinds {
public:
    enum : std::uint8_t { ITEM = 1, VIEW = 2, LAYER = 4, TINT = 8 };
    // The kinds `node` is (bits above), kept on the node (Node::kind_tag) once learnt; a class
    // not yet seen is cast once and remembered.
    [[nodiscard]] std::uint8_t of(const Node& node);

private:
    std::uint8_t of_class(const Node& node);
    static std::uint8_t cast(const Node& node);
    struct Slot {
        const std::type_info* type = nullptr;
        std::uint8_t kinds = 0;
    };
    // Far more than the engine's and game's node classes; when it is full, nodes are cast.
    static constexpr std::size_t SLOTS = 512;
    static constexpr std::size_t PROBES = 8;
    std::array<Slot, SLOTS> _slots{};
};

}  // namespace engine
