#pragma once
// Turns tinted sheets into what characters show: the animated frame set cut
// from a sheet by its descriptor, a still picture of one frame recoloured by
// the sheet's mask, and the tint material that recolours frames as they draw.
// A sheet keeps its colour mask half the sheet's width to the right of every
// frame: pure red is the body, yellow the head, green the legs, blue the feet.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Rect2i.h"
#include "engine/core/Value.h"
#include "engine/render/SpriteFrames.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"

namespace engine {
class Image;
class Material;
class ShaderMaterial;
}

namespace game {

class OutfitColorizer {
public:
    using Tints = std::map<std::string, engine::Color, std::less<>>;

    struct MaskRegion {
        std::string_view region;
        std::uint8_t r, g, b;
    };
    static constexpr std::array<MaskRegion, 4> MASK_REGIONS = {{
        {"body", 255, 0, 0},
        {"head", 255, 255, 0},
        {"legs", 0, 255, 0},
        {"feet", 0, 0, 255},
    }};
    static constexpr std::string_view TINT_SHADER = "shaders/outfit_tint.glsl";
    static constexpr double DEFAULT_FPS = 8.0;
    // The least brightness of a tint, by its brightest channel: no region ever turns black.
    static constexpr float MIN_TINT_VALUE = 36.0f / 255.0f;
    static constexpr std::string_view TINTED_PARAMETER = "outfit_tinted";

    // One animation per descriptor entry ({"frame_size", "columns", "animations":
    // name -> {"frames", "fps", "loop"}}); frame index i is the square at column
    // i mod columns, row i / columns. Frames outside the sheet are left out.
    [[nodiscard]] static std::shared_ptr<engine::SpriteFrames> build_sprite_frames(
        const std::shared_ptr<const engine::Texture>& sheet, const engine::Value& descriptor);
    // The same frame set for a sheet of `sheet_size`, each frame whatever `frame_at` gives for its cell.
    using FrameAt = std::function<engine::TextureRef(const std::string& animation, const engine::Rect2i& cell)>;
    [[nodiscard]] static std::shared_ptr<engine::SpriteFrames> build_sprite_frames(engine::Vector2i sheet_size,
                                                                                   const engine::Value& descriptor,
                                                                                   const FrameAt& frame_at);
    // Each animation of a descriptor (cell null), then each of its frames' cells inside the sheet.
    using CellVisit = std::function<void(const std::string& animation, const engine::Value& entry, const engine::Rect2i* cell)>;
    static void each_cell(engine::Vector2i sheet_size, const engine::Value& descriptor, const CellVisit& visit);

    // A standalone picture of one frame, baked with the tints when some are given
    // and the frame is a cell of a sheet's picture half (a cell whose mask would
    // fall outside the sheet stays untinted), cropped to its visible pixels; null
    // for no frame or a frame without a visible pixel.
    [[nodiscard]] static std::shared_ptr<engine::Texture> still_picture(const engine::TextureRef& frame,
                                                                        const Tints& tints = {});

    // A new material of the tint shader with `tints` set; null when the shader cannot be read.
    [[nodiscard]] static std::shared_ptr<engine::ShaderMaterial> material(const Tints& tints);
    // One material per distinct set of resolved tints, shared by every character that wears
    // them, so characters of one sheet and one look draw in one batch. Nobody may re-tint it
    // (the outfit editor's preview takes its own from material()). At most SHARED_MATERIALS
    // are remembered; past that a new one is made each time.
    [[nodiscard]] static std::shared_ptr<engine::ShaderMaterial> shared_material(const Tints& tints);
    static constexpr std::size_t SHARED_MATERIALS = 1024;
    // Tints on: each region's colour lifted to the least brightness, white for a region not given.
    // A material of the tint shader then carries them on its vertices and draws as one shared
    // material, so looks of one sheet batch together.
    static void set_tints(engine::ShaderMaterial& material, const Tints& tints);
    // A tint as the shader reads it from a vertex word: bit 0 set, then 10 bits each of red,
    // green and blue from bit 2 up.
    [[nodiscard]] static std::uint32_t tint_word(const engine::Color& tint);
    // An effect's material takes an entity's tints: tinted only when the source runs the tint shader.
    static void copy_tints(const engine::Material* source, engine::ShaderMaterial& target);
    [[nodiscard]] static engine::Color resolve_tint(const engine::Color& tint);
    // The tinted picture of one cell (8-bit RGBA, same sizes): a pixel whose mask pixel is
    // visible and exactly a region's marker takes that region's tint; alpha stays.
    [[nodiscard]] static engine::Image bake_image(const engine::Image& base, const engine::Image& mask, const Tints& tints);

    // The tints of a look record (region -> "#rrggbb", also "#rgb" and with
    // alpha); texts that are not "#" and hexadecimal digits are left out.
    [[nodiscard]] static Tints tints_from(const engine::Value& colors);
    // The region a mask pixel names, "" for none (only pure colours count).
    [[nodiscard]] static std::string_view mask_region(const engine::Color& mask);
};

}  // namespace game
