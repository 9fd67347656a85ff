/*
 * Shows a chat line whose fade and flash share one modulate colour. _alpha holds the fade on its
 * own, so the flash can rebuild the colour each frame without losing it. Processing is switched on
 * by flash() and off by stop_flash().
 */
#include "src/ui/components/floating_chat_line.h"

#include <algorithm>

#include "engine/ui/RichTextLabel.h"

namespace game {

FloatingChatLine::FloatingChatLine() : ChatLineView("FloatingChatLine") {
    set_h_size_flags(SIZE_EXPAND_FILL);
    set_floating_alpha(1);
}

void FloatingChatLine::show_entry(const Value& new_entry) {
    ChatLineView::show_entry(new_entry);
    set_floating_alpha(1);
}

void FloatingChatLine::set_floating_alpha(float alpha) {
    _alpha = std::clamp(alpha, 0.0f, 1.0f);
    engine::Color modulate = get_modulate();
    modulate.a = _alpha;
    set_modulate(modulate);
    // A line faded to almost nothing stops taking the pointer, and its label with it, so it cannot
    // block what lies beneath.
    const MouseFilter filter = _alpha > 0.001f ? MouseFilter::PASS : MouseFilter::IGNORE;
    set_mouse_filter(filter);
    _label->set_mouse_filter(filter);
}

void FloatingChatLine::flash() {
    // A flash already running goes on; it is not restarted.
    if (is_flashing()) return;
    _flash_elapsed = 0;
    set_process(true);
    _apply_flash();
}

void FloatingChatLine::stop_flash() {
    _flash_elapsed = -1;
    set_process(false);
    set_scale({1, 1});
    set_modulate({1, 1, 1, _alpha});
}

void FloatingChatLine::_process(double delta) {
    if (!is_flashing()) return;
    _flash_elapsed += delta;
    // Stopping here also keeps the strength computed in _apply_flash() from falling below 0.
    if (_flash_elapsed >= FLASH_GROW_S + FLASH_RETURN_S) {
        stop_flash();
        return;
    }
    _apply_flash();
}

void FloatingChatLine::_apply_flash() {
    const double t = _flash_elapsed;
    // The strength climbs from 0 to 1 while growing, then falls back: halfway through either phase
    // it is 0.5.
    const float k = t < FLASH_GROW_S ? static_cast<float>(t / FLASH_GROW_S)
                                     : 1.0f - static_cast<float>((t - FLASH_GROW_S) / FLASH_RETURN_S);
    // Set on every step, so the line scales about its centre even if its size changes.
    set_pivot_offset(get_size() * 0.5f);
    const float scale = 1.0f + (FLASH_SCALE - 1.0f) * k;
    set_scale({scale, scale});
    const engine::Color white{1, 1, 1, 1};
    engine::Color tint = white.lerp(FLASH_TINT, k);
    // The blend covers alpha too, so the fade is put back afterwards.
    tint.a = _alpha;
    set_modulate(tint);
}

}  // namespace game
