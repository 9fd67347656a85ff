#pragma once
// The numbers of the HUD's responsive layout for one screen size: compact at
// 1100 px wide or less. Offsets are from the screen's horizontal centre (the bars'
// right edge too); the hotbar's button sizes and its key labels follow the
// density. Stateless; the HUD applies the plan (hud_layout.cpp).

#include "engine/core/Vector2.h"

namespace game {

struct HudLayoutPlan {
    bool compact = false;
    float stats_left = -430.0f;  // health and mana bars
    float stats_right = 100.0f;
    float chat_half_width = 270.0f;
    float floating_half_width = 265.0f;  // the floating chat lines, 5 px narrower each side
    float hotbar_left = -300.0f;         // the hotbar and its backdrop
    float hotbar_right = 300.0f;
    int hotbar_spacing = 3;
    float slot_size = 38.0f;
    float profession_slot_size = 48.0f;
    bool stretch_icons = false;  // slot icons stretch and keep under the width limit when compact
    float icon_max_width = 0.0f;  // 0: no limit
    int hotkey_font_size = 10;
    float hotkey_top = 1.0f;  // the key label's span from the button's top
    float hotkey_bottom = 17.0f;
    float profession_hotkey_lift = 10.0f;
};

class HudLayout {
public:
    static constexpr float COMPACT_MAX_WIDTH = 1100.0f;
    static constexpr float FLOATING_CHAT_INSET = 5.0f;
    static constexpr float FLOATING_CHAT_VERTICAL_LIFT = 6.0f;
    static constexpr float ICON_LIMIT = 30.0f;

    [[nodiscard]] static HudLayoutPlan plan(engine::Vector2 screen);
};

}  // namespace game
