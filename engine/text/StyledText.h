#pragma once
#include <memory>
#include <vector>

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
    bool operator==(const TextStyle&) const = default;
};

// One painted layer of a styled run: the run (its outline width set), where it goes from the
// run's origin, and its colour.
struct TextLayer {
    TextRun run;
    Vector2 offset;
    Color color;
};

// The layers of `run` in `style`, painted in order: shadow, outline, fill (each left out when it
// would not show).
[[nodiscard]] std::vector<TextLayer> styled_layers(TextRun run, const TextStyle& style);

// How a run of several layers goes out: as one picture of them all (StyledRunFont.h), so a letter
// costs one quad rather than one per layer, or as its layers' own quads. Text that keeps bringing
// new runs (a scrolling log) draws layers: a new picture each frame, written into a page that
// queued frames still read, made such a frame wait for the rasteriser. A short text that seldom
// changes and is drawn many times over (a name over every character) may go out as one picture
// even in one layer, so it costs one quad rather than one per letter.
enum class StyledRuns { AS_ONE_PICTURE, AS_LAYERS, AS_ONE_PICTURE_EVEN_PLAIN };

// Records a run on `item` as its layers, or a run of several layers in a shaped font as one
// picture of them (see StyledRuns).
void draw_styled_text(CanvasItem& item, const std::shared_ptr<Font>& font, Vector2 position, TextRun run,
                      const TextStyle& style, StyledRuns runs = StyledRuns::AS_ONE_PICTURE);

}  // namespace engine
