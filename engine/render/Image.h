#pragma once
// A picture in memory: RGBA8, L8 (grey) or LA8 (grey + alpha), row-major with
// no padding. Loads PNG and WebP, writes PNG, and offers the pixel operations
// the game needs to compose atlases (blit, masked copy, crop, resize).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect2i.h"
#include "engine/core/Vector2i.h"

namespace engine {

class Image {
public:
    enum class Format { L8, LA8, RGBA8 };
    enum class Interpolation { NEAREST, BILINEAR };
    // Pictures above this size on either axis are refused (corrupt headers, bombs).
    static constexpr int MAX_DIMENSION = 16384;

    Image() = default;
    // A zeroed (transparent black) picture; sizes are clamped to 0..MAX_DIMENSION.
    Image(int width, int height, Format format = Format::RGBA8);
    // Takes the pixel bytes; an empty picture if their count does not match.
    Image(int width, int height, Format format, std::vector<std::uint8_t> data);

    // --- loading and saving (error text in *error when given) ---
    // Decodes PNG or WebP by the file's signature.
    [[nodiscard]] static std::optional<Image> load(const std::string& path, std::string* error = nullptr);
    [[nodiscard]] static std::optional<Image> load_from_memory(std::span<const std::uint8_t> bytes,
                                                               std::string* error = nullptr);
    [[nodiscard]] static std::optional<Image> load_png_from_memory(std::span<const std::uint8_t> bytes,
                                                                   std::string* error = nullptr);
    [[nodiscard]] static std::optional<Image> load_webp_from_memory(std::span<const std::uint8_t> bytes,
                                                                    std::string* error = nullptr);
    [[nodiscard]] bool save_png(const std::string& path) const;
    [[nodiscard]] std::vector<std::uint8_t> save_png_to_memory() const;

    // --- shape ---
    [[nodiscard]] int get_width() const { return _width; }
    [[nodiscard]] int get_height() const { return _height; }
    [[nodiscard]] Vector2i get_size() const { return {_width, _height}; }
    [[nodiscard]] Format get_format() const { return _format; }
    [[nodiscard]] bool is_empty() const { return _width == 0 || _height == 0; }
    [[nodiscard]] int bytes_per_pixel() const { return bytes_per_pixel(_format); }
    [[nodiscard]] static int bytes_per_pixel(Format format);
    [[nodiscard]] const std::vector<std::uint8_t>& get_data() const { return _data; }
    [[nodiscard]] std::vector<std::uint8_t>& data() { return _data; }
    [[nodiscard]] const std::uint8_t* pixel_ptr(int x, int y) const;
    [[nodiscard]] std::uint8_t* pixel_ptr(int x, int y);

    // --- pixels (out-of-range reads give transparent black, writes are ignored) ---
    [[nodiscard]] Color get_pixel(int x, int y) const;
    [[nodiscard]] Color get_pixelv(Vector2i p) const { return get_pixel(p.x, p.y); }
    void set_pixel(int x, int y, const Color& color);
    void set_pixelv(Vector2i p, const Color& color) { set_pixel(p.x, p.y, color); }
    void fill(const Color& color);
    void fill_rect(const Rect2i& rect, const Color& color);

    // --- composing (rectangles are clipped to both pictures; formats are converted) ---
    // Copies src_rect of src to dst, replacing the pixels.
    void blit_rect(const Image& src, const Rect2i& src_rect, Vector2i dst);
    // Like blit_rect, but only where the mask (same size as src) has alpha > 0.
    void blit_rect_mask(const Image& src, const Image& mask, const Rect2i& src_rect, Vector2i dst);
    // Alpha-blends src over this picture ("over" operator).
    void blend_rect(const Image& src, const Rect2i& src_rect, Vector2i dst);

    // The smallest rectangle holding every pixel with alpha > 0 (empty when none).
    [[nodiscard]] Rect2i get_used_rect() const;
    [[nodiscard]] Image get_region(const Rect2i& rect) const;
    // Crops to the used rectangle; returns the rectangle kept (in the old coordinates).
    Rect2i crop_to_used();
    // Keeps the top-left width x height pixels (growing pads with transparent black).
    void crop(int width, int height);
    void resize(int width, int height, Interpolation interpolation = Interpolation::BILINEAR);
    [[nodiscard]] Image converted(Format format) const;
    void convert(Format format) { *this = converted(format); }
    void flip_x();
    void flip_y();
    void premultiply_alpha();

    bool operator==(const Image&) const = default;

private:
    int _width = 0;
    int _height = 0;
    Format _format = Format::RGBA8;
    std::vector<std::uint8_t> _data;
};

}  // namespace engine
