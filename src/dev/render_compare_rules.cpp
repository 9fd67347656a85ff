/*
 * Looks up how a palette kind behaves and formats cells as text.
 */
#include "src/dev/render_compare_rules.h"

namespace game::render_compare {

ObjectProps RenderCompareRules::props_of_kind(int kind) {
    // An unknown kind gets the defaults: upright, not solid, not fading, no swap, no fire.
    if (kind < 0 || kind >= static_cast<int>(OBJECTS.size())) return {};
    const ObjectKind& row = OBJECTS[static_cast<std::size_t>(kind)];
    return {row.stance, row.solid, row.fade, row.swap, row.fire};
}

std::string RenderCompareRules::cell_text(engine::Vector2i cell) {
    return "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")";
}

}  // namespace game::render_compare
