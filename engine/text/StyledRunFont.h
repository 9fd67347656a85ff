#pragma once
#include <memory>
#include <vector>

#include "engine/render/Font.h"
#include "engine/text/StyledText.h"

namespace engine {

class TextFont;
struct GlyphBitmap;

// A shaped font drawing each run in one style (shadow, outline, fill) as one picture of all its
// layers, painted once per text and style into the glyph pages: a letter costs one quad rather
// than one per layer. The picture is what the layers blended in turn would leave, so the look is
// the same. Runs it cannot paint (colour glyphs, a shadow off whole pixels, too big a picture) are
// given as their layers' quads, as drawn apart.
class StyledRunFont final : public Font {
public:
    // The drawing font for `base` in `style`, one per pair while it is in use.
    [[nodiscard]] static std::shared_ptr<Font> of(const std::shared_ptr<TextFont>& base, const TextStyle& style);

    StyledRunFont(std::shared_ptr<TextFont> base, const TextStyle& style);

    void layout(const TextRun& run, std::vector<GlyphQuad>& out) override;
    [[nodiscard]] Vector2 get_string_size(const TextRun& run) override;
    [[nodiscard]] float get_ascent(int font_size) override;
    [[nodiscard]] float get_descent(int font_size) override;
    [[nodiscard]] float get_height(int font_size) override;

    // Largest picture painted, in pixels a side.
    static constexpr int MAX_PICTURE_WIDTH = 512;
    static constexpr int MAX_PICTURE_HEIGHT = 192;

private:
    [[nodiscard]] GlyphBitmap paint(const TextRun& run) const;
    void layered(const TextRun& run, std::vector<GlyphQuad>& out);

    std::shared_ptr<TextFont> _base;
    TextStyle _style;
};

}  // namespace engine
