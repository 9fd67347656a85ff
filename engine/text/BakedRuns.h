#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/text/GlyphAtlas.h"
#include "engine/text/StyledText.h"
#include "engine/text/TextTypes.h"

namespace engine {

class Font;
class FontFace;

// What the shared text cache keeps for runs drawn as one picture of all their layers: an id per
// (font, run, style) naming the picture on the glyph pages, the glyph bitmaps the pictures are
// painted from, and the one drawing font per (font, style). Each map is bounded: full, it starts over.
class BakedRuns {
public:
    static constexpr std::size_t MAX_RUNS = 4096;
    static constexpr std::size_t MAX_BITMAPS = 2048;
    static constexpr std::size_t MAX_FONTS = 256;

    struct RunKey {
        std::uint32_t font;
        TextRun run;
        TextStyle style;
        bool operator==(const RunKey&) const = default;
    };
    struct FontKey {
        std::uint32_t font;
        TextStyle style;
        bool operator==(const FontKey&) const = default;
    };

    // The picture id of the run (ids are never given twice, so a forgotten run's picture is not reused).
    [[nodiscard]] std::uint32_t id_of(const RunKey& key);
    // Called before painting a picture: the bitmaps it takes stay put until the next call.
    void begin_painting();
    // The glyph's coverage, rasterised once.
    [[nodiscard]] const GlyphBitmap& bitmap(const FontFace& face, int size, std::uint32_t glyph, int outline);
    // The drawing font kept for the key, or null.
    [[nodiscard]] std::shared_ptr<Font> font(const FontKey& key) const;
    void keep_font(const FontKey& key, const std::shared_ptr<Font>& font);


private:
    struct Hash {
        std::size_t operator()(const RunKey& k) const noexcept;
        std::size_t operator()(const FontKey& k) const noexcept;
        std::size_t operator()(const GlyphAtlas::Key& k) const noexcept;
    };

    std::unordered_map<RunKey, std::uint32_t, Hash> _runs;
    std::unordered_map<GlyphAtlas::Key, GlyphBitmap, Hash> _bitmaps;
    std::unordered_map<FontKey, std::weak_ptr<Font>, Hash> _fonts;
    std::uint32_t _next_id = 1;
};

}  // namespace engine
