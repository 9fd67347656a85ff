#pragma once
// Five gold stars circling a stunned entity's overhead display (name and bars),
// drawn inside that display so they share its scale. The condition manager makes,
// shows and releases it; it frees itself when the display goes.

#include <array>
#include <string_view>

#include "engine/core/Value.h"
#include "engine/ui/Control.h"
#include "src/effects/lasting_effect_actor.h"

namespace game {

class StunnedStatusVFX : public engine::Control {
public:
    static constexpr int STAR_COUNT = 5;
    static constexpr float ORBIT_RADIUS_X = 42.0f;
    static constexpr float MIN_ORBIT_RADIUS_Y = 10.0f;
    static constexpr float MAX_ORBIT_RADIUS_Y = 18.0f;
    static constexpr float ORBIT_PADDING_Y = 4.0f;
    static constexpr double ANGULAR_SPEED = 2.8;
    static constexpr engine::Vector2 DEFAULT_CENTER{0.0f, -35.0f};
    static constexpr int RELATIVE_Z = 30;
    static constexpr std::array<std::string_view, OverheadUIView::BAR_COUNT> BAR_KEYS = {
        "badge", "hp", "hp_ghost", "shield", "mana", "action_bar"};
    static constexpr engine::Color STAR_GOLD{1.0f, 0xd8 / 255.0f, 0x5a / 255.0f, 1.0f};
    static constexpr engine::Color STAR_HIGHLIGHT{1.0f, 0xf4 / 255.0f, 0xa8 / 255.0f, 1.0f};
    static constexpr engine::Color STAR_OUTLINE{0.34f, 0.2f, 0.04f, 0.92f};
    static constexpr engine::Color STAR_GLOW{1.0f, 0.75f, 0.2f, 0.16f};

    StunnedStatusVFX() : engine::Control("StunnedStatusVFX") {}

    bool reduced_motion = false;
    double elapsed = 0.0;
    engine::Vector2 orbit_radius{ORBIT_RADIUS_X, MIN_ORBIT_RADIUS_Y};

    // False when the display's root is gone or waits for its free.
    bool configure(const OverheadUIView& ui);
    // The display's parts as they stand now (one made or dropped mid-stun is laid out around from
    // the next frame on); a view of another display is not taken.
    void follow(const OverheadUIView& ui);
    void finish_now();
    [[nodiscard]] double orbit_phase() const;
    [[nodiscard]] engine::Control* ui_root() const { return _ui.instance.get(); }
    [[nodiscard]] static engine::Value preset();

    struct Layout {
        engine::Vector2 center = DEFAULT_CENTER;
        float radius_y = MIN_ORBIT_RADIUS_Y;
    };
    [[nodiscard]] static Layout layout_for_ui(const OverheadUIView& ui);
    // Where a star of this angle sits and how it looks (size and alpha by depth).
    struct Star {
        engine::Vector2 center;
        float size;
        float alpha;
    };
    [[nodiscard]] Star star_at(double theta) const;

    void _process(double delta) override;
    void _draw() override;

private:
    void _update_anchor();
    OverheadUIView _ui;
    bool _configured = false;
};

}  // namespace game
