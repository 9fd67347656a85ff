#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Bounds on what callers (and outside data such as settings) may ask for, so that one odd value
// cannot make a glyph larger than an atlas page.
inline constexpr int MIN_FONT_SIZE = 1;
inline constexpr int MAX_FONT_SIZE = 256;
inline constexpr int MAX_OUTLINE_SIZE = 32;

[[nodiscard]] constexpr int clamp_font_size(int size) {
    return size < MIN_FONT_SIZE ? MIN_FONT_SIZE : (size > MAX_FONT_SIZE ? MAX_FONT_SIZE : size);
}
[[nodiscard]] constexpr int clamp_outline_size(int size) {
    return size < 0 ? 0 : (size > MAX_OUTLINE_SIZE ? MAX_OUTLINE_SIZE : size);
}

// An OpenType feature switched on or off for a whole text, e.g. {"tnum", false}.
struct FontFeature {
    std::string tag;  // four letters
    bool enabled = true;
    bool operator==(const FontFeature&) const = default;
};

// Vertical metrics of a face at a pixel size, in pixels (ascent above, descent below the baseline).
struct FaceMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;
    float line_gap = 0.0f;
    float underline_position = 0.0f;
    float underline_thickness = 1.0f;
};

// One positioned glyph of a shaped text. Advances and offsets are in pixels; `cluster` is the byte
// offset in the source text of the first character the glyph draws.
struct ShapedGlyph {
    std::uint32_t glyph = 0;
    std::uint32_t cluster = 0;
    std::uint16_t face_index = 0;  // index in the font's fallback chain
    float x_advance = 0.0f;
    float x_offset = 0.0f;
    float y_offset = 0.0f;  // up is positive, as fonts have it
};

// Coverage (0..255, one byte a pixel) of one rasterised glyph. `left` and `top` place the bitmap's
// top-left corner relative to the pen on the baseline (top is up from the baseline).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<std::uint8_t> coverage;
    // A colour glyph (an emoji's bitmap): straight RGBA pixels, drawn in its own colours;
    // `coverage` is empty then.
    std::vector<std::uint8_t> rgba;
    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
    [[nodiscard]] bool is_color() const { return !rgba.empty(); }
};

}  // namespace engine
