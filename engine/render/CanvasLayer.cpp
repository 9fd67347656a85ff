/*
 * Stores the layer's visibility and signals only when the value changes.
 */
#include "engine/render/CanvasLayer.h"

namespace engine {

void CanvasLayer::set_visible(bool visible) {
    if (visible == _visible) return;
    _visible = visible;
    visibility_changed.emit();
}

}  // namespace engine
