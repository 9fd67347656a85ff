#pragma once
// Small lookups the router's files share: a name in a table of names, and whether an
// entity is still there to be shown on (not freed at the end of this frame).

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "src/entities/entity.h"

namespace game::router_lookups {

template <std::size_t N>
[[nodiscard]] bool in(const std::string_view (&table)[N], std::string_view id) {
    return std::find(std::begin(table), std::end(table), id) != std::end(table);
}

[[nodiscard]] inline bool live(const Entity* node) { return node && !node->is_queued_for_deletion(); }

}  // namespace game::router_lookups
