#pragma once
// Where a dungeon view stands its player: the accepted cell within 12 cells of the focus
// (a square, rows top to bottom, each left to right) nearest the focus by squared distance;
// the first in scan order wins a tie. The caller's test says what a cell needs (no collision,
// a built Ground tile, a ceiling the game's culling removes).

#include <functional>
#include <optional>

#include "engine/core/Vector2i.h"
#include "src/dev/review/design_views.h"

namespace game {

class DungeonStanding {
public:
    [[nodiscard]] static std::optional<engine::Vector2i> find(engine::Vector2i focus,
                                                              const std::function<bool(engine::Vector2i)>& accept);
};

}  // namespace game
