#pragma once
// Root calls of the scenario scene that show the world's pointer for a capture: the
// nearest ground item taken up as a drag (its picture under the pointer), the movable
// object beside the character shoved a cell away, and tile
// picks with the pointer resting on a cell: the area, a healing field's cells, and
// one cell out of range.

namespace game {

class GameRoot;

class PointerShowcase {
public:
    static void drag_nearest_item(GameRoot& root);
    static void shove_nearest_object(GameRoot& root);
    static void pick_area(GameRoot& root);
    static void pick_field(GameRoot& root);
    static void pick_single_out_of_range(GameRoot& root);
};

}  // namespace game
