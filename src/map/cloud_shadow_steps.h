#pragma once
// When the drifting cloud shadows move on to a new place. Each move redraws the whole view under
// and over them, yet a shadow this faint and soft (a sixth dark at most, its edge some hundred
// pixels wide) changes by well under a colour level for a screen pixel of drift. So the place
// shown moves on only once the shadows there would differ from the ones shown by STEP_LEVELS
// somewhere in view, and no sooner than MIN_SECONDS after the last move; a view drawn again
// anyway (moved, zoomed, the shadows' strength changed) takes the true place at once.

#include <memory>
#include <vector>

#include "engine/core/Rect2.h"
#include "engine/core/Transform2D.h"
#include "engine/core/Vector2.h"

namespace engine {
class Image;
}

namespace game {

class CloudShadowSteps {
public:
    // The largest change of the shadow's darkness (in 8-bit levels) the shown place may lag by;
    // the fixed steps of five a second it replaces jumped by up to about 2.3 at the steepest edge.
    static constexpr double STEP_LEVELS = 1.8;
    static constexpr double MIN_SECONDS = 0.2;
    // World pixels of one period of the noise (shaders/cloud_shadows.glsl) and its edge's band.
    static constexpr double NOISE_SPAN = 3072.0;
    static constexpr double EDGE_LOW = 0.48, EDGE_HIGH = 0.68;
    // View pixels between the points looked at: the noise is smooth over a dozen world pixels.
    static constexpr float LOOK_EVERY = 12.0f;

    // Where the view's pixels are in the world, and its size.
    struct View {
        engine::Transform2D to_world;
        engine::Vector2 size;
        bool operator==(const View&) const = default;
    };

    // The coverage noise the shader reads (one byte a texel, read wrapped and filtered).
    void set_noise(std::shared_ptr<const engine::Image> noise) {
        _noise = std::move(noise);
        _shown_darkness.clear();
    }
    // The place to show at `seconds`, given the true one (`drift`, world pixels) and the view.
    [[nodiscard]] engine::Vector2 step(engine::Vector2 drift, const View& view, float strength, double seconds);
    // Forgets the place shown: the next step takes the true one.
    void forget() {
        _has_shown = false;
        _shown_darkness.clear();
    }

    // The shadow's darkness (0..strength) at a world position moved by `drift`, as the shader has it.
    [[nodiscard]] static double darkness(const engine::Image& noise, engine::Vector2 world, float strength);
    // Whether the shadows can darken any pixel of `world` (a rectangle of world pixels) moved by
    // `drift`: false only where every noise texel the shader's filtered read can reach there is
    // below the shadow's edge, so the pixels it leaves out are the ones it would draw clear.
    [[nodiscard]] static bool may_shade(const engine::Image& noise, const engine::Rect2& world, engine::Vector2 drift);
    // The largest change of darkness in 8-bit levels over the view between two places (or the
    // first one found of at least `enough`).
    [[nodiscard]] static double largest_change(const engine::Image& noise, const View& view, float strength,
                                               engine::Vector2 from, engine::Vector2 to, double enough = 1e9);

private:
    // largest_change, reading the darkness at `from` from `kept` (in the order the points are
    // looked at) where it holds it and adding to it the points it did not yet hold.
    [[nodiscard]] static double largest_change(const engine::Image& noise, const View& view, float strength,
                                               engine::Vector2 from, engine::Vector2 to, double enough,
                                               std::vector<double>* kept);

    std::shared_ptr<const engine::Image> _noise;
    bool _has_shown = false;
    engine::Vector2 _shown;
    View _view;
    float _strength = 0.0f;
    double _moved_at = 0.0;
    engine::Vector2 _looked_at;  // the true place last compared with the shown one
    // The darkness at the shown place of the points looked at so far, while the shown place, the
    // view and the strength stay: each look then works out only the new place's.
    std::vector<double> _shown_darkness;
};

}  // namespace game
