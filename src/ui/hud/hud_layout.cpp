// The HUD's responsive layout: on every viewport size change and once after start.

#include "src/ui/hud/hud_layout.h"

#include <algorithm>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "engine/render/Viewport.h"
#include "engine/ui/BaseButton.h"
#include "engine/ui/BoxContainer.h"
#include "engine/ui/Label.h"
#include "src/ui/components/vertical_resize_handle.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/touch_controls.h"

namespace game {

using engine::Control;

// Depends on the width alone and touches no node. The limit itself is compact: 1100 px is, 1101 px
// is not. Fields not set here, such as the hotbar's span and the profession slot's size, keep the
// defaults of HudLayoutPlan in both densities.
HudLayoutPlan HudLayout::plan(engine::Vector2 screen) {
    HudLayoutPlan p;
    p.compact = screen.x <= COMPACT_MAX_WIDTH;
    p.stats_left = p.compact ? -260.0f : -430.0f;
    p.chat_half_width = p.compact ? 250.0f : 270.0f;
    // Follows the chat's width, so it comes after it: 250 gives 245 and 270 gives 265.
    p.floating_half_width = p.chat_half_width - FLOATING_CHAT_INSET;
    p.hotbar_spacing = p.compact ? 2 : 3;
    p.slot_size = p.compact ? 34.0f : 38.0f;
    p.stretch_icons = p.compact;
    p.icon_max_width = p.compact ? ICON_LIMIT : 0.0f;
    p.hotkey_font_size = p.compact ? 9 : 10;
    return p;
}

namespace {

// Both horizontal anchors at the middle, spanning `left` to `right` from it.
void span_from_centre(Control* control, float left, float right) {
    // Callers pass node lookups straight in, so a node the scene lacks is skipped here.
    if (!control) return;
    control->set_anchor(engine::SIDE_LEFT, 0.5f, true);
    control->set_anchor(engine::SIDE_RIGHT, 0.5f, true);
    // Offsets count from the anchors: in a parent 1000 px wide, -300 and 300 cover 200 to 800.
    control->set_offset(engine::SIDE_LEFT, left);
    control->set_offset(engine::SIDE_RIGHT, right);
}

// The profession button is told apart by its node name. It takes its own size and keeps its icon
// settings, while the other slots follow the density.
void lay_out_slot(Control* button, const HudLayoutPlan& plan) {
    const bool profession = button->get_name() == "ProfessionSkill";
    const float size = profession ? plan.profession_slot_size : plan.slot_size;
    button->set_custom_minimum_size({size, size});
    if (!profession) {
        button->set_meta("expand_icon", plan.stretch_icons);
        button->add_theme_constant_override("icon_max_width", static_cast<int>(plan.icon_max_width));
    }
    if (auto* key = button->get_node_as<engine::Label>("HotkeyLabel")) {
        // The lift moves both edges alike, so the label keeps its height of 16: a normal slot has
        // it from 1 to 17, the profession slot from -9 to 7, partly above the button.
        const float lift = profession ? plan.profession_hotkey_lift : 0.0f;
        key->add_theme_font_size_override("font_size", plan.hotkey_font_size);
        key->set_offset(engine::SIDE_TOP, plan.hotkey_top - lift);
        key->set_offset(engine::SIDE_BOTTOM, plan.hotkey_bottom - lift);
    }
}

}  // namespace

// Applies the plan to whichever nodes exist. The chat panel is placed before the floating lines,
// because their lower edge is read from the chat's.
void HUD::_apply_responsive_layout() {
    const engine::Viewport* view = get_viewport();
    const engine::Vector2 screen = view ? view->get_visible_rect().size : get_size();
    const HudLayoutPlan plan = HudLayout::plan(screen);
    compact_layout = plan.compact;

    span_from_centre(get_node_as<Control>("Control/PlayerStatsContainer"), plan.stats_left, plan.stats_right);

    auto* chat = get_node_as<Control>("Control/ChatPanel");
    float chat_half = plan.chat_half_width;
    float floating_half = plan.floating_half_width;
    if (_touch && chat) {
        // The thumbs' controls keep both lower corners: the chat narrows and sinks between them.
        const auto [half, bottom] = TouchControls::chat_box(screen, plan.chat_half_width);
        // Keeps the original inset under the narrower chat: with 250 and 245, a touch half width
        // of 200 gives 195. It has to run before chat_half is overwritten, and a very narrow
        // screen stops at 0 instead of turning the span inside out.
        floating_half = std::max(0.0f, half - (chat_half - floating_half));
        chat_half = half;
        // The height is measured before either edge moves, so the panel shifts as a whole and
        // keeps its present height.
        const float height = chat->get_offset(engine::SIDE_BOTTOM) - chat->get_offset(engine::SIDE_TOP);
        chat->set_offset(engine::SIDE_BOTTOM, bottom);
        chat->set_offset(engine::SIDE_TOP, bottom - height);
    }
    span_from_centre(chat, -chat_half, chat_half);
    if (auto* floating = get_node_as<Control>("Control/FloatingChat"); floating && chat) {
        span_from_centre(floating, -floating_half, floating_half);
        const float height = floating->get_offset(engine::SIDE_BOTTOM) - floating->get_offset(engine::SIDE_TOP);
        // The lines end 6 px above the chat's lower offset, which by now includes any touch
        // adjustment: -100 there gives -106 here.
        const float bottom = chat->get_offset(engine::SIDE_BOTTOM) - HudLayout::FLOATING_CHAT_VERTICAL_LIFT;
        floating->set_offset(engine::SIDE_BOTTOM, bottom);
        floating->set_offset(engine::SIDE_TOP, bottom - height);
    }
    span_from_centre(get_node_as<Control>("Control/SkillBarBackdrop"), plan.hotbar_left, plan.hotbar_right);
    if (auto* bar = get_node_as<Control>("Control/SkillBar")) {
        span_from_centre(bar, plan.hotbar_left, plan.hotbar_right);
        bar->add_theme_constant_override("separation", plan.hotbar_spacing);
        for (const auto& child : bar->children())
            if (auto* button = dynamic_cast<engine::BaseButton*>(child.get())) lay_out_slot(button, plan);
    }
    // The panel's anchors follow the new screen only after this pass: fit it once they have.
    auto* grip = get_node_as<VerticalResizeHandle>("Control/ChatPanel/ChatVBox/TopResizeHandle");
    if (engine::SceneTree* tree = grip ? get_tree() : nullptr)
        tree->call_deferred([alive = engine::ObjectRef<VerticalResizeHandle>(grip)] {
            // The grip may be freed before the deferred call runs, so it is looked up again
            // through the reference.
            if (VerticalResizeHandle* g = alive.get()) g->fit_to_safe_area();
        });
    _fit_touch_layouts(screen);
}

}  // namespace game
