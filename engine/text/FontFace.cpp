/*
 * Loads a font from bytes in memory or from a mapped file, then answers glyph lookups, metrics,
 * shaping and drawing from it. Both ways of loading fill an Impl and end in open, which builds a
 * FreeType face and a HarfBuzz face over the same bytes. HarfBuzz shapes and measures through one
 * font object per pixel size, while FreeType looks up and draws glyphs. Shaping yields the glyph
 * indices that rasterise takes, and both clamp the size the same way so that advances match the
 * pictures. Rasterising changes the size set on the shared FreeType face, although the method is
 * const.
 */
#include "engine/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <iterator>
#include <map>
#include <span>

#include "engine/io/MappedFile.h"

namespace engine {
namespace {

// Font files bigger than this are refused rather than read whole into memory.
constexpr std::uintmax_t MAX_FONT_FILE_BYTES = 64u * 1024u * 1024u;

std::atomic<std::uint32_t> next_face_id{1};

// Grows coverage by `radius` pixels (a square max filter): outlines for faces without vector outlines.
GlyphBitmap dilate(const GlyphBitmap& in, int radius) {
    GlyphBitmap out;
    out.width = in.width + 2 * radius;
    out.height = in.height + 2 * radius;
    // The picture grows on all sides, so its origin moves left and up; top is measured upwards
    // from the baseline, hence the plus. A 3x2 glyph with radius 2 becomes 7x6.
    out.left = in.left - radius;
    out.top = in.top + radius;
    out.coverage.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            std::uint8_t v = in.coverage[static_cast<std::size_t>(y) * in.width + x];
            if (v == 0) continue;
            for (int dy = 0; dy <= 2 * radius; ++dy) {
                // Source pixel (x, y) lies at (x + radius, y + radius) in the output, so the
                // square around it starts at exactly (x, y) and never leaves the buffer.
                std::uint8_t* row = &out.coverage[static_cast<std::size_t>(y + dy) * out.width + x];
                for (int dx = 0; dx <= 2 * radius; ++dx) row[dx] = std::max(row[dx], v);
            }
        }
    }
    return out;
}

// Copies a FreeType bitmap into tightly packed rows of one byte per pixel. Pixel modes other than
// mono and grey keep the zeros filled in beforehand.
GlyphBitmap copy_bitmap(const FT_Bitmap& bm, int left, int top) {
    GlyphBitmap out;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = left;
    out.top = top;
    if (out.empty()) return out;
    out.coverage.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    for (int y = 0; y < out.height; ++y) {
        // Rows are stepped by pitch, the stride in bytes, which can differ from the width through
        // padding or packed bits.
        const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
        std::uint8_t* dst = &out.coverage[static_cast<std::size_t>(y) * out.width];
        for (int x = 0; x < out.width; ++x) {
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Mono rows hold eight pixels a byte, the leftmost in the highest bit: x = 10
                // reads byte 1 with mask 0x20.
                dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                dst[x] = row[x];
            }
        }
    }
    return out;
}

// A premultiplied BGRA bitmap (a colour emoji strike) scaled by `scale` with a box
// filter, as straight RGBA.
GlyphBitmap scale_color_bitmap(const FT_Bitmap& bm, int left, int top, float scale) {
    GlyphBitmap out;
    const int src_w = static_cast<int>(bm.width), src_h = static_cast<int>(bm.rows);
    if (src_w <= 0 || src_h <= 0) return out;
    // Kept to at least one pixel, so a tiny glyph does not vanish and the divisions by width and
    // height below stay valid.
    out.width = std::max(1, static_cast<int>(std::lround(src_w * scale)));
    out.height = std::max(1, static_cast<int>(std::lround(src_h * scale)));
    out.left = static_cast<int>(std::lround(left * scale));
    out.top = static_cast<int>(std::lround(top * scale));
    out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    for (int y = 0; y < out.height; ++y) {
        // Neighbouring boxes meet without gaps: 5 source rows into 2 give rows 0-1 and 2-4. When
        // scaling up a box could be empty, so y0 + 1 keeps one row in it: 2 rows into 3 read rows
        // 0, 0 and 1.
        const int y0 = y * src_h / out.height, y1 = std::max(y0 + 1, (y + 1) * src_h / out.height);
        for (int x = 0; x < out.width; ++x) {
            const int x0 = x * src_w / out.width, x1 = std::max(x0 + 1, (x + 1) * src_w / out.width);
            double b = 0, g = 0, r = 0, a = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(sy) * bm.pitch;
                for (int sx = x0; sx < x1; ++sx) {
                    b += row[sx * 4 + 0];
                    g += row[sx * 4 + 1];
                    r += row[sx * 4 + 2];
                    a += row[sx * 4 + 3];
                }
            }
            std::uint8_t* dst = &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4];
            // A fully transparent box stays zero, which also avoids dividing by a zero sum below.
            if (a <= 0) continue;
            // Only alpha is averaged over the pixel count; for the colours the count cancels out
            // in r / a. One pixel with premultiplied red 64 and alpha 128 gives red 127 and alpha
            // 128.
            const double n = static_cast<double>((y1 - y0) * (x1 - x0));
            // Back from premultiplied: the colour over the summed coverage.
            dst[0] = static_cast<std::uint8_t>(std::min(255.0, r * 255.0 / a));
            dst[1] = static_cast<std::uint8_t>(std::min(255.0, g * 255.0 / a));
            dst[2] = static_cast<std::uint8_t>(std::min(255.0, b * 255.0 / a));
            dst[3] = static_cast<std::uint8_t>(std::min(255.0, a / n));
        }
    }
    return out;
}

}  // namespace

// Holds the font bytes and the library handles built on them. The handles point into those bytes
// without owning them, so the storage must stay in place and outlive them. The destructor body
// releases the handles before the members holding the bytes are destroyed.
struct FontFace::Impl {
    std::vector<std::uint8_t> owned;      // bytes handed in, or
    std::unique_ptr<MappedFile> mapped;   // the file mapped, of which only the pages read are resident
    std::span<const std::uint8_t> bytes;  // whichever of the two holds the font
    FT_Library library = nullptr;
    FT_Face ft_face = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hb_face = nullptr;
    // Mutable because const calls add sizes on first use; entries stay until the face is
    // destroyed.
    mutable std::map<int, hb_font_t*> hb_fonts;  // one per pixel size in use

    // Runs in reverse order of creation, as FreeType's library must outlast its face. The null
    // checks matter because open can fail halfway and drop a partly filled Impl.
    ~Impl() {
        for (auto& [size, font] : hb_fonts) hb_font_destroy(font);
        if (hb_face) hb_face_destroy(hb_face);
        if (blob) hb_blob_destroy(blob);
        if (ft_face) FT_Done_Face(ft_face);
        if (library) FT_Done_FreeType(library);
    }

    hb_font_t* font_at(int size) const {
        auto it = hb_fonts.find(size);
        if (it != hb_fonts.end()) return it->second;
        hb_font_t* font = hb_font_create(hb_face);
        // Advances are read from the font's own tables, so shaping does not depend on the size
        // rasterise last set on ft_face.
        hb_ot_font_set_funcs(font);
        // At size 16 the em is 1024 units, so an advance of half an em is 512, or 8 pixels after
        // the division by 64.
        hb_font_set_scale(font, size * 64, size * 64);  // positions come out in 1/64 pixel
        hb_fonts.emplace(size, font);
        return font;
    }
};

FontFace::FontFace(std::unique_ptr<Impl> impl, std::string name)
    : impl_(std::move(impl)), name_(std::move(name)), id_(next_face_id.fetch_add(1)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::load_file(const std::filesystem::path& path, std::string* error) {
    return load_mapped(path, path.filename().string(), error);
}

std::unique_ptr<FontFace> FontFace::load_memory(std::vector<std::uint8_t> bytes, std::string name, std::string* error) {
    if (bytes.empty()) {
        if (error) *error = "empty font data: " + name;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->owned = std::move(bytes);
    // Taken after the move, so the span refers to the vector where it will stay.
    impl->bytes = impl->owned;
    return open(std::move(impl), std::move(name), error);
}

std::unique_ptr<FontFace> FontFace::load_mapped(const std::filesystem::path& path, std::string name,
                                                std::string* error) {
    std::string why;
    auto mapped = MappedFile::open(path, MAX_FONT_FILE_BYTES, &why);
    if (!mapped) {
        if (error) *error = "cannot read font file (" + why + "): " + name;
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    // The span stays valid across the next line: moving the pointer does not move the MappedFile
    // itself.
    impl->bytes = mapped->bytes();
    impl->mapped = std::move(mapped);
    return open(std::move(impl), std::move(name), error);
}

std::unique_ptr<FontFace> FontFace::open(std::unique_ptr<Impl> impl, std::string name, std::string* error) {
    // Holds name by reference, so it can be used only until name is moved into the finished face.
    auto fail = [&](const std::string& why) -> std::unique_ptr<FontFace> {
        if (error) *error = why + ": " + name;
        return nullptr;
    };
    if (FT_Init_FreeType(&impl->library) != 0) return fail("font engine unavailable");
    // FreeType reads the bytes in place for as long as the face lives. Index 0 picks the first
    // face of a font collection.
    if (FT_New_Memory_Face(impl->library, impl->bytes.data(), static_cast<FT_Long>(impl->bytes.size()), 0,
                           &impl->ft_face) != 0) {
        return fail("not a usable font");
    }
    // Colour bitmap fonts (emoji) come in fixed sizes and are scaled when drawn.
    if (!FT_IS_SCALABLE(impl->ft_face) && impl->ft_face->num_fixed_sizes <= 0)
        return fail("font has no scalable outlines");
    FT_Select_Charmap(impl->ft_face, FT_ENCODING_UNICODE);
    // With no destroy callback, HarfBuzz leaves freeing the bytes to Impl.
    impl->blob = hb_blob_create(reinterpret_cast<const char*>(impl->bytes.data()),
                                static_cast<unsigned>(impl->bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    impl->hb_face = hb_face_create(impl->blob, 0);
    return std::unique_ptr<FontFace>(new FontFace(std::move(impl), std::move(name)));
}

bool FontFace::has_glyph(char32_t code_point) const {
    // Index 0 is the missing-glyph box, meaning the font has no glyph for the code point.
    return FT_Get_Char_Index(impl_->ft_face, static_cast<FT_ULong>(code_point)) != 0;
}

FaceMetrics FontFace::metrics(int size) const {
    size = clamp_font_size(size);
    hb_font_t* font = impl_->font_at(size);
    hb_font_extents_t ext{};
    hb_font_get_h_extents(font, &ext);
    FaceMetrics m;
    m.ascent = static_cast<float>(ext.ascender) / 64.0f;
    // HarfBuzz measures upwards from the baseline, so a descender is normally negative. Flipping
    // the sign makes descent a distance downwards: -256 becomes 4 pixels. The underline offset is
    // flipped for the same reason.
    m.descent = static_cast<float>(-ext.descender) / 64.0f;
    m.line_gap = static_cast<float>(ext.line_gap) / 64.0f;
    hb_position_t pos = 0;
    if (hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_UNDERLINE_OFFSET, &pos)) {
        m.underline_position = static_cast<float>(-pos) / 64.0f;
    } else {
        m.underline_position = m.descent * 0.5f;
    }
    // Thickness is raised to at least one pixel so that small text keeps a visible line; without a
    // positive value in the font, the FaceMetrics default stays.
    if (hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_UNDERLINE_SIZE, &pos) && pos > 0) {
        m.underline_thickness = std::max(1.0f, static_cast<float>(pos) / 64.0f);
    }
    return m;
}

void FontFace::shape(std::string_view text, std::size_t begin, std::size_t end, int size,
                     const std::vector<FontFeature>& features, std::vector<ShapedGlyph>& out) const {
    if (begin >= end || end > text.size()) return;
    size = clamp_font_size(size);
    hb_buffer_t* buffer = hb_buffer_create();
    // The whole text goes in with a range instead of a substring, so that letters just outside it
    // can affect joining and clusters count from the start of text.
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(begin),
                       static_cast<int>(end - begin));
    // Script and direction are guessed from the range's own characters and apply to all of it, so
    // mixed scripts need separate calls.
    hb_buffer_guess_segment_properties(buffer);
    std::vector<hb_feature_t> hb_features;
    hb_features.reserve(features.size());
    for (const FontFeature& f : features) {
        // OpenType tags are exactly four bytes long; a feature with any other length is ignored.
        if (f.tag.size() != 4) continue;
        hb_features.push_back({hb_tag_from_string(f.tag.data(), 4), f.enabled ? 1u : 0u, HB_FEATURE_GLOBAL_START,
                               HB_FEATURE_GLOBAL_END});
    }
    hb_shape(impl_->font_at(size), buffer, hb_features.data(), static_cast<unsigned>(hb_features.size()));
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    out.reserve(out.size() + count);
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph g;
        // After shaping, codepoint holds a glyph index, no longer a character. Glyphs come in
        // visual order, so in right-to-left text the clusters descend.
        g.glyph = info[i].codepoint;
        g.cluster = info[i].cluster;
        g.x_advance = static_cast<float>(pos[i].x_advance) / 64.0f;
        g.x_offset = static_cast<float>(pos[i].x_offset) / 64.0f;
        g.y_offset = static_cast<float>(pos[i].y_offset) / 64.0f;
        out.push_back(g);
    }
    // info and pos point into the buffer, so it is released only after the loop.
    hb_buffer_destroy(buffer);
}

GlyphBitmap FontFace::rasterise(std::uint32_t glyph, int size, int outline) const {
    size = clamp_font_size(size);
    outline = clamp_outline_size(outline);
    FT_Face face = impl_->ft_face;
    if (!FT_IS_SCALABLE(face)) {
        if (outline > 0) return {};  // a colour glyph has no outline pass
        // The smallest strike at least as large as the size (else the largest), scaled down.
        int best = 0;
        // With strikes of 32, 64 and 109 pixels, size 40 moves from 32 to 64 and stays there,
        // while size 128 climbs to 109.
        for (int i = 0; i < face->num_fixed_sizes; ++i) {
            const FT_Pos have = face->available_sizes[i].y_ppem, chosen = face->available_sizes[best].y_ppem;
            const FT_Pos want = static_cast<FT_Pos>(size) * 64;
            if ((have >= want && (chosen < want || have < chosen)) || (chosen < want && have > chosen)) best = i;
        }
        if (FT_Select_Size(face, best) != 0) return {};
        if (FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0) return {};
        const FT_GlyphSlot slot = face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_BITMAP || slot->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA) return {};
        // Size 32 from a 128 pixel strike gives a scale of 0.25; the glyph's offsets are scaled
        // with its pixels.
        const float strike = static_cast<float>(face->available_sizes[best].y_ppem) / 64.0f;
        return scale_color_bitmap(slot->bitmap, slot->bitmap_left, slot->bitmap_top,
                                  strike > 0 ? static_cast<float>(size) / strike : 1.0f);
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) return {};
    // Light hinting adjusts shapes only vertically, which keeps glyph widths in step with the
    // unhinted advances from shape.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_LIGHT) != 0) return {};
    FT_Glyph ft_glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &ft_glyph) != 0) return {};
    // Noted now because the conversion to a bitmap below replaces ft_glyph and its format.
    const bool vector = ft_glyph->format == FT_GLYPH_FORMAT_OUTLINE;
    if (outline > 0 && vector) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(impl_->library, &stroker) == 0) {
            // The radius is in 1/64 pixel, so an outline of 2 is passed as 128.
            FT_Stroker_Set(stroker, outline * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
            // Keeps only the outer border, which renders as a solid, grown glyph and not as a
            // hollow ring. The original glyph is freed and ft_glyph now holds the new one.
            FT_Glyph_StrokeBorder(&ft_glyph, stroker, /*inside=*/0, /*destroy=*/1);
            FT_Stroker_Done(stroker);
        }
    }
    GlyphBitmap result;
    // On success the old glyph is freed and ft_glyph becomes the bitmap; on failure it is left as
    // it was. Either way one FT_Done_Glyph is due, after the pixels have been copied.
    if (FT_Glyph_To_Bitmap(&ft_glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        auto* bitmap_glyph = reinterpret_cast<FT_BitmapGlyph>(ft_glyph);
        result = copy_bitmap(bitmap_glyph->bitmap, bitmap_glyph->left, bitmap_glyph->top);
    }
    FT_Done_Glyph(ft_glyph);
    // A glyph that came as a bitmap has no path to stroke, so its pixels are grown instead.
    if (outline > 0 && !vector && !result.empty()) result = dilate(result, outline);
    return result;
}

}  // namespace engine
