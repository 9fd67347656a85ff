#pragma once
// One slot button of the HUD's skill bar (Control/SkillBar/<slot>): its slot index
// (-1 for the profession slot), the key label child `HotkeyLabel`, and the
// cooldown overlay (black at 0.7 over the share of the time left, the seconds
// left as "%.1f") that the HUD's frame step drives.
// Its drags, drops and rich tooltip come with the hotbar's drag and drop.

#include <string>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Button.h"

namespace engine {
class ColorRect;
class Label;
}  // namespace engine

namespace game {

class SkillButton : public engine::Button {
public:
    static constexpr engine::Color OVERLAY_COLOR{0.0f, 0.0f, 0.0f, 0.7f};

    SkillButton(std::string name, int slot_index);

    [[nodiscard]] int slot_index() const { return _slot_index; }
    [[nodiscard]] engine::Label* hotkey_label() const;

    // `remaining` seconds of `total`: the overlay over the whole button with an
    // opacity factor of 0.7 x remaining / total, and the seconds; hidden at 0 or less.
    void update_cooldown_display(double remaining, double total);
    [[nodiscard]] bool cooldown_shown() const;
    [[nodiscard]] float cooldown_opacity() const { return _opacity; }
    [[nodiscard]] std::string cooldown_text() const;

private:
    int _slot_index;
    float _opacity = 0.0f;
    engine::ObjectRef<engine::Label> _hotkey;
    engine::ObjectRef<engine::ColorRect> _overlay;
    engine::ObjectRef<engine::Label> _seconds;
};

}  // namespace game
