#pragma once
// The commands a canvas item records in `_draw`, in local coordinates of the
// item. They are plain values so tests can read them back (`std::get_if`) and
// the renderer can turn them into triangles. `CmdSetTransform` changes the
// transform of the commands after it, until the next one.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect2.h"
#include "engine/core/Transform2D.h"
#include "engine/core/Vector2.h"
#include "engine/render/Font.h"

namespace engine {

class Texture2D;
using TextureRef = std::shared_ptr<const Texture2D>;  // also declared in Texture2D.h

// A width of this or less draws a one-pixel hairline.
inline constexpr float HAIRLINE_WIDTH = -1.0f;

struct CmdLine {
    Vector2 from, to;
    Color color;
    float width = HAIRLINE_WIDTH;
    bool antialiased = false;
};
struct CmdPolyline {  // open; close it by repeating the first point
    std::vector<Vector2> points;
    std::vector<Color> colors;  // one colour, or one per point
    float width = HAIRLINE_WIDTH;
    bool antialiased = false;
};
struct CmdMultiline {  // independent segments: points 0-1, 2-3, ...
    std::vector<Vector2> points;
    std::vector<Color> colors;  // one colour, or one per segment
    float width = HAIRLINE_WIDTH;
    bool antialiased = false;
};
struct CmdArc {  // unfilled: a polyline of point_count points from start to end angle
    Vector2 center;
    float radius = 0, start_angle = 0, end_angle = 0;
    int point_count = 0;
    Color color;
    float width = HAIRLINE_WIDTH;
    bool antialiased = false;
};
struct CmdCircle {
    Vector2 center;
    float radius = 0;
    Color color;
    bool filled = true;
    float width = HAIRLINE_WIDTH;  // outline width when not filled
    bool antialiased = false;
};
struct CmdRect {
    Rect2 rect;
    Color color;
    bool filled = true;
    float width = HAIRLINE_WIDTH;  // outline width when not filled
};
struct CmdPolygon {  // filled; convex or concave; degenerate input draws nothing
    std::vector<Vector2> points;
    std::vector<Color> colors;  // one colour, or one per point
    std::vector<Vector2> uvs;   // empty or one per point, 0..1 across the texture
    TextureRef texture;
};
struct CmdTriangles {  // an indexed triangle list
    std::vector<Vector2> points;
    std::vector<int> indices;   // three per triangle; out-of-range triangles are skipped
    std::vector<Color> colors;  // one colour, or one per point
    std::vector<Vector2> uvs;   // empty or one per point, 0..1 in the texture
    TextureRef texture;
};
struct CmdTextureRect {  // the whole texture stretched (or tiled) over rect
    TextureRef texture;
    Rect2 rect;
    bool tile = false;
    Color modulate;
    bool transpose = false;
};
struct CmdTextureRectRegion {  // the pixels src_rect of the texture over rect
    TextureRef texture;
    Rect2 rect;
    Rect2 src_rect;
    Color modulate;
    bool transpose = false;
    bool clip_uv = true;
};
enum class NinePatchAxis { STRETCH, TILE, TILE_FIT };
struct CmdNinePatch {
    TextureRef texture;
    Rect2 rect;
    Rect2 source;  // empty: the whole texture
    float margin_left = 0, margin_top = 0, margin_right = 0, margin_bottom = 0;
    NinePatchAxis axis_h = NinePatchAxis::STRETCH;
    NinePatchAxis axis_v = NinePatchAxis::STRETCH;
    bool draw_center = true;
    Color modulate;
};
struct CmdString {
    std::shared_ptr<Font> font;  // null draws nothing
    Vector2 position;            // baseline of the first line, left of the box
    TextRun run;
    Color modulate;
};
struct CmdSetTransform {
    Transform2D transform;
};

using DrawCommand = std::variant<CmdLine, CmdPolyline, CmdMultiline, CmdArc, CmdCircle, CmdRect, CmdPolygon,
                                 CmdTriangles, CmdTextureRect, CmdTextureRectRegion, CmdNinePatch, CmdString,
                                 CmdSetTransform>;

// "line", "polyline", ... "set_transform": for test messages and debug dumps.
[[nodiscard]] const char* draw_command_name(const DrawCommand& command);

}  // namespace engine
