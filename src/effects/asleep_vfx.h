#pragma once
// The picture of a character that plays dead: two looping strips added to the
// entity, one just before its body sprite among its children (drawn behind it)
// and one last (drawn over it and everything else on it). Both fade in over
// FADE_IN_S; detach takes them out at once, without a fade. No state of its own:
// whether the layers are there is read from the entity's children each time, and
// they are not effects of the host's budget.

#include <string_view>

#include "engine/core/Vector2.h"
#include "engine/core/Vector2i.h"
#include "engine/render/Node2D.h"

namespace engine {
class CanvasItem;
}

namespace game {

class AsleepLayer;

class AsleepVFX {
public:
    static constexpr std::string_view BACK = "assets/images/effects/asleep_back.png";
    static constexpr std::string_view FRONT = "assets/images/effects/asleep_front.png";
    static constexpr engine::Vector2i FRAME{96, 128};
    static constexpr int FRAMES = 24;
    static constexpr double FPS = 12.0;
    static constexpr engine::Vector2 OFFSET{-56.0f, -88.0f};
    static constexpr double FADE_IN_S = 0.45;
    static constexpr std::string_view BACK_NAME = "AsleepVFXBack";
    static constexpr std::string_view FRONT_NAME = "AsleepVFXFront";

    AsleepVFX() = delete;

    // Adds both layers unless the entity has them; nothing when the body is not the
    // entity's own child.
    static void attach(engine::Node2D& entity, engine::CanvasItem* body);
    // Takes out whichever of the two layers the entity has, at once.
    static void detach(engine::Node2D& entity);
    [[nodiscard]] static bool is_attached(const engine::Node2D& entity);
    // A layer built from a strip (frames clipped to their own regions), playing from frame 0.
    [[nodiscard]] static std::unique_ptr<AsleepLayer> build_layer(std::string_view strip, std::string_view name);
};

}  // namespace game
