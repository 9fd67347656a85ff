/*
 * Answers which kinds a node is from the tag on the node, then from a table keyed by class, and
 * only then by casting. The result is written back to the node, so later calls can stop at the
 * tag.
 */
#include "engine/render/NodeKinds.h"

#include <cstddef>
#include <functional>

#include "engine/core/Node.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/Viewport.h"

namespace engine {

std::uint8_t NodeKinds::cast(const Node& node) {
    std::uint8_t kinds = 0;
    // The tests are independent because bits combine: a canvas tint is an item too and gets 1 + 8
    // = 9.
    if (dynamic_cast<const CanvasItem*>(&node)) kinds |= ITEM;
    if (dynamic_cast<const Viewport*>(&node)) kinds |= VIEW;
    if (dynamic_cast<const CanvasLayer*>(&node)) kinds |= LAYER;
    if (dynamic_cast<const CanvasModulate*>(&node)) kinds |= TINT;
    return kinds;
}

std::uint8_t NodeKinds::of(const Node& node) {
    if (const std::uint8_t kept = node.kind_tag(); kept != Node::NO_KIND_TAG) return kept;
    const std::uint8_t kinds = of_class(node);
    node.set_kind_tag(kinds);
    return kinds;
}

std::uint8_t NodeKinds::of_class(const Node& node) {
    const std::type_info* type = &typeid(node);
    const std::size_t start = std::hash<const void*>{}(type) >> 4;
    for (std::size_t probe = 0; probe < PROBES; ++probe) {
        Slot& slot = _slots[(start + probe) % SLOTS];
        if (slot.type == type) return slot.kinds;
        // Slots are never freed, so an empty one proves the class is not stored further along.
        if (!slot.type) {
            slot.type = type;
            slot.kinds = cast(node);
            return slot.kinds;
        }
    }
    return cast(node);
}

}  // namespace engine
