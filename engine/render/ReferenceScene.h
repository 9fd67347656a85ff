#pragma once
// A small fixed scene that touches every drawing path (sprites from an atlas,
// nine-slice, shapes with and without antialiasing, a concave polygon, text, a
// shader material, an off-screen view). The client captures it with
// `--capture`, and the renderer's golden-image test compares it with a
// reference picture.

#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Font.h"

namespace engine {

inline constexpr Vector2i REFERENCE_SCENE_SIZE{160, 96};

struct ReferenceSceneOptions {
    std::shared_ptr<Font> font;  // null: the scene draws no text
    std::string shader_dir;      // folder of reference_stripes.glsl; the shader is skipped when missing
};

[[nodiscard]] std::unique_ptr<Node> build_reference_scene(const ReferenceSceneOptions& options);

}  // namespace engine
