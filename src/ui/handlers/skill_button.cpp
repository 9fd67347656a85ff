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
    const bool shown = remaining > 0.0 && total > 0.0;
    _share = shown ? static_cast<float>(std::clamp(remaining / total, 0.0, 1.0)) : 0.0f;
    if (engine::ColorRect* overlay = _overlay.get()) overlay->set_visible(shown);
    if (engine::Label* seconds = _seconds.get()) {
        seconds->set_visible(shown);
        if (shown) seconds->set_text(engine::TextFormat::format("%.1f", remaining));
    }
    if (shown) _place_overlay();
}

engine::Label* SkillButton::hotkey_label() const { return _hotkey.get(); }

bool SkillButton::cooldown_shown() const { return _overlay && _overlay->is_visible(); }

std::string SkillButton::cooldown_text() const {
    return _seconds && _seconds->is_visible() ? _seconds->get_text() : std::string();
}

void SkillButton::_on_resized() {
    Button::_on_resized();
    _place_overlay();
}

void SkillButton::_place_overlay() {
    engine::ColorRect* overlay = _overlay.get();
    if (!overlay) return;
    const engine::Vector2 size = get_size();
    overlay->set_position({0.0f, size.y * (1.0f - _share)});
    overlay->set_size({size.x, size.y * _share});
}

}  // namespace game
