#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/TextTypes.h"

namespace engine {

// One font file: a FreeType face for rasterising and a HarfBuzz face for shaping, sharing one copy
// of the file's bytes. Sizes are pixel sizes of the em square. Not thread-safe: used on the main thread.
class FontFace {
public:
    // Returns null and fills `error` when the bytes are not a usable font. A file is mapped,
    // named by its file name (load_mapped).
    [[nodiscard]] static std::unique_ptr<FontFace> load_file(const std::filesystem::path& path, std::string* error);
    [[nodiscard]] static std::unique_ptr<FontFace> load_memory(std::vector<std::uint8_t> bytes, std::string name,
                                                               std::string* error);
    // The file mapped rather than read: only the tables and glyphs used become resident.
    [[nodiscard]] static std::unique_ptr<FontFace> load_mapped(const std::filesystem::path& path, std::string name,
                                                               std::string* error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Unique in the process, never reused: part of every cache key.
    [[nodiscard]] std::uint32_t id() const { return id_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] bool has_glyph(char32_t code_point) const;
    [[nodiscard]] FaceMetrics metrics(int size) const;

    // Shapes text[begin, end) (byte offsets; the rest of `text` is context) and appends the glyphs,
    // with clusters as byte offsets into `text` and `face_index` left for the caller to set.
    void shape(std::string_view text, std::size_t begin, std::size_t end, int size, const std::vector<FontFeature>& features,
               std::vector<ShapedGlyph>& out) const;

    // Coverage of one glyph at a size, grown by `outline` pixels when outline > 0.
    [[nodiscard]] GlyphBitmap rasterise(std::uint32_t glyph, int size, int outline) const;

private:
    struct Impl;
    FontFace(std::unique_ptr<Impl> impl, std::string name);
    [[nodiscard]] static std::unique_ptr<FontFace> open(std::unique_ptr<Impl> impl, std::string name, std::string* error);

    std::unique_ptr<Impl> impl_;
    std::string name_;
    std::uint32_t id_;
};

}  // namespace engine
