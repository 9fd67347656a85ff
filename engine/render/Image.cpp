/*
 * Decodes, edits and encodes pictures held as one tightly packed byte vector. Loading picks the
 * decoder by signature, reads the header, refuses bad sizes before allocating pixels, and then
 * decodes into an Image. Reads and writes by coordinate go through pixel_ptr, which does the
 * bounds check, while copies between pictures are first cut to size by clip_copy. Copies within
 * one format move raw bytes; mixed formats go pixel by pixel through Color. Operations that change
 * the size build a second picture and assign it over this one, so pointers from pixel_ptr do not
 * survive them.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <webp/decode.h>

// The decoders are compiled here, private to this file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

// Clamping comes first so that values above 1 saturate instead of wrapping in the cast; 0.5 gives
// 127.5, which rounds to 128.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void set_error(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Stricter than the sizing constructor: a zero side is refused here, so a decoder cannot return an
// empty picture.
bool valid_size(int w, int h) { return w > 0 && h > 0 && w <= Image::MAX_DIMENSION && h <= Image::MAX_DIMENSION; }

}  // namespace

int Image::bytes_per_pixel(Format format) {
    switch (format) {
        case Format::L8: return 1;
        case Format::LA8: return 2;
        case Format::RGBA8: return 4;
    }
    return 4;
}

Image::Image(int width, int height, Format format)
    : _width(std::clamp(width, 0, MAX_DIMENSION)), _height(std::clamp(height, 0, MAX_DIMENSION)), _format(format) {
    // One zero side empties both, so 100 x 0 becomes 0 x 0 and the size agrees with the empty byte
    // vector.
    if (_width == 0 || _height == 0) _width = _height = 0;
    _data.assign(static_cast<std::size_t>(_width) * _height * bytes_per_pixel(format), 0);
}

Image::Image(int width, int height, Format format, std::vector<std::uint8_t> data) : _format(format) {
    // The members keep their zero defaults unless size and byte count both fit; a 2 x 3 LA8
    // picture needs exactly 12 bytes. The format is kept either way.
    if (valid_size(width, height) &&
        data.size() == static_cast<std::size_t>(width) * height * bytes_per_pixel(format)) {
        _width = width;
        _height = height;
        _data = std::move(data);
    }
}

std::optional<Image> Image::load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        set_error(error, "cannot open " + path);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return load_from_memory(bytes, error);
}

std::optional<Image> Image::load_from_memory(std::span<const std::uint8_t> bytes, std::string* error) {
    static constexpr std::uint8_t PNG_SIG[] = {0x89, 'P', 'N', 'G'};
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), PNG_SIG, 4) == 0) return load_png_from_memory(bytes, error);
    // A RIFF container has its tag at byte 0, a length in bytes 4 to 7 and its kind at byte 8,
    // hence the minimum of 12 bytes.
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WEBP", 4) == 0)
        return load_webp_from_memory(bytes, error);
    set_error(error, "unknown picture format");
    return std::nullopt;
}

std::optional<Image> Image::load_png_from_memory(std::span<const std::uint8_t> bytes, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // The decoder takes its length as an int, so larger inputs are refused before the casts. This
    // call reads only the header, which lets the size be checked before any pixels are decoded.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX) ||
        !stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels)) {
        set_error(error, "not a PNG picture");
        return std::nullopt;
    }
    if (!valid_size(w, h)) {
        set_error(error, "picture too large");
        return std::nullopt;
    }
    // Grey pictures stay grey; everything else becomes RGBA.
    const int wanted = channels == 1 ? 1 : channels == 2 ? 2 : 4;
    const Format format = wanted == 1 ? Format::L8 : wanted == 2 ? Format::LA8 : Format::RGBA8;
    // The channels output reports what the file holds, not what was asked for: an RGB file sets it
    // to 3 while the buffer has 4 bytes per pixel. Sizes below must therefore use wanted.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, wanted);
    if (!pixels) {
        set_error(error, std::string("PNG decode failed: ") + stbi_failure_reason());
        return std::nullopt;
    }
    // The pixels are copied because the decoder's buffer has its own allocator and must go back
    // through stbi_image_free.
    std::vector<std::uint8_t> data(pixels, pixels + static_cast<std::size_t>(w) * h * wanted);
    stbi_image_free(pixels);
    return Image(w, h, format, std::move(data));
}

std::optional<Image> Image::load_webp_from_memory(std::span<const std::uint8_t> bytes, std::string* error) {
    int w = 0, h = 0;
    if (!WebPGetInfo(bytes.data(), bytes.size(), &w, &h)) {
        set_error(error, "not a WebP picture");
        return std::nullopt;
    }
    if (!valid_size(w, h)) {
        set_error(error, "picture too large");
        return std::nullopt;
    }
    std::vector<std::uint8_t> data(static_cast<std::size_t>(w) * h * 4);
    // The last argument is the row stride in bytes; w * 4 leaves no padding, as the Image layout
    // requires.
    if (!WebPDecodeRGBAInto(bytes.data(), bytes.size(), data.data(), data.size(), w * 4)) {
        set_error(error, "WebP decode failed");
        return std::nullopt;
    }
    return Image(w, h, Format::RGBA8, std::move(data));
}

std::vector<std::uint8_t> Image::save_png_to_memory() const {
    std::vector<std::uint8_t> out;
    if (is_empty()) return out;
    // A lambda without captures converts to the plain function pointer the writer expects, so the
    // output vector travels through the context argument.
    auto sink = [](void* context, void* data, int size) {
        auto* vec = static_cast<std::vector<std::uint8_t>*>(context);
        auto* bytes = static_cast<std::uint8_t*>(data);
        vec->insert(vec->end(), bytes, bytes + size);
    };
    const int bpp = bytes_per_pixel();
    // The byte count per pixel doubles as the writer's channel count: 1 grey, 2 grey with alpha, 4
    // RGBA. On failure the output is cleared, so an empty result is the one failure signal
    // save_png has to test.
    if (!stbi_write_png_to_func(sink, &out, _width, _height, bpp, _data.data(), _width * bpp)) out.clear();
    return out;
}

bool Image::save_png(const std::string& path) const {
    std::vector<std::uint8_t> bytes = save_png_to_memory();
    // Tested before the file is opened, so an empty picture or a failed encode does not truncate
    // an existing file.
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

const std::uint8_t* Image::pixel_ptr(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return nullptr;
    // In an RGBA8 picture 10 pixels wide, (3, 2) lies at (2 * 10 + 3) * 4 = byte 92.
    return _data.data() + (static_cast<std::size_t>(y) * _width + x) * bytes_per_pixel();
}

std::uint8_t* Image::pixel_ptr(int x, int y) {
    // Casting const away is sound because this overload is only chosen on a non-const picture.
    return const_cast<std::uint8_t*>(static_cast<const Image*>(this)->pixel_ptr(x, y));
}

Color Image::get_pixel(int x, int y) const {
    const std::uint8_t* p = pixel_ptr(x, y);
    if (!p) return {0, 0, 0, 0};
    // Grey is repeated in all three colour channels, and L8, which stores no alpha, reads as
    // opaque.
    switch (_format) {
        case Format::L8: return Color::from_rgba8(p[0], p[0], p[0], 255);
        case Format::LA8: return Color::from_rgba8(p[0], p[0], p[0], p[1]);
        case Format::RGBA8: return Color::from_rgba8(p[0], p[1], p[2], p[3]);
    }
    return {};
}

void Image::set_pixel(int x, int y, const Color& color) {
    std::uint8_t* p = pixel_ptr(x, y);
    if (!p) return;
    switch (_format) {
        // Grey is the plain average of the channels, so pure red becomes 85; L8 also drops the
        // alpha.
        case Format::L8: p[0] = to_byte((color.r + color.g + color.b) / 3.0f); break;
        case Format::LA8:
            p[0] = to_byte((color.r + color.g + color.b) / 3.0f);
            p[1] = to_byte(color.a);
            break;
        case Format::RGBA8:
            p[0] = to_byte(color.r);
            p[1] = to_byte(color.g);
            p[2] = to_byte(color.b);
            p[3] = to_byte(color.a);
            break;
    }
}

void Image::fill(const Color& color) { fill_rect({0, 0, _width, _height}, color); }

void Image::fill_rect(const Rect2i& rect, const Color& color) {
    const Rect2i r = rect.intersection({0, 0, _width, _height});
    if (!r.has_area()) return;
    set_pixel(r.position.x, r.position.y, color);
    // One row by doubling the first pixel, then that row copied down: whole pages are filled so.
    const auto bpp = static_cast<std::size_t>(bytes_per_pixel());
    const std::size_t row = bpp * static_cast<std::size_t>(r.size.x);
    std::uint8_t* first = pixel_ptr(r.position.x, r.position.y);
    // Each pass copies what is already filled, and the length never exceeds done, so source and
    // target do not overlap. For 5 RGBA8 pixels (20 bytes) the passes copy 4, 8 and then the last
    // 4 bytes.
    for (std::size_t done = bpp; done < row; done *= 2) std::memcpy(first + done, first, std::min(done, row - done));
    for (int y = r.position.y + 1; y < r.end().y; ++y) std::memcpy(pixel_ptr(r.position.x, y), first, row);
}

namespace {

// Clips a copy of src_rect to dst so both stay inside their pictures; false when nothing is left.
bool clip_copy(const Image& src, const Image& dst_image, Rect2i& src_rect, Vector2i& dst) {
    Rect2i s = src_rect.intersection({0, 0, src.get_width(), src.get_height()});
    if (!s.has_area()) return false;
    // Whatever was cut from the source's left or top moves the target by the same amount: a source
    // starting at x = -3 aimed at x = 10 now starts at 0 and lands at 13.
    Vector2i d = dst + (s.position - src_rect.position);
    // Clip against the destination.
    Vector2i lead{std::max(0, -d.x), std::max(0, -d.y)};
    // The part hanging over the target's left or top edge is skipped in the source too: with d.x =
    // -2 the source starts 2 pixels later, is 2 narrower, and lands at 0.
    s.position += lead;
    s.size = s.size - lead;
    d += lead;
    s.size.x = std::min(s.size.x, dst_image.get_width() - d.x);
    s.size.y = std::min(s.size.y, dst_image.get_height() - d.y);
    // Either cut can push a size to zero or below when the rectangles miss each other. The
    // caller's arguments are written only after this test.
    if (s.size.x <= 0 || s.size.y <= 0) return false;
    src_rect = s;
    dst = d;
    return true;
}

}  // namespace

void Image::blit_rect(const Image& src, const Rect2i& src_rect, Vector2i dst) {
    Rect2i s = src_rect;
    if (!clip_copy(src, *this, s, dst)) return;
    // Equal formats need no conversion, so whole rows are moved; memmove permits overlap within a
    // row when src is this same picture.
    if (src._format == _format) {
        const std::size_t row = static_cast<std::size_t>(s.size.x) * bytes_per_pixel();
        for (int y = 0; y < s.size.y; ++y)
            std::memmove(pixel_ptr(dst.x, dst.y + y), src.pixel_ptr(s.position.x, s.position.y + y), row);
        return;
    }
    for (int y = 0; y < s.size.y; ++y)
        for (int x = 0; x < s.size.x; ++x)
            set_pixel(dst.x + x, dst.y + y, src.get_pixel(s.position.x + x, s.position.y + y));
}

void Image::blit_rect_mask(const Image& src, const Image& mask, const Rect2i& src_rect, Vector2i dst) {
    // The mask is read at source coordinates, so equal sizes let the clipping of src cover it as
    // well; otherwise nothing is drawn.
    if (mask.get_size() != src.get_size()) return;
    Rect2i s = src_rect;
    if (!clip_copy(src, *this, s, dst)) return;
    for (int y = 0; y < s.size.y; ++y)
        for (int x = 0; x < s.size.x; ++x)
            if (mask.get_pixel(s.position.x + x, s.position.y + y).a > 0.0f)
                set_pixel(dst.x + x, dst.y + y, src.get_pixel(s.position.x + x, s.position.y + y));
}

void Image::blend_rect(const Image& src, const Rect2i& src_rect, Vector2i dst) {
    Rect2i s = src_rect;
    if (!clip_copy(src, *this, s, dst)) return;
    for (int y = 0; y < s.size.y; ++y) {
        for (int x = 0; x < s.size.x; ++x) {
            const Color top = src.get_pixel(s.position.x + x, s.position.y + y);
            if (top.a <= 0.0f) continue;
            const Color under = get_pixel(dst.x + x, dst.y + y);
            const float a = top.a + under.a * (1.0f - top.a);
            Color out{0, 0, 0, a};
            if (a > 0.0f) {
                // Colours are stored unmultiplied, so each is weighted by its alpha and the sum
                // divided by the result's alpha. Red at 0.5 over black at 0.5 gives a = 0.75, k =
                // 0.25 and red 0.5 / 0.75, about 0.67.
                const float k = under.a * (1.0f - top.a);
                out.r = (top.r * top.a + under.r * k) / a;
                out.g = (top.g * top.a + under.g * k) / a;
                out.b = (top.b * top.a + under.b * k) / a;
            }
            set_pixel(dst.x + x, dst.y + y, out);
        }
    }
}

Rect2i Image::get_used_rect() const {
    if (_format == Format::L8) return {0, 0, _width, _height};
    const int bpp = bytes_per_pixel();
    int min_x = _width, min_y = _height, max_x = -1, max_y = -1;
    for (int y = 0; y < _height; ++y) {
        const std::uint8_t* row = _data.data() + static_cast<std::size_t>(y) * _width * bpp;
        for (int x = 0; x < _width; ++x) {
            // Alpha is the last byte of a pixel in both LA8 and RGBA8, so one test serves both.
            if (row[x * bpp + bpp - 1] == 0) continue;
            min_x = std::min(min_x, x);
            max_x = std::max(max_x, x);
            min_y = std::min(min_y, y);
            max_y = y;
        }
    }
    if (max_x < 0) return {};
    // The maxima are inclusive, hence the + 1: columns 2 to 5 give a width of 4.
    return {min_x, min_y, max_x - min_x + 1, max_y - min_y + 1};
}

Image Image::get_region(const Rect2i& rect) const {
    const Rect2i r = rect.intersection({0, 0, _width, _height});
    if (!r.has_area()) return Image(0, 0, _format);
    Image out(r.size.x, r.size.y, _format);
    out.blit_rect(*this, r, {0, 0});
    return out;
}

Rect2i Image::crop_to_used() {
    // A fully transparent picture has no used rectangle and so ends up 0 x 0, keeping its format.
    const Rect2i used = get_used_rect();
    *this = get_region(used);
    return used;
}

void Image::crop(int width, int height) {
    if (width == _width && height == _height) return;  // as it stands: no second copy of a large picture
    Image out(width, height, _format);
    // The blit clips the old picture to the new size; where the new one is larger, the
    // constructor's zeros remain.
    out.blit_rect(*this, {0, 0, _width, _height}, {0, 0});
    *this = std::move(out);
}

void Image::resize(int width, int height, Interpolation interpolation) {
    Image out(width, height, _format);
    // Leaving here avoids dividing by a zero size below. An empty source still yields a zeroed
    // picture of the requested size.
    if (out.is_empty() || is_empty()) {
        *this = std::move(out);
        return;
    }
    const int bpp = bytes_per_pixel();
    const float sx = static_cast<float>(_width) / out._width;
    const float sy = static_cast<float>(_height) / out._height;
    for (int y = 0; y < out._height; ++y) {
        for (int x = 0; x < out._width; ++x) {
            std::uint8_t* d = out.pixel_ptr(x, y);
            if (interpolation == Interpolation::NEAREST) {
                // Sampling is at pixel centres: shrinking 4 columns to 2 gives sx = 2 and picks
                // source columns 1 and 3. The min keeps rounding from stepping past the last
                // column.
                const int px = std::min(_width - 1, static_cast<int>((x + 0.5f) * sx));
                const int py = std::min(_height - 1, static_cast<int>((y + 0.5f) * sy));
                std::memcpy(d, pixel_ptr(px, py), bpp);
                continue;
            }
            // Subtracting 0.5 turns a centre position into an index: from 4 columns to 2, target 0
            // maps to 0.5, an even mix of columns 0 and 1. Enlarging can give values below 0, so
            // the clamp holds the edge pixel.
            const float fx = std::clamp((x + 0.5f) * sx - 0.5f, 0.0f, static_cast<float>(_width - 1));
            const float fy = std::clamp((y + 0.5f) * sy - 0.5f, 0.0f, static_cast<float>(_height - 1));
            const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
            const int x1 = std::min(x0 + 1, _width - 1), y1 = std::min(y0 + 1, _height - 1);
            const float tx = fx - x0, ty = fy - y0;
            // Each byte, alpha included, is mixed on its own, without weighting colour by alpha.
            // At the right or bottom edge both neighbours are the same pixel.
            for (int c = 0; c < bpp; ++c) {
                const float top = pixel_ptr(x0, y0)[c] * (1 - tx) + pixel_ptr(x1, y0)[c] * tx;
                const float bottom = pixel_ptr(x0, y1)[c] * (1 - tx) + pixel_ptr(x1, y1)[c] * tx;
                d[c] = static_cast<std::uint8_t>(std::lround(top * (1 - ty) + bottom * ty));
            }
        }
    }
    *this = std::move(out);
}

Image Image::converted(Format format) const {
    // Other conversions go through Color and can lose data: RGBA8 to L8 averages the colour and
    // discards alpha, which converting back cannot restore.
    if (format == _format) return *this;
    Image out(_width, _height, format);
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) out.set_pixel(x, y, get_pixel(x, y));
    return out;
}

void Image::flip_x() {
    const int bpp = bytes_per_pixel();
    // Stopping at half the width keeps pairs from being swapped back; an odd middle column stays
    // put. Whole pixels are swapped, so their channel order is unchanged.
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width / 2; ++x) std::swap_ranges(pixel_ptr(x, y), pixel_ptr(x, y) + bpp, pixel_ptr(_width - 1 - x, y));
}

void Image::flip_y() {
    const std::size_t row = static_cast<std::size_t>(_width) * bytes_per_pixel();
    for (int y = 0; y < _height / 2; ++y) std::swap_ranges(pixel_ptr(0, y), pixel_ptr(0, y) + row, pixel_ptr(0, _height - 1 - y));
}

void Image::premultiply_alpha() {
    if (_format == Format::L8) return;
    const int bpp = bytes_per_pixel();
    for (std::size_t i = 0; i < _data.size(); i += bpp) {
        const unsigned a = _data[i + bpp - 1];
        // Adding 127 rounds to nearest: 201 at alpha 128 gives 25855 / 255 = 101, where plain
        // division gives 100. The alpha byte is left alone, so a second call would darken the
        // colours again.
        for (int c = 0; c < bpp - 1; ++c) _data[i + c] = static_cast<std::uint8_t>((_data[i + c] * a + 127) / 255);
    }
}

}  // namespace engine
