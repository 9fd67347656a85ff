#include "src/ui/handlers/skill_button.h"

#include <algorithm>

#include "engine/i18n/TextFormat.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"

namespace game {

SkillButton::SkillButton(std::string name, int slot_index) : Button(std::move(name)), _slot_index(slot_index) {
    set_expand_icon(true);
    set_icon_alignment(engine::HorizontalAlignment::CENTER);
    auto* overlay = add_new<engine::ColorRect>("CooldownOverlay", OVERLAY_COLOR);
    overlay->set_anchors_preset(LayoutPreset::FULL_RECT, true);
    overlay->set_mouse_filter(MouseFilter::IGNORE);
    overlay->hide();
    _overlay = overlay;
    auto* seconds = add_new<engine::Label>("CooldownLabel");
    seconds->set_mouse_filter(MouseFilter::IGNORE);
    seconds->set_anchors_preset(LayoutPreset::FULL_RECT, true);
    seconds->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    seconds->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    seconds->hide();
    _seconds = seconds;
    // The key label takes its own clicks (a click starts a key capture).
    auto* key = add_new<engine::Label>("HotkeyLabel");
    key->set_anchors_preset(LayoutPreset::TOP_WIDE, true);
    key->set_offset(engine::SIDE_TOP, 1.0f);
    key->set_offset(engine::SIDE_BOTTOM, 17.0f);
    key->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    key->set_mouse_filter(MouseFilter::STOP);
    key->add_theme_font_size_override("font_size", 10);
    _hotkey = key;
}

void SkillButton::update_cooldown_display(double remaining, double total) {
    const bool shown = remaining > 0.0;
    // The overlay fades as the time runs out: 0.7 of its own alpha at the start.
    _opacity = shown && total > 0.0 ? static_cast<float>(0.7 * std::clamp(remaining / total, 0.0, 1.0)) : 0.0f;
    if (engine::ColorRect* overlay = _overlay.get()) {
        overlay->set_visible(shown);
        overlay->set_modulate({1.0f, 1.0f, 1.0f, _opacity});
    }
    if (engine::Label* seconds = _seconds.get()) {
        seconds->set_visible(shown);
        if (shown) seconds->set_text(engine::TextFormat::format("%.1f", remaining));
    }
}

engine::Label* SkillButton::hotkey_label() const { return _hotkey.get(); }

bool SkillButton::cooldown_shown() const { return _overlay && _overlay->is_visible(); }

std::string SkillButton::cooldown_text() const {
    return _seconds && _seconds->is_visible() ? _seconds->get_text() : std::string();
}

}  // namespace game
