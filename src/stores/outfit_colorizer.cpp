/*
 * Cuts animation frames from sheets and recolours their marked regions, either through a tint
 * shader material or by baking pixels into an image. each_cell is the single walk over a
 * descriptor, and both forms of build_sprite_frames rest on it. tints_from keeps colours as they
 * were sent; set_tints, shared_material and bake_image each pass them through resolve_tint, so
 * drawn and baked pictures start from the same lifted colours. The shader, the batch material and
 * the cache of shared materials are statics that outlive any single caller.
 */
#include "src/stores/outfit_colorizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>

#include "engine/io/Paths.h"
#include "engine/render/AtlasTexture.h"
#include "engine/render/BatchedShaderMaterial.h"
#include "engine/render/Image.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderMaterial.h"
#include "src/core/log.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

std::uint8_t byte_of(float channel) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(channel * 255.0f), 0L, 255L));
}

std::shared_ptr<const engine::Shader> tint_shader() {
    // One program for every tinted look: materials differ only in their values.
    static std::shared_ptr<const engine::Shader> shader;
    // Set before the load is tried, so a failed load is not repeated on later calls; the shader
    // then stays null and callers have to cope with that.
    static bool tried = false;
    if (!tried) {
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
    // A missing sheet gives an empty set and not null, unlike the loaders that return null for a
    // missing file.
    if (!sheet) return std::make_shared<engine::SpriteFrames>();
    return build_sprite_frames(sheet->get_sizei(), descriptor, [&sheet](const std::string&, const engine::Rect2i& cell) {
        return engine::AtlasTexture::create(sheet, engine::Rect2(cell.position.to_float(), cell.size.to_float()));
    });
}

std::shared_ptr<engine::SpriteFrames> OutfitColorizer::build_sprite_frames(engine::Vector2i sheet_size,
                                                                           const Value& descriptor, const FrameAt& frame_at) {
    auto frames = std::make_shared<engine::SpriteFrames>();
    bool has_default = false;
    each_cell(sheet_size, descriptor, [&](const std::string& name, const Value& animation, const engine::Rect2i* cell) {
        // The call with a null cell comes before the cells of its animation, so the animation
        // exists by the time add_frame names it. An animation whose cells are all left out stays
        // in the set with no frames, which is why callers check the frame count.
        if (!cell) {
            has_default = has_default || name == engine::SpriteFrames::DEFAULT_ANIMATION;
            frames->add_animation(name);
            frames->set_animation_loop(name, val::get_bool(animation, "loop", true));
            frames->set_animation_speed(name, val::get_float(animation, "fps", DEFAULT_FPS));
            return;
        }
        frames->add_frame(name, frame_at(name, *cell));
    });
    // The engine's default animation stays only if the descriptor has an entry of that name.
    if (!has_default) frames->remove_animation(engine::SpriteFrames::DEFAULT_ANIMATION);
    return frames;
}

void OutfitColorizer::each_cell(engine::Vector2i sheet_size, const Value& descriptor, const CellVisit& visit) {
    const int size = static_cast<int>(val::get_int(descriptor, "frame_size"));
    const int columns = static_cast<int>(val::get_int(descriptor, "columns", 8));
    const Value& animations = val::get(descriptor, "animations");
    // Nothing is visited for an unusable descriptor. This also keeps a zero column count away from
    // the division below.
    if (size <= 0 || columns <= 0 || !animations.is_object()) return;
    for (const auto& [name, animation] : animations.items()) {
        if (!animation.is_object()) continue;
        visit(name, animation, nullptr);
        for (const Value& index : val::get_array(animation, "frames")) {
            if (!val::is_whole_number(index)) continue;
            const double i = index.get<double>();
            // The range is tested while the value is still a double, because converting a double
            // that does not fit an int is undefined.
            if (i < 0 || i > 1e6) continue;
            const int n = static_cast<int>(i);
            // With frame_size 64 and 8 columns, index 19 is column 3 and row 2, so its cell starts
            // at (192, 128).
            const engine::Rect2i cell{(n % columns) * size, (n / columns) * size, size, size};
            // A cell that sticks out even partly is dropped, and the frames after it move up one
            // place in the animation. The bound is the whole sheet, mask half included.
            if (cell.end().x > sheet_size.x || cell.end().y > sheet_size.y) continue;
            visit(name, animation, &cell);
        }
    }
}

std::string_view OutfitColorizer::mask_region(const engine::Color& mask) {
    // Any visible alpha counts in full. The colour is compared after rounding to bytes, so a red
    // of 0.999 still reads as 255.
    if (mask.a <= 0.0f) return "";
    const std::uint8_t r = byte_of(mask.r), g = byte_of(mask.g), b = byte_of(mask.b);
    for (const MaskRegion& region : MASK_REGIONS)
        if (r == region.r && g == region.g && b == region.b) return region.region;
    return "";
}

engine::Color OutfitColorizer::resolve_tint(const engine::Color& tint) {
    const float v = std::max({tint.r, tint.g, tint.b});
    if (v >= MIN_TINT_VALUE) return tint;
    // Black has no ratio between its channels to keep, and dividing by it is impossible, so it
    // becomes the darkest allowed grey.
    if (v <= 0.0f) return {MIN_TINT_VALUE, MIN_TINT_VALUE, MIN_TINT_VALUE, tint.a};
    // Scaling the channels alike keeps the hue. A tint of (18, 9, 0) in bytes has 18 as its
    // brightest channel, is lifted by 2 and becomes (36, 18, 0).
    const float lift = MIN_TINT_VALUE / v;
    return {tint.r * lift, tint.g * lift, tint.b * lift, tint.a};
}

std::uint32_t OutfitColorizer::tint_word(const engine::Color& tint) {
    auto channel = [](float v) {
        // The clamp keeps each channel in its 10 bits; a larger value would spill into the next
        // channel.
        return static_cast<std::uint32_t>(std::clamp(std::lround(v * 1023.0f), 0L, 1023L));
    };
    // White has 1023 in each channel and gives 0xFFFFFFFD: bits 2 to 31 set, bit 0 set as the mark
    // of a tint, and bit 1 left at 0.
    return 1u | channel(tint.r) << 2 | channel(tint.g) << 12 | channel(tint.b) << 22;
}

void OutfitColorizer::set_tints(engine::ShaderMaterial& material, const Tints& tints) {
    material.set_shader_parameter(TINTED_PARAMETER, true);
    engine::DrawParams words{};
    // words[i] belongs to MASK_REGIONS[i], so the order of that array is part of what the shader
    // receives.
    for (std::size_t i = 0; i < MASK_REGIONS.size(); ++i) {
        const auto it = tints.find(MASK_REGIONS[i].region);
        const engine::Color c = it == tints.end() ? engine::Color{1, 1, 1, 1} : resolve_tint(it->second);
        // The uniforms keep the values for effects that copy them; the shader reads the words.
        material.set_shader_parameter("outfit_" + std::string(MASK_REGIONS[i].region), engine::Vector3f{c.r, c.g, c.b});
        words[i] = tint_word(c);
    }
    // Every look of the tint shader draws as one material: characters of one sheet share a batch.
    const std::shared_ptr<const engine::Shader> shader = tint_shader();
    auto* batched = dynamic_cast<engine::BatchedShaderMaterial*>(&material);
    // Only a batched material that runs this very shader gets the words. Any other material passed
    // in is tinted through its uniforms alone.
    if (batched && shader && material.get_shader() == shader) {
        // Without words and with its uniforms untinted it draws triangles as they are, and it reads a
        // frame's mask only half the picture's width to the right: map objects may go out in its
        // draws, and frames copied with their masks beside them may stand in for the sheet's.
        static const std::shared_ptr<const engine::ShaderMaterial> batch = [&shader] {
            // Made once, on the first call that gets here; the condition above has already ruled
            // out a null shader. The reference to the local shader is used only during that first
            // run.
            auto made = engine::ShaderMaterial::create(shader);
            made->set_plain_without_words(true);
            made->set_reads_right_half(true);
            return made;
        }();
        batched->set_batched_as(batch, words);
    }
}

void OutfitColorizer::copy_tints(const engine::Material* source, engine::ShaderMaterial& target) {
    const auto* tinted = dynamic_cast<const engine::ShaderMaterial*>(source);
    const std::shared_ptr<const engine::Shader> shader = tint_shader();
    const bool is_tinted = tinted && tinted->get_shader() && shader && tinted->get_shader() == shader;
    // Written in both cases, so a target used before for a tinted source is switched back to
    // untinted when the new source has no tint. A null source counts as untinted.
    target.set_shader_parameter(TINTED_PARAMETER, is_tinted);
    if (!is_tinted) return;
    for (const MaskRegion& region : MASK_REGIONS) {
        const std::string name = "outfit_" + std::string(region.region);
        // Reads the uniforms that set_tints wrote, so both places must build the same "outfit_"
        // names.
        target.set_shader_parameter(name, tinted->get_shader_parameter(name));
    }
}

engine::Image OutfitColorizer::bake_image(const engine::Image& base_in, const engine::Image& mask_in, const Tints& tints) {
    // Per region: its marker key and three tables of 256 entries, one multiplication per entry.
    struct Bound {
        std::uint32_t key;
        std::array<std::array<std::uint8_t, 256>, 3> table;
    };
    std::vector<Bound> bound;
    for (const MaskRegion& region : MASK_REGIONS) {
        const auto it = tints.find(region.region);
        // A region without a tint gets no entry, so its pixels keep their colour, which is what
        // white does in set_tints.
        if (it == tints.end()) continue;
        const engine::Color c = resolve_tint(it->second);
        // The marker is packed as 0xRRGGBB: body is 0xFF0000 and head is 0xFFFF00. The mask pixels
        // below are packed the same way.
        Bound b{(std::uint32_t{region.r} << 16) | (std::uint32_t{region.g} << 8) | region.b, {}};
        const float channels[3] = {c.r, c.g, c.b};
        // The product is truncated, not rounded: a pixel value of 255 under a channel of 0.5 gives
        // 127.
        for (int ch = 0; ch < 3; ++ch)
            for (int v = 0; v < 256; ++v)
                b.table[ch][v] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(v * channels[ch]), 0, 255));
        bound.push_back(b);
    }
    engine::Image out = base_in;
    // The loop below steps four bytes per pixel, so picture and mask must both be RGBA8 first.
    // Converting before the early return means the result has this format without tints too.
    out.convert(engine::Image::Format::RGBA8);
    if (bound.empty()) return out;
    engine::Image mask = mask_in;
    mask.convert(engine::Image::Format::RGBA8);
    // When the sizes differ, only the shared area is tinted and the rest of the picture stays as
    // it is.
    const int w = std::min(out.get_width(), mask.get_width());
    const int h = std::min(out.get_height(), mask.get_height());
    // The key finds its region in one lookup; four entries fit a flat search best.
    for (int y = 0; y < h; ++y) {
        std::uint8_t* px = out.pixel_ptr(0, y);
        const std::uint8_t* mk = mask.pixel_ptr(0, y);
        for (int x = 0; x < w; ++x, px += 4, mk += 4) {
            if (mk[3] == 0) continue;
            const std::uint32_t key = (std::uint32_t{mk[0]} << 16) | (std::uint32_t{mk[1]} << 8) | mk[2];
            const Bound* hit = nullptr;
            for (const Bound& b : bound)
                if (b.key == key) {
                    hit = &b;
                    break;
                }
            // A visible mask pixel of another colour, such as a blended edge, matches no marker
            // and leaves the picture pixel alone.
            if (!hit) continue;
            px[0] = hit->table[0][px[0]];
            px[1] = hit->table[1][px[1]];
            px[2] = hit->table[2][px[2]];
        }
    }
    return out;
}

std::shared_ptr<engine::Texture> OutfitColorizer::still_picture(const engine::TextureRef& frame, const Tints& tints) {
    if (!frame) return nullptr;
    engine::Image picture;
    const engine::Texture* source = frame->get_source();
    bool baked = false;
    if (!tints.empty() && source) {
        const engine::Image& sheet = source->image();
        const engine::Rect2 region = frame->get_source_region();
        const int mask_shift = sheet.get_width() / 2;
        const engine::Rect2i cell{static_cast<int>(region.position.x), static_cast<int>(region.position.y),
                                  static_cast<int>(region.size.x), static_cast<int>(region.size.y)};
        // The mask must lie inside the sheet's right half; a cell that reaches past it stays untinted.
        if (cell.size.x > 0 && cell.size.y > 0 && cell.position.x >= 0 && cell.position.y >= 0 &&
            cell.position.x + cell.size.x <= mask_shift && cell.position.y + cell.size.y <= sheet.get_height()) {
            // On a sheet 1024 wide the shift is 512, so the cell at x = 64 has its mask at x =
            // 576.
            const engine::Rect2i mask_cell{cell.position.x + mask_shift, cell.position.y, cell.size.x, cell.size.y};
            picture = bake_image(sheet.get_region(cell), sheet.get_region(mask_cell), tints);
            baked = true;
        }
    }
    // Reached without tints, without a source texture, or when the cell has no mask inside the
    // sheet. The picture is then the frame's own image.
    if (!baked) {
        picture = frame->get_image();
        if (picture.is_empty()) return nullptr;
        picture.convert(engine::Image::Format::RGBA8);
    }
    // Baking leaves alpha untouched, so a cell is cropped to the same rectangle whether it is
    // tinted or not.
    const engine::Rect2i used = picture.get_used_rect();
    if (used.size.x <= 0 || used.size.y <= 0) return nullptr;
    return engine::Texture::create(picture.get_region(used));
}

std::shared_ptr<engine::ShaderMaterial> OutfitColorizer::material(const Tints& tints) {
    std::shared_ptr<const engine::Shader> shader = tint_shader();
    if (!shader) return nullptr;
    auto material = engine::BatchedShaderMaterial::create(shader);
    set_tints(*material, tints);
    return material;
}

std::shared_ptr<engine::ShaderMaterial> OutfitColorizer::shared_material(const Tints& tints) {
    // Kept weakly: a look nobody wears any more is gone with its last character.
    static std::map<std::array<std::uint8_t, 12>, std::weak_ptr<engine::ShaderMaterial>> cache;
    // Four regions of three bytes each, taken after lifting. A missing region and a white one
    // therefore share a key, and so do black and the grey (36, 36, 36). Alpha is not part of the
    // key.
    std::array<std::uint8_t, 12> key{};
    for (std::size_t i = 0; i < MASK_REGIONS.size(); ++i) {
        const auto it = tints.find(MASK_REGIONS[i].region);
        const engine::Color c = it == tints.end() ? engine::Color{1, 1, 1, 1} : resolve_tint(it->second);
        key[i * 3] = byte_of(c.r);
        key[i * 3 + 1] = byte_of(c.g);
        key[i * 3 + 2] = byte_of(c.b);
    }
    // An entry whose material has died fails to lock, falls through to a new material and is
    // overwritten below.
    if (auto found = cache.find(key); found != cache.end())
        if (auto kept = found->second.lock()) return kept;
    auto made = material(tints);
    if (!made) return nullptr;
    // Dead entries are swept out only when the map is full, so ordinary calls don't pay for the
    // walk.
    if (cache.size() >= SHARED_MATERIALS)
        for (auto it = cache.begin(); it != cache.end();) it = it->second.expired() ? cache.erase(it) : std::next(it);
    if (cache.size() < SHARED_MATERIALS) cache[key] = made;
    return made;
}

OutfitColorizer::Tints OutfitColorizer::tints_from(const Value& colors) {
    Tints tints;
    if (!colors.is_object()) return tints;
    // Walking the known regions and not the record's keys means unknown keys are ignored. A region
    // left out here is drawn white, that is, unchanged.
    for (const MaskRegion& region : MASK_REGIONS) {
        const Value& text = val::get(colors, region.region);
        if (!text.is_string()) continue;
        const std::string& s = text.get_ref<const std::string&>();
        // The leading '#' is required here, before from_html sees the text, so a colour given by
        // name is not taken.
        if (s.empty() || s[0] != '#') continue;
        if (auto color = engine::Color::from_html(s)) tints.emplace(std::string(region.region), *color);
    }
    return tints;
}

}  // namespace game
