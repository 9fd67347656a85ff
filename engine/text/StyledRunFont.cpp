/*
 * Draws a run with its shadow, outline and fill as a single quad when it can. layout looks up an
 * id for the font, run and style and hands the glyph cache a painter; paint stamps the layers'
 * glyph bitmaps into one picture, or returns an empty one when the run does not qualify. An empty
 * placement sends the run to layered, which emits the base font's quads for each layer. The caches
 * are those of the base font, and measuring is passed on to it.
 */
#include "engine/text/StyledRunFont.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/text/TextCache.h"
#include "engine/text/TextFont.h"

namespace engine {
namespace {

struct Stamp {
    // Borrowed from the baked runs, so it must stay valid until paint has finished blending.
    const GlyphBitmap* bitmap;
    int x, y;  // top-left
    Color color;
};

bool whole(float v) { return std::floor(v) == v; }

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

std::shared_ptr<Font> StyledRunFont::of(const std::shared_ptr<TextFont>& base, const TextStyle& style) {
    BakedRuns& baked = base->cache()->baked;
    const BakedRuns::FontKey key{base->id(), style};
    if (auto kept = baked.font(key)) return kept;
    auto made = std::make_shared<StyledRunFont>(base, style);
    baked.keep_font(key, made);
    return made;
}

StyledRunFont::StyledRunFont(std::shared_ptr<TextFont> base, const TextStyle& style)
    : _base(std::move(base)), _style(style) {}

void StyledRunFont::layout(const TextRun& run, std::vector<GlyphQuad>& out) {
    TextCache& cache = *_base->cache();
    const std::uint32_t id = cache.baked.id_of({_base->id(), run, _style});
    const AtlasGlyph placed = cache.glyphs.picture(id, [&] { return paint(run); });
    if (placed.empty()) {
        layered(run, out);
        return;
    }
    GlyphQuad quad;
    quad.atlas = placed.page;
    // The pixels already carry the layers' colours, so this is not a coverage mask to tint.
    quad.colour_bitmap = true;
    const Vector2 size{static_cast<float>(placed.rect.size.x), static_cast<float>(placed.rect.size.y)};
    // paint stores top as the distance up from the baseline, so negating it restores the y it had:
    // top 9 gives -9.
    quad.rect = Rect2(Vector2{static_cast<float>(placed.left), static_cast<float>(-placed.top)}, size);
    quad.source = Rect2(Vector2{static_cast<float>(placed.rect.position.x), static_cast<float>(placed.rect.position.y)}, size);
    out.push_back(quad);
}

// Each layer's glyphs stamped in the order the layers would be drawn, blended as the renderer
// blends (source alpha over), kept premultiplied and given back in straight colour.
GlyphBitmap StyledRunFont::paint(const TextRun& run) const {
    BakedRuns& baked = _base->cache()->baked;
    baked.begin_painting();
    const int size = clamp_font_size(run.font_size);
    const TextLayout text_layout = _base->lay_out(run);
    std::vector<Stamp> stamps;
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (const TextLayer& layer : styled_layers(run, _style)) {
        // Stamps sit on whole pixels, so a shadow offset of (0.5, 1) ends here and the run is
        // drawn in layers.
        if (!whole(layer.offset.x) || !whole(layer.offset.y)) return {};
        const int dx = static_cast<int>(layer.offset.x), dy = static_cast<int>(layer.offset.y);
        const int outline = clamp_outline_size(layer.run.outline_size);
        bool colour = false;
        for (const LaidOutLine& line : text_layout.lines) {
            TextFont::each_pen(line, [&](const ShapedGlyph& g, float pen_x, float baseline) {
                const GlyphBitmap& b = baked.bitmap(*_base->faces()[g.face_index], size, g.glyph, outline);
                colour = colour || b.is_color();
                // This return leaves only the lambda; a glyph without pixels, such as a space,
                // adds no stamp.
                if (b.empty()) return;
                // each_pen has rounded both pen coordinates, so the casts drop no fraction.
                const int x = static_cast<int>(pen_x) + b.left + dx, y = static_cast<int>(baseline) - b.top + dy;
                stamps.push_back({&b, x, y, layer.color});
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x + b.width), y1 = std::max(y1, y + b.height);
            });
        }
        if (colour) return {};
    }
    // The empty test comes first: without stamps the bounds are still INT_MAX and INT_MIN, and
    // subtracting them would overflow.
    if (stamps.empty() || x1 - x0 > MAX_PICTURE_WIDTH || y1 - y0 > MAX_PICTURE_HEIGHT) return {};

    const int w = x1 - x0, h = y1 - y0;
    std::vector<float> premul(static_cast<std::size_t>(w) * h * 4, 0.0f);
    for (const Stamp& s : stamps) {
        const GlyphBitmap& b = *s.bitmap;
        for (int row = 0; row < b.height; ++row) {
            // Subtracting x0 and y0 turns run coordinates, which may be negative, into picture
            // ones.
            float* px = &premul[(static_cast<std::size_t>(s.y - y0 + row) * w + (s.x - x0)) * 4];
            const std::uint8_t* cov = &b.coverage[static_cast<std::size_t>(row) * b.width];
            for (int col = 0; col < b.width; ++col, px += 4) {
                const float a = s.color.a * (static_cast<float>(cov[col]) / 255.0f);
                if (a <= 0.0f) continue;
                // Source over in premultiplied form: a half-opaque fill over a half-opaque shadow
                // leaves alpha 0.5 + 0.5 * 0.5 = 0.75.
                px[0] = s.color.r * a + px[0] * (1.0f - a);
                px[1] = s.color.g * a + px[1] * (1.0f - a);
                px[2] = s.color.b * a + px[2] * (1.0f - a);
                px[3] = a + px[3] * (1.0f - a);
            }
        }
    }
    GlyphBitmap picture;
    picture.width = w;
    picture.height = h;
    picture.left = x0;
    picture.top = -y0;
    picture.rgba.resize(premul.size());
    for (std::size_t i = 0; i < premul.size(); i += 4) {
        const float a = premul[i + 3];
        // Clear pixels stay white, as the glyph pages' blank is, so filtering never darkens an edge.
        for (int c = 0; c < 3; ++c) picture.rgba[i + c] = a > 0.0f ? byte(premul[i + c] / a) : 255;
        picture.rgba[i + 3] = byte(a);
    }
    return picture;
}

void StyledRunFont::layered(const TextRun& run, std::vector<GlyphQuad>& out) {
    std::vector<GlyphQuad> quads;
    for (const TextLayer& layer : styled_layers(run, _style)) {
        // TextFont::layout appends, so the previous layer's quads must be dropped or they would go
        // out again.
        quads.clear();
        _base->layout(layer.run, quads);
        for (GlyphQuad& q : quads) {
            q.rect.position += layer.offset;
            // Colour bitmaps keep their own colours and take only the layer's alpha.
            q.colour = (q.colour_bitmap ? Color{1, 1, 1, layer.color.a} : layer.color) * q.colour;
            out.push_back(q);
        }
    }
}

// Measured as the plain text: shadow and outline add nothing to the size.
Vector2 StyledRunFont::get_string_size(const TextRun& run) { return _base->get_string_size(run); }
float StyledRunFont::get_ascent(int font_size) { return _base->get_ascent(font_size); }
float StyledRunFont::get_descent(int font_size) { return _base->get_descent(font_size); }
float StyledRunFont::get_height(int font_size) { return _base->get_height(font_size); }

}  // namespace engine
