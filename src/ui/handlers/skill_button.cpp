/*
 * Draws one skill bar slot with its cooldown and key label, and turns drags on it into changes of
 * the hotbar. The slot's content lives in the HudHotbar, not here: setup must supply the hotbar
 * and an index, and until then drags yield nothing and drops are ignored. _drop_data tells three
 * payloads apart: another bar slot, an item, and a skill. The cooldown display only changes when
 * update_cooldown_display is called.
 */
#include "src/ui/handlers/skill_button.h"

#include <algorithm>

#include "engine/i18n/TextFormat.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"
#include "src/ui/handlers/skill_slot.h"
#include "src/ui/hud/hud_hotbar.h"

namespace game {

SkillButton::SkillButton(std::string name, int slot_index) : Button(std::move(name)), _slot_index(slot_index) {
    set_expand_icon(true);
    set_icon_alignment(engine::HorizontalAlignment::CENTER);
    auto* overlay = add_new<engine::ColorRect>("CooldownOverlay", OVERLAY_COLOR);
    overlay->set_anchors_preset(LayoutPreset::FULL_RECT, true);
    // The overlay and the seconds lie over the whole button, so they must let the pointer through
    // or the button could not be pressed during a cooldown.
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
    // Offsets 1 and 17 from the top edge give the key label a strip 16 pixels high; the rest of
    // the slot stays free for the button's own clicks.
    key->set_offset(engine::SIDE_BOTTOM, 17.0f);
    key->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    // A long key name ("Shift+Ctrl+Alt+Kp Multiply") is cut to the slot with an ellipsis.
    key->set_clip_text(true);
    key->set_text_overrun_behavior(engine::Label::OverrunBehavior::TRIM_ELLIPSIS);
    key->set_mouse_filter(MouseFilter::STOP);
    key->add_theme_font_size_override("font_size", 10);
    _hotkey = key;
}

void SkillButton::update_cooldown_display(double remaining, double total) {
    // With 3 of 12 seconds left the opacity is 0.7 * 0.25 = 0.175. A `total` of 0 skips the
    // division and gives opacity 0, while the seconds are still shown.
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

void SkillButton::setup(int slot_index, HudHotbar* hotbar) {
    _slot_index = slot_index;
    _hotbar = hotbar;
}

engine::Value SkillButton::_get_drag_data(engine::Vector2 /*at*/) {
    // Guards the array access below; a button with index -1 or without a hotbar offers no drag.
    if (!_hotbar || _slot_index < 0 || _slot_index >= HudHotbar::SLOT_COUNT) return nullptr;
    const std::string& entry = _hotbar->skill_slots[_slot_index];
    // Only the preview depends on this lookup. An entry that is not among the available skills, or
    // has no icon, is still dragged, just without a picture.
    if (auto it = _hotbar->available_skills.find(entry); it != _hotbar->available_skills.end() && it->second.icon) {
        auto preview = std::make_unique<engine::TextureRect>("DragPreview");
        preview->set_texture(it->second.icon);
        preview->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
        preview->set_size({32.0f, 32.0f});
        preview->set_modulate({1.0f, 1.0f, 1.0f, 0.7f});
        set_drag_preview(std::move(preview));
    }
    // The `origin` is what lets _drop_data recognise a move within the bar.
    return {{"slot_index", _slot_index}, {"skill_id", entry}, {"origin", "skill_bar"}};
}

bool SkillButton::_can_drop_data(engine::Vector2 /*at*/, const engine::Value& data) {
    // A coarse test by keys alone; _drop_data checks the origin and the index, and may still do
    // nothing with a payload accepted here.
    return data.is_object() &&
           (data.contains("slot_index") || data.contains("item_data") || engine::val::get_string(data, "type") == "skill");
}

void SkillButton::_drop_data(engine::Vector2 /*at*/, const engine::Value& data) {
    if (!_hotbar || !data.is_object() || _slot_index < 0 || _slot_index >= HudHotbar::SLOT_COUNT) return;
    namespace val = engine::val;
    // `slot_index` alone is not enough, because an item payload carries one too. A backpack item
    // with origin "container" therefore goes on to the `item_data` branch.
    if (data.contains("slot_index") && val::get_string(data, "origin") == "skill_bar") {
        const std::int64_t from = val::get_int(data, "slot_index", -1);
        // The index comes from the payload, so it is checked before it is used on the array; a
        // missing one reads as -1 and ends here. Dropping a slot on itself changes nothing and
        // saves nothing.
        if (from < 0 || from >= HudHotbar::SLOT_COUNT || from == _slot_index) return;
        // Dragging slot 2 onto slot 5 exchanges the two entries, so neither is lost. Both buttons
        // are then redrawn, and the bar is saved once, after the swap.
        std::swap(_hotbar->skill_slots[from], _hotbar->skill_slots[_slot_index]);
        _hotbar->_update_skill_button(static_cast<int>(from));
        _hotbar->_update_skill_button(_slot_index);
        _hotbar->_save_hotbar();
    } else if (data.contains("item_data")) {
        _hotbar->assign_item_to_slot(_slot_index, val::get(data, "item_data"));
    } else if (val::get_string(data, "type") == "skill") {
        _hotbar->assign_skill_to_slot(_slot_index, val::get_string(data, "skill_id"), data);
    }
}

std::unique_ptr<engine::Control> SkillButton::_make_custom_tooltip(const std::string& /*text*/) {
    // The tooltip is made from the meta under SkillSlot::META_KEY and the button's current icon,
    // not from the hotbar's entry.
    return SkillSlot::make_tooltip(get_meta(SkillSlot::META_KEY), get_button_icon());
}

engine::Label* SkillButton::hotkey_label() const { return _hotkey.get(); }

bool SkillButton::cooldown_shown() const { return _overlay && _overlay->is_visible(); }

std::string SkillButton::cooldown_text() const {
    // The label keeps its last text when hidden, so visibility is checked to avoid reporting a
    // cooldown that has ended.
    return _seconds && _seconds->is_visible() ? _seconds->get_text() : std::string();
}

}  // namespace game
