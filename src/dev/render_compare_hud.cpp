// The scene's read-outs and panels: the state label, the frame label, the palette of
// brushes at the top right and the three dials at the bottom left. The texts are the
// scene's own fixed literals, not translation keys.

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/CanvasModulate.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonGroup.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HSlider.h"
#include "engine/ui/Label.h"
#include "engine/ui/VBoxContainer.h"
#include "src/dev/render_compare_scene.h"
#include "src/dev/render_compare_sheets.h"
#include "src/dev/render_compare_sort_lines.h"
#include "src/entities/entity.h"
#include "src/entities/movement_speed.h"
#include "src/map/tile_light.h"

namespace game::render_compare {

using engine::Control;
using engine::Vector2;
using R = RenderCompareRules;

namespace {

constexpr int HUD_LAYER = 10;
// The palette and the dials lie one layer above the read-outs, so the long state text cannot cover
// them.
constexpr int PANEL_LAYER = 11;
constexpr float MARGIN = 12.0f;
constexpr float BUTTON = 44.0f;
constexpr engine::Color FRAME_GREEN{0.6f, 1.0f, 0.6f, 1.0f};

struct Dial {
    const char* caption;
    double min, max, step;
};
// The order is fixed by position: _build_dials pairs each row with its start value and its handler
// by index 0, 1 and 2.
constexpr std::array<Dial, 3> DIALS{{
    {"KOTWICA (wiersze)", -RenderCompare::ANCHOR_RANGE, RenderCompare::ANCHOR_RANGE, 1.0},
    {"SŁOŃCE (godzina)", 0.0, 24.0, 0.25},
    {"KSIĘŻYC (faza)", 0.0, 1.0, 0.05},
}};

const char* on_off(bool on) { return on ? "wł." : "wył."; }


// Prints up to three decimals without trailing zeros: 0.5 gives "0.5" and 1 gives "1". The
// trimming stops at the decimal point at the latest, so the zeros of a whole number such as 10
// survive. A tiny negative such as -0.0001 is trimmed to "-0" and then shown as "0".
std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    std::string out(text);
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out == "-0" ? "0" : out;
}

std::string color_text(const engine::Color& c) {
    return "(" + number(c.r) + ", " + number(c.g) + ", " + number(c.b) + ", " + number(c.a) + ")";
}

// The result is cut at 511 bytes, so a longer line needs a bigger buffer. Arguments go straight to
// snprintf: strings must be passed as C strings, and a temporary's c_str() is fine because it
// lives until the call returns.
template <class... A>
std::string format(const char* pattern, A... args) {
    char text[512];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

// The black outline keeps the text legible over both light and dark ground.
void outline(engine::Label& label, const engine::Color& color) {
    label.add_theme_color_override("font_color", color);
    label.add_theme_color_override("font_outline_color", {0, 0, 0, 1});
    label.add_theme_constant_override("outline_size", 6);
}

}  // namespace

void RenderCompare::_build_hud() {
    auto* layer = add_new<engine::CanvasLayer>("Readouts");
    layer->set_layer(HUD_LAYER);
    _state_label = layer->add_new<engine::Label>("State");
    _state_label->set_position({MARGIN, 8.0f});
    // The label covers part of the map; ignoring the mouse lets clicks on it reach the objects
    // beneath.
    _state_label->set_mouse_filter(Control::MouseFilter::IGNORE);
    outline(*_state_label, {1, 1, 1, 1});
    _frame_label = layer->add_new<engine::Label>("Frame");
    outline(*_frame_label, FRAME_GREEN);
    _frame_label->add_theme_font_size_override("font_size", 22);
    _frame_label->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    _frame_label->set_mouse_filter(Control::MouseFilter::IGNORE);
    _frame_label->set_anchors_and_offsets_preset(Control::LayoutPreset::BOTTOM_RIGHT);
    _frame_label->set_offset(engine::SIDE_RIGHT, -16.0f);
    _frame_label->set_offset(engine::SIDE_BOTTOM, -MARGIN);
    // The label is held at its bottom right corner and grows left and up, so longer numbers do not
    // push it off the screen.
    _frame_label->set_h_grow_direction(Control::GrowDirection::BEGIN);
    _frame_label->set_v_grow_direction(Control::GrowDirection::BEGIN);
    // The first text is set only now, when both labels exist.
    _update_hud();
}

void RenderCompare::_build_dials() {
    auto* layer = add_new<engine::CanvasLayer>("Dials");
    layer->set_layer(PANEL_LAYER);
    auto* column = layer->add_new<engine::VBoxContainer>("DialColumn");
    column->add_theme_constant_override("separation", 2);
    column->set_custom_minimum_size({360.0f, 0.0f});
    column->set_anchors_and_offsets_preset(Control::LayoutPreset::BOTTOM_LEFT);
    column->set_offset(engine::SIDE_LEFT, MARGIN);
    column->set_offset(engine::SIDE_BOTTOM, -MARGIN);
    // The column hangs from the bottom edge and grows upwards as rows are added.
    column->set_v_grow_direction(Control::GrowDirection::BEGIN);
    _anchor_readout = column->add_new<engine::Label>("AnchorReadout");
    outline(*_anchor_readout, {1, 1, 1, 1});
    // The anchor dial starts at 0, while the hour and moon dials take the scene's current values,
    // so that the handles agree with the light from the start.
    const std::array<double, 3> starts{0.0, _hour, _moon};
    for (std::size_t i = 0; i < DIALS.size(); ++i) {
        auto* row = column->add_new<engine::HBoxContainer>(std::string("Dial") + std::to_string(i));
        auto* caption = row->add_new<engine::Label>("Caption", DIALS[i].caption);
        outline(*caption, {1, 1, 1, 1});
        caption->set_custom_minimum_size({150.0f, 0.0f});
        auto* slider = row->add_new<engine::HSlider>("Slider");
        slider->set_custom_minimum_size({190.0f, 20.0f});
        slider->set_h_size_flags(Control::SIZE_EXPAND_FILL);
        // A focused slider would take the arrow keys, which walk the character.
        slider->set_focus_mode(Control::FocusMode::NONE);
        slider->set_min(DIALS[i].min);
        slider->set_max(DIALS[i].max);
        slider->set_step(DIALS[i].step);
        // The range and step come first, since a slider fits its value to them. The value is set
        // silently, and the handlers are connected after the loop, so building the dials changes
        // nothing in the scene.
        slider->set_value_no_signal(starts[i]);
        _dials[i] = slider;
    }
    // The slider reports a double; rounding gives the nearest row, where a cast would turn 1.9999
    // into 1.
    _dials[0]->value_changed.connect([this](double v) { _set_anchor_shift(static_cast<int>(std::lround(v))); });
    _dials[1]->value_changed.connect([this](double v) { _set_hour(v); });
    _dials[2]->value_changed.connect([this](double v) { _set_moon(v); });
    _update_dial_readout();
}

void RenderCompare::_build_palette() {
    auto* layer = add_new<engine::CanvasLayer>("Palette");
    layer->set_layer(PANEL_LAYER);
    auto* panel = layer->add_new<engine::VBoxContainer>("PalettePanel");
    panel->set_anchors_and_offsets_preset(Control::LayoutPreset::TOP_RIGHT);
    panel->set_offset(engine::SIDE_RIGHT, -MARGIN);
    panel->set_offset(engine::SIDE_TOP, MARGIN);
    panel->set_h_grow_direction(Control::GrowDirection::BEGIN);
    auto* row = panel->add_new<engine::HBoxContainer>("Brushes");
    row->add_theme_constant_override("separation", 4);
    // One shared group makes the brushes exclude each other, the eraser included.
    auto group = std::make_shared<engine::ButtonGroup>();
    group->set_allow_unpress(true);  // the pressed icon again switches the brush off
    const auto add_button = [&](const std::string& name, int brush) {
        auto* button = row->add_new<engine::Button>(name);
        button->set_custom_minimum_size({BUTTON, BUTTON});
        button->set_toggle_mode(true);
        button->set_focus_mode(Control::FocusMode::NONE);
        button->set_button_group(group);
        // Changing brushes sends an off from the old button and an on from the new one, and either
        // may come first. Going from 2 to 5, an early on sets 5 and the late off of 2 finds _brush
        // != 2 and leaves it; an early off sets BRUSH_NONE and the on then sets 5. Without the
        // comparison a late off would drop the new brush.
        button->toggled.connect([this, brush](bool on) {
            if (on) _brush = brush;
            else if (_brush == brush) _brush = BRUSH_NONE;
        });
        return button;
    };
    auto* erase = add_button("Erase", BRUSH_ERASE);
    erase->set_text("✕");
    erase->set_tooltip_text("gumka");
    for (std::size_t kind = 0; kind < R::OBJECTS.size(); ++kind) {
        const ObjectKind& row_kind = R::OBJECTS[kind];
        // The brush number is the kind's index in R::OBJECTS, the same number _paint_at checks
        // against the table and hands to _place, so the buttons must follow the table's order.
        auto* button = add_button("Kind" + std::to_string(kind), static_cast<int>(kind));
        // The icon is cut from the object sheets, so _sheets must be loaded before the palette is
        // built.
        button->set_button_icon(_sheets->block(row_kind.sheet, row_kind.block));
        button->set_expand_icon(true);
        button->set_tooltip_text(std::string(row_kind.name));
    }
    auto* hint = panel->add_new<engine::Label>(
        "Hint", "klik = postaw, PRAWY klik = wymaż, ta sama ikonka jeszcze raz = wyłącz pędzel");
    outline(*hint, {1, 1, 1, 1});
    hint->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
}

void RenderCompare::_update_dial_readout() {
    // The read-out can be asked for before the dials are built; there is nothing to update then.
    if (!_anchor_readout) return;
    std::string what = "nic (kliknij obiekt)";
    if (_selected >= 0) {
        // A kind whose shift was never set may lie past the end of the table and counts as 0.
        const int shift =
            _selected < static_cast<int>(_anchor_shift.size()) ? _anchor_shift[static_cast<std::size_t>(_selected)] : 0;
        // The sign is printed for positive shifts and zero too: 2 reads "+2" and 0 reads "+0". The
        // name is copied into a std::string so that %s gets a terminated text.
        what = format("%s  %+d wiersz", std::string(R::OBJECTS[static_cast<std::size_t>(_selected)].name).c_str(), shift);
    }
    _anchor_readout->set_text(
        format("KOTWICA wybranego obiektu: %s   (0 = prawa dolna kratka obrazka)", what.c_str()));
}

void RenderCompare::_redraw_anchor_overlay() {
    if (!_anchor_cells) return;
    // A selected kind keeps the anchor cells visible even when key 3 has switched the lines off,
    // so the effect of the dial can be seen.
    _anchor_cells->set_visible(_show_lines || _selected >= 0);
    _anchor_cells->queue_redraw();
}

// Builds the state label's lines from the current fields alone and changes nothing, so it can be
// called at any time. Parts that may be absent, such as the tree, the lamp or the props node, are
// replaced by zero or "off" values.
std::vector<std::string> RenderCompare::state_lines() const {
    const double whole = std::floor(_hour);
    // The fraction of the hour becomes minutes: 13.75 gives 13 and 45, shown as 13:45. The dial's
    // top end shows as 24:00, since the hour is not wrapped.
    const int minutes = static_cast<int>((_hour - whole) * 60.0);
    // Without the ambient node no tint is applied to the scene, so plain white is reported instead
    // of the computed colour.
    const engine::Color ambient = _ambient_node ? _ambient : engine::Color{1, 1, 1, 1};
    // The running time goes from level to speed points, through the haste percentage, and then to
    // milliseconds; the walking time comes straight from the level. Both use the game's own speed
    // rules, so the text follows them when they change.
    const int run_ms = MovementSpeed::step_duration_ms_for_points(
        MovementSpeed::apply_terrain(MovementSpeed::speed_points_for_level(R::PLAYER_LEVEL), 0, R::RUN_HASTE_PERCENT),
        false);
    const int walk_ms = MovementSpeed::compute_step_duration_ms(R::PLAYER_LEVEL, false);
    // The root view is not necessarily a Viewport; without one the draw call count reads 0.
    const auto* view = get_tree() ? dynamic_cast<const engine::Viewport*>(get_tree()->get_root_view()) : nullptr;
    const auto draws = static_cast<int>(view ? view->get_render_stats().draw_calls : 0);
    const auto nodes = static_cast<int>(get_tree() ? get_tree()->get_node_count() : 0);
    return {
        "Każdy obiekt to jeden obrazek wycięty z arkusza; z tilesetu jest tylko ziemia",
        "",
        format("7 kolejność po kratkach: %s   (obiekty: przekątna wiersz+kolumna; postać: wiersz, potem kolumna)",
               on_off(_resolve)),
        "PALETA (prawy górny róg): klik ikonki = pędzel, klik na mapie = postaw, PRAWY klik = wymaż",
        "bez pędzla: klik w obiekt wybiera JEGO RODZAJ, pokrętło przesuwa kotwicę (8 = zeruj)",
        format("1 wiatr: %s     2 przenikanie drzew: %s     3 kratki kotwic: %s     G siatka: %s", on_off(_wind),
               on_off(_fade), on_off(_show_lines), on_off(_show_grid)),
        format("SŁOŃCE %02d:%02d — światło dnia %s, lampa postaci %s", static_cast<int>(whole), minutes,
               color_text(ambient).c_str(), on_off(_lamp && _lamp->is_enabled())),
        format("KSIĘŻYC %.2f (0 = pełnia) — noc idzie za nim, tak jak w grze; tabela ambientu to tylko pełnia", _moon),
        format("5 +%d drzew     6 postać: %s     F drzwi: %s     C kolizja: %s     R reset     Q/E zoom", STRESS_BATCH,
               _player.outfit_body ? "gracz" : "cyklop", _door_states().c_str(), on_off(_collide)),
        "P zrzut ekranu do pliku" + (_last_shot.empty() ? std::string() : ":  " + _last_shot),
        format("WSAD / strzałki – chód po kratce (8 kierunków), Shift – bieg (%d ms/kratkę zamiast %d)", run_ms, walk_ms),
        "",
        format("FPS %d | draw calls %d | węzły %d", static_cast<int>(std::lround(_fps)), draws, nodes),
        format("obiektów: %d (Sprite2D) | kratka %s | indeks postaci w drzewie: %d z %d | sprzeczne sąsiedztwa: %d",
               static_cast<int>(_objects.size()), R::cell_text(_player.grid).c_str(), character_index(),
               _props ? _props->get_child_count() : 0, _conflicts),
    };
}

// A short form of the same counters for the large corner label, which must fit in three lines.
std::string RenderCompare::frame_text() const {
    const auto* view = get_tree() ? dynamic_cast<const engine::Viewport*>(get_tree()->get_root_view()) : nullptr;
    return format("FPS %d\ndraw calls %d\nwęzłów %d", static_cast<int>(std::lround(_fps)),
                  static_cast<int>(view ? view->get_render_stats().draw_calls : 0),
                  static_cast<int>(get_tree() ? get_tree()->get_node_count() : 0));
}

void RenderCompare::_update_hud() {
    // Updates asked for before _build_hud has made the label are dropped.
    if (!_state_label) return;
    std::string text;
    // The break goes before each line once there is text, so the empty entries come out as blank
    // lines. This relies on the first line not being empty.
    for (const std::string& line : state_lines()) text += (text.empty() ? "" : "\n") + line;
    _state_label->set_text(text);
    if (_frame_label) _frame_label->set_text(frame_text());
}

// Averages the frame rate over windows of at least half a second, which keeps the number readable:
// 30 frames in 0.5 s give 60. Until a window is full _fps keeps its previous value. _frames counts
// on and is not reset with the window.
void RenderCompare::_process(double delta) {
    ++_frames;
    ++_fps_frames;
    _fps_time += delta;
    if (_fps_time >= 0.5) {
        _fps = _fps_frames / _fps_time;
        _fps_frames = 0;
        _fps_time = 0.0;
    }
}

}  // namespace game::render_compare
