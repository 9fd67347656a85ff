/*
 * Turns a run into glyph quads by shaping its lines, placing them and finding each glyph in the
 * atlas. Sizes are clamped first, then shape serves lines from the shape cache, lay_out hands that
 * to lay_out_text, and layout walks the lines into quads. Finished quads are kept too, but only as
 * long as the atlas reuses no page. The caches may be shared between fonts, and each font's id
 * keeps its entries apart.
 */
#include "engine/text/TextFont.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <span>
#include <stdexcept>

#include "engine/text/TextShaper.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {
// Atomic, so fonts made on different threads do not get the same id.
std::atomic<std::uint32_t> next_font_id{1};
constexpr char32_t ELLIPSIS = 0x2026;
}  // namespace

TextFont::TextFont(std::vector<std::shared_ptr<const FontFace>> faces, std::shared_ptr<TextCache> cache,
                   std::vector<FontFeature> features)
    : _faces(std::move(faces)),
      _cache(std::move(cache)),
      _features(std::move(features)),
      _id(next_font_id.fetch_add(1)) {
    // has_glyph reads _faces, which the initialisers above have filled by now.
    _ellipsis = has_glyph(ELLIPSIS) ? utf8::encode(ELLIPSIS) : std::string("...");
}

std::shared_ptr<TextFont> TextFont::create(std::vector<std::shared_ptr<const FontFace>> faces,
                                           std::shared_ptr<TextCache> cache, std::vector<FontFeature> features) {
    std::vector<std::shared_ptr<const FontFace>> unique;
    for (auto& face : faces) {
        // Null and repeated faces are dropped while the order stays, as the first face sets the
        // metrics and earlier ones win in face_for.
        if (face && std::find(unique.begin(), unique.end(), face) == unique.end()) unique.push_back(std::move(face));
    }
    if (unique.empty()) throw std::invalid_argument("a font needs at least one face");
    if (!cache) cache = TextCache::create();
    return std::shared_ptr<TextFont>(new TextFont(std::move(unique), std::move(cache), std::move(features)));
}

bool TextFont::has_glyph(char32_t c) const {
    return std::any_of(_faces.begin(), _faces.end(), [&](const auto& f) { return f->has_glyph(c); });
}

std::size_t TextFont::face_for(char32_t c) const {
    for (std::size_t i = 0; i < _faces.size(); ++i) {
        if (_faces[i]->has_glyph(c)) return i;
    }
    return 0;
}

std::shared_ptr<const ShapedRun> TextFont::shape(std::string_view text, int font_size) {
    // Clamping before the lookup lets sizes that clamp alike share one cached run.
    const int size = clamp_font_size(font_size);
    return _cache->shapes.get(_id, size, text, [&] { return shape_text(_faces, _features, text, size); });
}

TextLayout TextFont::lay_out(const TextRun& run) {
    const int size = clamp_font_size(run.font_size);
    auto shaper = [this, size](std::string_view line) { return shape(line, size); };
    // Only the first face's metrics count, so a line with fallback glyphs is no taller.
    return lay_out_text(run, _faces.front()->metrics(size), shaper, _ellipsis);
}

std::string TextFont::fit(std::string_view text, int font_size, float width) {
    TextRun run;
    run.text = std::string(text);
    run.font_size = font_size;
    run.width = width;
    const int size = clamp_font_size(font_size);
    auto shaper = [this, size](std::string_view line) { return shape(line, size); };
    run.ellipsis = true;
    TextLayout layout = lay_out_text(run, _faces.front()->metrics(size), shaper, _ellipsis);
    return layout.lines.empty() ? std::string() : layout.lines.front().text;
}

Vector2 TextFont::get_string_size(const TextRun& run) { return lay_out(run).size; }

float TextFont::get_ascent(int font_size) { return _faces.front()->metrics(clamp_font_size(font_size)).ascent; }

float TextFont::get_descent(int font_size) { return _faces.front()->metrics(clamp_font_size(font_size)).descent; }

float TextFont::get_height(int font_size) {
    const FaceMetrics m = _faces.front()->metrics(clamp_font_size(font_size));
    // The same sum as lay_out_text's line height, so the two must change together: 14.6 + 4.1
    // gives 19.
    return std::max(1.0f, std::round(m.ascent + m.descent));
}

void TextFont::append_line_quads(const LaidOutLine& line, int size, int outline, std::vector<GlyphQuad>& out) {
    each_pen(line, [&](const ShapedGlyph& g, float pen_x, float baseline) {
        const AtlasGlyph placed = _cache->glyphs.glyph(*_faces[g.face_index], size, g.glyph, outline);
        if (placed.empty()) return;
        GlyphQuad quad;
        quad.atlas = placed.page;
        quad.colour_bitmap = placed.color;
        const float x = pen_x + static_cast<float>(placed.left);
        // y grows downwards, so a glyph whose top is 9 above the baseline starts at 9 less.
        const float y = baseline - static_cast<float>(placed.top);
        quad.rect = Rect2(x, y, static_cast<float>(placed.rect.size.x), static_cast<float>(placed.rect.size.y));
        quad.source = Rect2(static_cast<float>(placed.rect.position.x), static_cast<float>(placed.rect.position.y),
                            static_cast<float>(placed.rect.size.x), static_cast<float>(placed.rect.size.y));
        out.push_back(quad);
    });
}

void TextFont::layout(const TextRun& run, std::vector<GlyphQuad>& out) {
    // valid_layouts also brings layouts_evictions up to date, the count that the check before put
    // relies on. This call therefore has to come before any glyph is placed.
    if (const std::vector<GlyphQuad>* kept = _cache->valid_layouts().find(_id, run)) {
        out.insert(out.end(), kept->begin(), kept->end());
        return;
    }
    const int size = clamp_font_size(run.font_size);
    const int outline = clamp_outline_size(run.outline_size);
    const TextLayout text_layout = lay_out(run);
    // out may already hold the caller's quads; just those from here on are sorted and kept.
    const std::size_t first = out.size();
    for (const LaidOutLine& line : text_layout.lines) append_line_quads(line, size, outline, out);

    // Quads of one atlas page together (in order of first use), so a run with fallback glyphs still
    // costs one draw call per page rather than one per switch.
    std::vector<const Texture*> order;
    for (std::size_t i = first; i < out.size(); ++i) {
        if (std::find(order.begin(), order.end(), out[i].atlas) == order.end()) order.push_back(out[i].atlas);
    }
    if (order.size() > 1) {
        auto rank = [&](const GlyphQuad& q) { return std::find(order.begin(), order.end(), q.atlas) - order.begin(); };
        // Stable, so glyphs of one page keep their drawing order: pages A B A become A A B.
        std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                         [&](const GlyphQuad& a, const GlyphQuad& b) { return rank(a) < rank(b); });
    }
    // Kept only when no page was reused while laying it out (its first quads could be stale).
    if (_cache->glyphs.evictions() == _cache->layouts_evictions)
        _cache->layouts.put(_id, run, std::span<const GlyphQuad>(out.data() + first, out.size() - first));
}

std::shared_ptr<TextFont> TextFont::with_features(std::vector<FontFeature> features) const {
    // The features replace the old ones, and the new id keeps runs shaped with either set apart in
    // the shared cache.
    return create(_faces, _cache, std::move(features));
}

std::shared_ptr<TextFont> TextFont::with_fallbacks(const std::vector<std::shared_ptr<const FontFace>>& more) const {
    auto faces = _faces;
    // Added at the end, so face_for still prefers the present faces and their indices stay the
    // same.
    faces.insert(faces.end(), more.begin(), more.end());
    return create(std::move(faces), _cache, _features);
}

}  // namespace engine
