#pragma once
// The seam between the canvas and the text module.
//
// engine/render never includes engine/text. A canvas item records
// `draw_string` as a `CmdString` holding a `std::shared_ptr<Font>` and the
// run's parameters (`TextRun`); the renderer later asks the font to lay the run
// out as glyph quads and draws them like any textured rectangle, batched by
// atlas texture. engine/text implements `Font` (FreeType + HarfBuzz, glyph
// one atlas shared by every face and size, its pages `engine::Texture`s updated with
// `update_region`, shaped-run caches, fallbacks, wrapping).
//
// Contract for implementations:
// - `layout` appends quads in pen order. Positions are relative to the run's
//   origin: x from the left of the run (the left edge of `width` when a width is
//   given), y from the baseline of the first line (negative is above it).
// - Each quad names the atlas texture its glyph lives in and the glyph's pixel
//   rectangle in that texture. Quads of one atlas should be contiguous so they
//   batch into one draw call. Atlas textures must outlive the quads until the
//   frame is drawn (keep them owned by the font).
// - `colour` of a quad multiplies the run's modulate; a coloured glyph (emoji,
//   icon) uses white. Outline quads (`outline_size` > 0) come before fill quads
//   when a run asks for both.
// - All calls happen on the main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"

namespace engine {

class Texture;

enum class HorizontalAlignment { LEFT, CENTER, RIGHT, FILL };

// Everything that decides where the glyphs of a string go.
struct TextRun {
    std::string text;
    int font_size = 16;
    HorizontalAlignment alignment = HorizontalAlignment::LEFT;
    float width = -1.0f;   // < 0: no box (no wrap, alignment relative to the origin)
    bool multiline = false;  // break at '\n' and wrap at `width`
    int max_lines = -1;    // < 0: unlimited
    int outline_size = 0;  // > 0: draw the glyphs' outline of this width instead of their fill
    bool ellipsis = false;  // with a width: a line too wide (or the last kept by max_lines) ends in "…"
    bool operator==(const TextRun&) const = default;
};

struct GlyphQuad {
    const Texture* atlas = nullptr;  // owned by the font
    Rect2 rect;                      // where to draw, relative to the run's origin
    Rect2 source;                    // pixels of the glyph in the atlas
    Color colour{1, 1, 1, 1};
    bool colour_bitmap = false;  // its own colours: the text colour gives only the opacity
};

class Font {
public:
    virtual ~Font() = default;

    // Appends the quads of `run` to `out`.
    virtual void layout(const TextRun& run, std::vector<GlyphQuad>& out) = 0;
    // Size of the run's box: widest line and total height of its lines.
    [[nodiscard]] virtual Vector2 get_string_size(const TextRun& run) = 0;
    [[nodiscard]] virtual float get_ascent(int font_size) = 0;
    [[nodiscard]] virtual float get_descent(int font_size) = 0;
    [[nodiscard]] virtual float get_height(int font_size) { return get_ascent(font_size) + get_descent(font_size); }
};

}  // namespace engine
