#include "src/dev/review/dungeon_standing.h"

#include "src/dev/review/design_views.h"

namespace game {

std::optional<engine::Vector2i> DungeonStanding::find(engine::Vector2i focus,
                                                      const std::function<bool(engine::Vector2i)>& accept) {
    // The square a design view without a named standing cell searches.
    DesignViews::View square;
    square.focus = focus;
    return DesignViews::nearest(focus, DesignViews::standing_candidates(square), accept);
}

}  // namespace game
