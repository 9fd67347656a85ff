#pragma once
// A child made late (a part first shown long after its siblings) goes where it would stand had it
// been made with them: just after the last sibling that comes before it in paint order.

#include <algorithm>

#include "engine/core/Node.h"

namespace game {

// Moves `child` of `parent` to just after the last other child for which `before(sibling)` holds;
// first of all when none does.
template <typename Before>
void place_after_last(engine::Node& parent, engine::Node& child, Before before) {
    int place = 0;
    for (const auto& sibling : parent.children())
        if (sibling.get() != &child && before(*sibling)) place = std::max(place, sibling->get_index() + 1);
    if (place > child.get_index()) --place;  // counted with the child itself still before it
    parent.move_child(&child, place);
}

}  // namespace game
