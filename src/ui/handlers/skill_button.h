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

class HudHotbar;

class SkillButton : public engine::Button {
public:
    static constexpr engine::Color OVERLAY_COLOR{0.0f, 0.0f, 0.0f, 0.7f};

    SkillButton(std::string name, int slot_index);

    // The bar whose slot this is (drags and drops need it).
    void setup(int slot_index, HudHotbar* hotbar);

    [[nodiscard]] int slot_index() const { return _slot_index; }
    [[nodiscard]] engine::Label* hotkey_label() const;

    // `remaining` seconds of `total`: the overlay over the whole button with an
    // opacity factor of 0.7 x remaining / total, and the seconds; hidden at 0 or less.
    void update_cooldown_display(double remaining, double total);
    [[nodiscard]] bool cooldown_shown() const;
    [[nodiscard]] float cooldown_opacity() const { return _opacity; }
    [[nodiscard]] std::string cooldown_text() const;

    // A slot drags its `HotbarDragPayload` (slot_index, skill_id, origin "skill_bar"); it takes slots,
    // items and skills.
    [[nodiscard]] engine::Value _get_drag_data(engine::Vector2 at) override;
    [[nodiscard]] bool _can_drop_data(engine::Vector2 at, const engine::Value& data) override;
    void _drop_data(engine::Vector2 at, const engine::Value& data) override;
    [[nodiscard]] std::unique_ptr<engine::Control> _make_custom_tooltip(const std::string& text) override;

protected:
    HudHotbar* _hotbar = nullptr;

private:
    int _slot_index;
    float _opacity = 0.0f;
    engine::ObjectRef<engine::Label> _hotkey;
    engine::ObjectRef<engine::ColorRect> _overlay;
    engine::ObjectRef<engine::Label> _seconds;
};

}  // namespace game
