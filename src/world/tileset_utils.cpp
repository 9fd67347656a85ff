/*
 * Answers questions about tile pictures, builds cache keys and hands out one shared material. The
 * two pixel tests work on different inputs: frames_opaque scans a picture given by the caller,
 * while texture_alpha_at finds the pixels itself through TextureAtlas::kept_pixels, so it never
 * fetches any that are not in memory. The material is the only state kept here between calls.
 */
#include "src/world/tileset_utils.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/io/Paths.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "src/world/texture_atlas.h"

namespace game {

std::string TilesetUtils::ysort_cache_key(std::uint64_t tileset_id, int source_id, int atlas_x, int atlas_y,
                                          int ysort_origin) {
    // The longest key takes 69 bytes: 20 digits, four ints of up to 11 characters, four colons and
    // the terminator.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%llu:%d:%d:%d:%d", static_cast<unsigned long long>(tileset_id), source_id, atlas_x,
                  atlas_y, ysort_origin);
    return buf;
}

bool TilesetUtils::frames_opaque(const engine::Image& picture, const std::vector<engine::Rect2i>& frames) {
    if (picture.is_empty() || frames.empty()) return false;
    const auto format = picture.get_format();
    const engine::Rect2i whole{{0, 0}, picture.get_size()};
    for (const engine::Rect2i& frame : frames) {
        // Clipping changes a frame that sticks out: 32 wide at x 16 in a 32-wide picture shrinks
        // to 16. This keeps pixel_ptr in range below. A frame without area would otherwise pass
        // with no texel tested.
        if (frame.intersection(whole) != frame || !frame.has_area()) return false;
        if (format == engine::Image::Format::L8) continue;
        // Byte offset of alpha within a texel: LA8 stores luminance first, RGBA three colours
        // first.
        const int alpha_at = format == engine::Image::Format::LA8 ? 1 : 3;
        for (int y = frame.position.y; y < frame.end().y; ++y)
            for (int x = frame.position.x; x < frame.end().x; ++x)
                if (picture.pixel_ptr(x, y)[alpha_at] != 255) return false;
    }
    return true;
}

std::shared_ptr<engine::ShaderMaterial> TilesetUtils::highlight_tile_material() {
    // Assigned only after the shader has loaded, so a failed call leaves it null and the next one
    // retries.
    static std::shared_ptr<engine::ShaderMaterial> material;
    if (material) return material;
    const auto path = engine::Paths::data_path(HIGHLIGHT_SHADER);
    if (!path) return nullptr;
    auto shader = engine::Shader::load(path->string());
    if (!shader) return nullptr;
    material = engine::ShaderMaterial::create(std::move(shader));
    return material;
}

std::string TilesetUtils::picture_name(std::string_view path) {
    // Only the last extension goes: "a/b.tile.png" gives "b.tile".
    return std::filesystem::path(std::string(path)).stem().string();
}

float TilesetUtils::texture_alpha_at(const engine::Texture2D* texture, engine::Vector2 point) {
    if (!texture) return 0.0f;
    const engine::Texture* source = texture->get_source();
    engine::Vector2 at = point;
    if (source != texture) {
        // A sub-picture: ask its source at the point shifted by the sub-picture's place.
        if (!source) return 1.0f;
        const engine::Rect2 region = texture->get_source_region();
        const engine::Rect2 margin = texture->get_margin();
        at = {point.x - margin.position.x, point.y - margin.position.y};
        // Tested before the shift, or a point beyond the region would read a neighbour on the
        // page. With margin (2, 3) and region position (64, 32), point (10, 8) becomes (8, 5),
        // then (72, 37).
        if (at.x < 0 || at.y < 0 || at.x >= region.size.x || at.y >= region.size.y) return 0.0f;
        at = {at.x + region.position.x, at.y + region.position.y};
    }
    const engine::Image* kept = TextureAtlas::kept_pixels(source);
    if (!kept) return 1.0f;  // no pixels in memory to read
    const engine::Image& picture = *kept;
    // A plain cast would turn -0.5 into column 0; floor gives -1, which counts as outside.
    const int x = static_cast<int>(std::floor(at.x));
    const int y = static_cast<int>(std::floor(at.y));
    if (x < 0 || y < 0 || x >= picture.get_width() || y >= picture.get_height()) return 0.0f;
    return picture.get_pixel(x, y).a;
}

}  // namespace game
