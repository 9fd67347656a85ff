#pragma once
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/render/Font.h"

namespace engine {

class CanvasItem;

// How a label's text is painted beyond its glyphs: an outline around them and a shadow beneath.
struct TextStyle {
    Color color{1, 1, 1, 1};
    int outline_size = 0;
    Color outline_color{0, 0, 0, 1};
    Color shadow_color{0, 0, 0, 0};  // transparent: no shadow
    Vector2 shadow_offset{1, 1};
    int shadow_outline_size = 0;  // > 0: the shadow is cast by the outlined glyphs
};

// Records a run on `item` as its shadow, then its outline, then its fill (each left out when it would
// not show). All layers share the font's atlas pages, so they batch into the same draw call.
void draw_styled_text(CanvasItem& item, const std::shared_ptr<Font>& font, Vector2 position, TextRun run,
                      const TextStyle& style);

}  // namespace engine
