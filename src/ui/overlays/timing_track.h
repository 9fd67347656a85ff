#pragma once
// The minigame's bar: a dark track, the part already done in bronze, the green
// target zone and the travelling marker, with a brief coloured outline after a
// judged strike. It keeps its own copy of what it draws and ignores the pointer.

#include "engine/core/Color.h"
#include "engine/ui/Control.h"

namespace game {

class TimingTrack : public engine::Control {
public:
    static constexpr float MIN_WIDTH = 250.0f;
    static constexpr float MIN_HEIGHT = 25.0f;
    static constexpr float FEEDBACK_FADE_PER_SECOND = 4.5f;

    struct State {
        double target_start = 0.35;
        double target_width = 0.16;
        double marker_position = 0.0;
        double completed_ratio = 0.0;
        bool marker_visible = false;
    };

    TimingTrack();

    // Clamped as it is taken: the width to 0.02..1, the start to 0..1 - width, the rest to 0..1.
    void set_state(const State& state);
    [[nodiscard]] const State& state() const { return _state; }

    // A judged strike: the outline in `color` at full strength, fading by `FEEDBACK_FADE_PER_SECOND`.
    void flash(const engine::Color& color);
    void fade_feedback(double delta);
    [[nodiscard]] float feedback_strength() const { return _feedback_strength; }

protected:
    void _draw() override;

private:
    State _state;
    engine::Color _feedback_color;
    float _feedback_strength = 0.0f;
};

}  // namespace game
