/*
 * Looks up the drag manager autoload by its node name.
 */
#include "src/entities/drag_state_links.h"
#include "src/core/autoload.h"

namespace game {

const DragStateLinks* DragStateLinks::get() { return autoload_as<const DragStateLinks>(NODE_NAME); }

}  // namespace game
