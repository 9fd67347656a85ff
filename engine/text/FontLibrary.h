#pragma once
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/FontFace.h"
#include "engine/text/TextCache.h"
#include "engine/text/TextFont.h"

namespace engine {

class ResourcePackSet;

// The packaged fonts (assets/fonts, resource packs over it) as faces and ready fonts. Every font it
// makes shares one TextCache and ends in the same fallback faces, so any text finds a glyph when
// any shipped face has one. Faces and fonts are loaded once and kept.
class FontLibrary {
public:
    static constexpr std::string_view FONTS_DIR = "assets/fonts";
    static constexpr std::string_view DEFAULT_FONT = "OpenSans-Regular.ttf";
    static constexpr std::string_view BOLD_FONT = "OpenSans-Bold.ttf";
    // Wide coverage (Latin, Greek, Cyrillic, symbols), then emoji.
    // Emoji in colour first, so a character both colour and outline fonts have is drawn as an emoji.
    static inline const std::vector<std::string> DEFAULT_FALLBACKS = {"NotoColorEmoji.ttf", "DejaVuSans.ttf",
                                                                      "Symbola.ttf"};

    explicit FontLibrary(const ResourcePackSet& files, std::shared_ptr<TextCache> cache = nullptr);
    explicit FontLibrary(const ResourcePackSet&& files, std::shared_ptr<TextCache> cache = nullptr) = delete;

    // A face by its file name in assets/fonts ("OpenSans-Bold.ttf") or by its packaged path
    // ("assets/fonts/OpenSans-Bold.ttf", "res://..."). Null, with the reason in `error`, when the file
    // is missing or not a font; a failure is remembered, not retried.
    [[nodiscard]] std::shared_ptr<const FontFace> face(std::string_view name, std::string* error = nullptr);
    // That face, then the fallbacks. Null when the face itself cannot be had.
    [[nodiscard]] std::shared_ptr<TextFont> font(std::string_view name, const std::vector<FontFeature>& features = {},
                                                 std::string* error = nullptr);
    // A font of exactly these faces (the fallbacks are not appended), e.g. one icon set.
    [[nodiscard]] std::shared_ptr<TextFont> font_of_faces(std::vector<std::shared_ptr<const FontFace>> faces,
                                                          const std::vector<FontFeature>& features = {});
    [[nodiscard]] std::shared_ptr<TextFont> default_font();

    // Replaces the fallback names (for fonts made afterwards).
    void set_fallbacks(std::vector<std::string> names) { _fallback_names = std::move(names); }
    [[nodiscard]] std::vector<std::shared_ptr<const FontFace>> fallback_faces();

    // The packaged path a name resolves to ("assets/fonts/X.ttf").
    [[nodiscard]] static std::string packaged_path(std::string_view name);
    [[nodiscard]] const std::shared_ptr<TextCache>& cache() const { return _cache; }
    // A packaged file read through the same pack set (the icon font's table).
    [[nodiscard]] std::optional<std::string> read(std::string_view packaged) const;

private:
    static constexpr std::size_t MAX_FONT_BYTES = 64u * 1024u * 1024u;
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> read_bytes(const std::string& path) const;

    struct FaceSlot {
        std::shared_ptr<const FontFace> face;
        std::string error;
    };

    const ResourcePackSet& _files;
    std::shared_ptr<TextCache> _cache;
    std::vector<std::string> _fallback_names = DEFAULT_FALLBACKS;
    std::map<std::string, FaceSlot, std::less<>> _faces;
    std::map<std::string, std::shared_ptr<TextFont>, std::less<>> _fonts;
};

}  // namespace engine
