#pragma once
// Turns tinted sheets into what characters show: the animated frame set cut
// from a sheet by its descriptor, a still picture of one frame recoloured by
// the sheet's mask, and the tint material that recolours frames as they draw.
// A sheet keeps its colour mask half the sheet's width to the right of every
// frame: pure red is the body, yellow the head, green the legs, blue the feet.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Value.h"
#include "engine/render/SpriteFrames.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"

namespace engine {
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

    // One animation per descriptor entry ({"frame_size", "columns", "animations":
    // name -> {"frames", "fps", "loop"}}); frame index i is the square at column
    // i mod columns, row i / columns. Frames outside the sheet are left out.
    [[nodiscard]] static std::shared_ptr<engine::SpriteFrames> build_sprite_frames(
        const std::shared_ptr<const engine::Texture>& sheet, const engine::Value& descriptor);

    // A standalone picture of one frame, recoloured where its mask is pure when
    // tints are given, cropped to its visible pixels; null for no frame or a
    // frame without a visible pixel.
    [[nodiscard]] static std::shared_ptr<engine::Texture> still_picture(const engine::TextureRef& frame,
                                                                        const Tints& tints = {});

    // A new material of the tint shader with a parameter per tinted region;
    // null when the shader file cannot be read.
    [[nodiscard]] static std::shared_ptr<engine::ShaderMaterial> material(const Tints& tints);

    // The tints of a look record (region -> "#rrggbb", also "#rgb" and with
    // alpha); texts that are not "#" and hexadecimal digits are left out.
    [[nodiscard]] static Tints tints_from(const engine::Value& colors);
    // The region a mask pixel names, "" for none (only pure colours count).
    [[nodiscard]] static std::string_view mask_region(const engine::Color& mask);
};

}  // namespace game
