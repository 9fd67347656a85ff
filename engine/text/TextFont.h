#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Font.h"
#include "engine/text/FontFace.h"
#include "engine/text/TextCache.h"
#include "engine/text/TextLayout.h"

namespace engine {

// The font the canvas draws with: a primary face, the faces tried in order for characters it lacks,
// and the OpenType features applied to every text. It shapes through the shared shape cache and
// draws from the shared glyph atlas, so a text is shaped once, a glyph rasterised once per size, and
// a run drawn again unchanged takes its quads from the layout cache.
class TextFont final : public Font {
public:
    // `faces` needs at least one face (null entries are dropped); null cache makes a private one.
    [[nodiscard]] static std::shared_ptr<TextFont> create(std::vector<std::shared_ptr<const FontFace>> faces,
                                                          std::shared_ptr<TextCache> cache,
                                                          std::vector<FontFeature> features = {});

    // --- the canvas seam ---
    void layout(const TextRun& run, std::vector<GlyphQuad>& out) override;
    [[nodiscard]] Vector2 get_string_size(const TextRun& run) override;
    [[nodiscard]] float get_ascent(int font_size) override;
    [[nodiscard]] float get_descent(int font_size) override;
    [[nodiscard]] float get_height(int font_size) override;

    // --- measuring and breaking ---
    [[nodiscard]] TextLayout lay_out(const TextRun& run);
    // One line, shaped (cached by text, font and size).
    [[nodiscard]] std::shared_ptr<const ShapedRun> shape(std::string_view text, int font_size);
    [[nodiscard]] float measure(std::string_view text, int font_size) { return shape(text, font_size)->width; }
    // `text` on one line, cut to fit `width` with an ellipsis when it does not.
    [[nodiscard]] std::string fit(std::string_view text, int font_size, float width);
    // The ellipsis this font draws ("…", or "..." when no face has it).
    [[nodiscard]] const std::string& ellipsis_text() const { return _ellipsis; }

    // --- faces ---
    [[nodiscard]] std::uint32_t id() const { return _id; }
    [[nodiscard]] const std::vector<std::shared_ptr<const FontFace>>& faces() const { return _faces; }
    [[nodiscard]] const std::vector<FontFeature>& features() const { return _features; }
    [[nodiscard]] bool has_glyph(char32_t code_point) const;
    // Index in faces() of the face that draws the character (0 when none has it).
    [[nodiscard]] std::size_t face_for(char32_t code_point) const;
    [[nodiscard]] const std::shared_ptr<TextCache>& cache() const { return _cache; }

    // Calls `at(glyph, x, y)` for each glyph of `line`, its pen on the baseline at whole pixels.
    template <class At>
    static void each_pen(const LaidOutLine& line, At&& at) {
        float pen = line.x;
        for (const ShapedGlyph& g : line.run->glyphs) {
            at(g, std::round(pen + g.x_offset), std::round(line.baseline - g.y_offset));
            pen += g.x_advance;
            if (line.space_stretch > 0.0f && g.cluster < line.text.size() &&
                (line.text[g.cluster] == ' ' || line.text[g.cluster] == '\t')) {
                pen += line.space_stretch;
            }
        }
    }

    // Variants sharing the cache (each with a new id).
    [[nodiscard]] std::shared_ptr<TextFont> with_features(std::vector<FontFeature> features) const;
    [[nodiscard]] std::shared_ptr<TextFont> with_fallbacks(const std::vector<std::shared_ptr<const FontFace>>& more) const;

private:
    TextFont(std::vector<std::shared_ptr<const FontFace>> faces, std::shared_ptr<TextCache> cache,
             std::vector<FontFeature> features);
    void append_line_quads(const LaidOutLine& line, int size, int outline, std::vector<GlyphQuad>& out);

    std::vector<std::shared_ptr<const FontFace>> _faces;
    std::shared_ptr<TextCache> _cache;
    std::vector<FontFeature> _features;
    std::string _ellipsis;
    std::uint32_t _id;
};

}  // namespace engine
