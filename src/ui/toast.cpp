/*
 * Shows short messages as coloured panels stacked in the top right corner, newest first. Each
 * show_toast call plays the level's sound, builds a panel, trims the stack and starts a tween that
 * fades the panel in, holds it, fades it out and queues it for deletion. The column's child list
 * is the only record of the toasts, so its order also decides which go first.
 */
#include "src/ui/toast.h"
#include "src/core/autoload.h"

#include <cmath>

#include "engine/core/SceneTree.h"
#include "engine/core/Tween.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/ui/ui_sound.h"

namespace game {

namespace {

void set_alpha(engine::CanvasItem* item, float alpha) {
    engine::Color c = item->get_modulate();
    c.a = alpha;
    item->set_modulate(c);
}

void play_level_sound(Toast::Level level) {
    UISound* sound = UISound::get();
    if (!sound) return;
    switch (level) {
        case Toast::Level::SUCCESS: sound->play_success(); break;
        case Toast::Level::WARN: sound->play_warning(); break;
        case Toast::Level::ERROR: sound->play_error(); break;
        case Toast::Level::INFO: break;
    }
}

}  // namespace

Toast::Toast() : CanvasLayer(std::string(SERVICE_NAME)) {
    set_layer(LAYER);
    set_process_mode(ProcessMode::ALWAYS);
    _column = add_new<engine::VBoxContainer>("Toasts");
    _column->set_anchors_preset(engine::Control::LayoutPreset::TOP_RIGHT);
    // Offsets count from the top right corner, so negative values reach into the screen. Top and
    // bottom are equal because the column's height comes from its toasts, and growing towards
    // BEGIN sends any extra width left instead of off the screen.
    _column->set_offset(engine::SIDE_LEFT, -MARGIN - WIDTH);
    _column->set_offset(engine::SIDE_RIGHT, -MARGIN);
    _column->set_offset(engine::SIDE_TOP, MARGIN);
    _column->set_offset(engine::SIDE_BOTTOM, MARGIN);
    _column->set_h_grow_direction(engine::Control::GrowDirection::BEGIN);
    _column->add_theme_constant_override("separation", SPACING);
    _column->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
}

Toast::~Toast() = default;

Toast* Toast::get() { return autoload_as<Toast>(SERVICE_NAME); }

void Toast::_ready() {
    // Key bindings that could not be stored are the player's own action's result.
    if (Global* global = Global::get()) {
        global->hotkeys_save_failed.connect(this, [this](const std::string& text) { error(text); });
    }
}

engine::Color Toast::level_color(Level level) {
    switch (level) {
        case Level::INFO: return {0.16f, 0.31f, 0.5f};
        case Level::SUCCESS: return {0.15f, 0.45f, 0.22f};
        case Level::WARN: return {0.6f, 0.4f, 0.1f};
        case Level::ERROR: return {0.58f, 0.16f, 0.16f};
    }
    // Reached only by a value outside the enumerators; it gets the INFO colour.
    return {0.16f, 0.31f, 0.5f};
}

// Counts every child, including toasts that are fading out or queued for deletion but not yet
// removed.
int Toast::toast_count() const { return _column->get_child_count(); }

void Toast::show_toast(std::string_view text, Level level, double duration) {
    // NaN, infinite and negative durations become 0, so such a toast fades in and straight out
    // again instead of upsetting the tween's interval.
    if (!std::isfinite(duration) || duration < 0.0) duration = 0.0;
    play_level_sound(level);

    auto style = std::make_shared<engine::StyleBoxFlat>();
    style->set_bg_color(level_color(level));
    style->set_corner_radius_all(CORNER_RADIUS);
    style->set_content_margin(engine::SIDE_LEFT, 12);
    style->set_content_margin(engine::SIDE_RIGHT, 12);
    style->set_content_margin(engine::SIDE_TOP, 8);
    style->set_content_margin(engine::SIDE_BOTTOM, 8);

    auto* panel = _column->add_new<engine::PanelContainer>("Toast");
    panel->add_theme_stylebox_override("panel", style);
    // Only the width is set; the height of 0 is a minimum, so the panel grows with the wrapped
    // text.
    panel->set_custom_minimum_size({WIDTH, 0});
    panel->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    auto* label = panel->add_new<engine::Label>("Text");
    label->set_text(std::string(text));
    label->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    label->add_theme_color_override("font_color", engine::Color(1, 1, 1));
    label->add_theme_font_size_override("font_size", FONT_SIZE);
    label->set_mouse_filter(engine::Control::MouseFilter::IGNORE);
    // Must come before the trimming loop, which keeps the first MAX_TOASTS live children and would
    // otherwise count the new panel as the oldest.
    _column->move_child(panel, 0);  // the newest on top
    int live = 0;
    for (const auto& child : _column->children()) {
        // queue_free does not remove a child at once, so those already on their way out are
        // skipped and take no place from live toasts.
        if (child->is_queued_for_deletion()) continue;
        if (++live > MAX_TOASTS) child->queue_free();  // the oldest are at the bottom
    }

    set_alpha(panel, 0.0f);
    // Outside the tree the panel is added at alpha 0 with no tween, so nothing here fades it in or
    // removes it later.
    if (!is_inside_tree()) return;
    auto anim = engine::Tween::create(panel);
    const auto getter = [panel] { return panel->get_modulate().a; };
    const auto setter = [panel](float a) { set_alpha(panel, a); };
    anim->tween_property<float>(getter, setter, 1.0f, FADE_IN);
    anim->tween_interval(duration);
    anim->tween_property<float>(getter, setter, 0.0f, FADE_OUT);
    anim->tween_callback([panel] { panel->queue_free(); });
}

}  // namespace game
