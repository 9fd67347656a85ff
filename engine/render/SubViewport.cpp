/*
 * Decides from the update mode whether a view is drawn this frame; a ONCE view keeps answering yes
 * until _mark_drawn switches it off.
 */
#include "engine/render/SubViewport.h"

#include "engine/render/CanvasItem.h"

namespace engine {

bool SubViewport::wants_redraw() const {
    switch (_update_mode) {
        case UpdateMode::DISABLED: return false;
        case UpdateMode::ONCE:
        case UpdateMode::ALWAYS: return true;
        case UpdateMode::WHEN_VISIBLE:
        case UpdateMode::WHEN_PARENT_VISIBLE: {
            // Shown through a texture somewhere: approximated by the parent's visibility.
            auto* parent = dynamic_cast<CanvasItem*>(get_parent());
            // With no parent, or one that is not a CanvasItem, there is no visibility to ask
            // about, so the view draws.
            return !parent || parent->is_visible_in_tree();
        }
    }
    return false;
}

void SubViewport::_mark_drawn() {
    if (_update_mode == UpdateMode::ONCE) _update_mode = UpdateMode::DISABLED;
}

}  // namespace engine
