/*
 * Cuts sheets into animations and tints them in two ways: still_picture multiplies the pixels
 * itself and returns a finished texture, while material leaves the work to a shader that takes the
 * same region names as parameters. tints_from turns a colour record into the map both take, and
 * MASK_REGIONS ties the names to mask colours throughout. The one shared state is the tint shader,
 * loaded on first need and kept. Unusable entries are skipped rather than failing the whole call.
 */
#include "src/entities/outfit_colorizer.h"

#include <algorithm>
#include <cmath>

#include "engine/io/Paths.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "src/singletons/log.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

std::uint8_t byte_of(float channel) {
    // Rounds and clamps, so 0.999 becomes 255 and anything above 1 stays 255; mask_region compares
    // these bytes exactly.
    return static_cast<std::uint8_t>(std::clamp(std::lround(channel * 255.0f), 0L, 255L));
}

std::shared_ptr<const engine::Shader> tint_shader() {
    // One program for every tinted look: materials differ only in their values.
    static std::shared_ptr<const engine::Shader> shader;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failed load is not repeated for every character.
        tried = true;
        if (const auto path = engine::Paths::data_path(OutfitColorizer::TINT_SHADER)) {
            std::string error;
            shader = engine::Shader::load(path->string(), &error);
        }
        if (!shader)
            if (Log* log = Log::get())
                log->warn_once("shader:outfit_tint", "asset_missing", {{"path", OutfitColorizer::TINT_SHADER}});
    }
    return shader;
}

}  // namespace

std::shared_ptr<engine::SpriteFrames> OutfitColorizer::build_sprite_frames(
    const std::shared_ptr<const engine::Texture>& sheet, const Value& descriptor) {
    auto frames = std::make_shared<engine::SpriteFrames>();
    if (!sheet) return frames;
    const int size = static_cast<int>(val::get_int(descriptor, "frame_size"));
    const int columns = static_cast<int>(val::get_int(descriptor, "columns", 8));
    const Value& animations = val::get(descriptor, "animations");
    // Returns the set as it was made, so callers get a set without cut frames rather than null.
    // Zero columns would also divide by zero below.
    if (size <= 0 || columns <= 0 || !animations.is_object()) return frames;
    const engine::Vector2i sheet_size = sheet->get_sizei();
    bool has_default = false;
    for (const auto& [name, animation] : animations.items()) {
        if (!animation.is_object()) continue;
        has_default = has_default || name == engine::SpriteFrames::DEFAULT_ANIMATION;
        frames->add_animation(name);
        frames->set_animation_loop(name, val::get_bool(animation, "loop", true));
        frames->set_animation_speed(name, val::get_float(animation, "fps", DEFAULT_FPS));
        for (const Value& index : val::get_array(animation, "frames")) {
            if (!val::is_whole_number(index)) continue;
            const double i = index.get<double>();
            // Tested while still a double, because casting one outside int's range is undefined.
            if (i < 0 || i > 1e6) continue;
            const int n = static_cast<int>(i);
            // With 32-pixel frames in 8 columns, index 10 is cut at x 64, y 32.
            const int x = (n % columns) * size;
            const int y = (n / columns) * size;
            if (x + size > sheet_size.x || y + size > sheet_size.y) continue;
            frames->add_frame(name, engine::AtlasTexture::create(
                                        sheet, engine::Rect2(engine::Vector2(x, y), engine::Vector2(size, size))));
        }
    }
    // The set's own default animation goes unless the descriptor names one like it.
    if (!has_default) frames->remove_animation(engine::SpriteFrames::DEFAULT_ANIMATION);
    return frames;
}

std::string_view OutfitColorizer::mask_region(const engine::Color& mask) {
    // A see-through pixel names no region, whatever colour it stores.
    if (mask.a <= 0.0f) return "";
    const std::uint8_t r = byte_of(mask.r), g = byte_of(mask.g), b = byte_of(mask.b);
    for (const MaskRegion& region : MASK_REGIONS)
        if (r == region.r && g == region.g && b == region.b) return region.region;
    return "";
}

std::shared_ptr<engine::Texture> OutfitColorizer::still_picture(const engine::TextureRef& frame, const Tints& tints) {
    if (!frame) return nullptr;
    engine::Image picture = frame->get_image();
    if (picture.is_empty()) return nullptr;
    picture.convert(engine::Image::Format::RGBA8);
    const engine::Texture* source = frame->get_source();
    if (!tints.empty() && source) {
        const engine::Image& sheet = source->image();
        const engine::Rect2 region = frame->get_source_region();
        const engine::Rect2 margin = frame->get_margin();
        const int mask_shift = sheet.get_width() / 2;
        // A trimmed frame's picture includes its margin, so the margin is taken off to line both
        // up. Region x 70 with margin 6 gives left 64; picture pixel 6 then reads sheet x 70, and
        // on a sheet 512 wide its mask at 326.
        const int left = static_cast<int>(region.position.x) - static_cast<int>(margin.position.x);
        const int top = static_cast<int>(region.position.y) - static_cast<int>(margin.position.y);
        // Only frames in the picture half have a mask beside them.
        if (left + picture.get_width() <= mask_shift) {
            for (int y = 0; y < picture.get_height(); ++y) {
                for (int x = 0; x < picture.get_width(); ++x) {
                    engine::Color pixel = picture.get_pixel(x, y);
                    if (pixel.a <= 0.0f) continue;
                    const std::string_view name = mask_region(sheet.get_pixel(left + x + mask_shift, top + y));
                    if (name.empty()) continue;
                    const auto tint = tints.find(name);
                    if (tint == tints.end()) continue;
                    // Multiplying keeps the shading: white takes the full tint, grey 0.5 under 0.8
                    // becomes 0.4, black stays black. Alpha is kept.
                    picture.set_pixel(x, y, {pixel.r * tint->second.r, pixel.g * tint->second.g,
                                             pixel.b * tint->second.b, pixel.a});
                }
            }
        }
    }
    // Cropped last, because the mask lookup relies on uncropped coordinates.
    const engine::Rect2i used = picture.get_used_rect();
    if (used.size.x <= 0 || used.size.y <= 0) return nullptr;
    return engine::Texture::create(picture.get_region(used));
}

std::shared_ptr<engine::ShaderMaterial> OutfitColorizer::material(const Tints& tints) {
    std::shared_ptr<const engine::Shader> shader = tint_shader();
    if (!shader) return nullptr;
    auto material = engine::ShaderMaterial::create(shader);
    // Regions without a tint leave their parameter unset.
    for (const MaskRegion& region : MASK_REGIONS)
        if (auto it = tints.find(region.region); it != tints.end())
            material->set_shader_parameter(region.region, it->second);
    return material;
}

OutfitColorizer::Tints OutfitColorizer::tints_from(const Value& colors) {
    Tints tints;
    if (!colors.is_object()) return tints;
    // Walks the known regions, not the record, so other keys are ignored.
    for (const MaskRegion& region : MASK_REGIONS) {
        const Value& text = val::get(colors, region.region);
        if (!text.is_string()) continue;
        const std::string& s = text.get_ref<const std::string&>();
        if (s.empty() || s[0] != '#') continue;
        if (auto color = engine::Color::from_html(s)) tints.emplace(std::string(region.region), *color);
    }
    return tints;
}

}  // namespace game
