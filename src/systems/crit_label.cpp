/*
 * A random star outline is built and stored when the node becomes ready, together with a centred
 * text label as its child. Each draw fills the stored star twice, so the shape stays the same
 * between redraws.
 */
#include "src/systems/crit_label.h"

#include <cmath>
#include <numbers>

#include "engine/ui/Label.h"
#include "src/systems/name_label_theme.h"

namespace game {

namespace {

// A fan from the centre: the star is seen whole from there, so its triangles never cross.
void fill_star(engine::CanvasItem& item, const std::vector<engine::Vector2>& outline, float scale,
               const engine::Color& colour) {
    if (outline.size() < 3) return;
    std::vector<engine::Vector2> points{{0, 0}};
    for (const engine::Vector2& p : outline) points.push_back(p * scale);
    std::vector<int> indices;
    // Point 0 is the centre, and each triangle joins it to two neighbouring outline points. The
    // outline has to end with its first point again, or the last wedge stays open: 8 spikes give
    // 17 outline points and 16 triangles.
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    const std::vector<engine::Color> colours(points.size(), colour);
    item.draw_triangles(points, indices, colours);
}

}  // namespace

CritLabel::CritLabel(std::string text, engine::Color main_color, std::uint32_t seed)
    : engine::Control("CritLabel"), _text(std::move(text)), _main(main_color), _random(seed) {
    set_mouse_filter(MouseFilter::IGNORE);
    set_z_index(Z);
}

void CritLabel::_ready() {
    std::uniform_real_distribution<float> inner(12.0f, 18.0f), outer(22.0f, 30.0f), jitter(-3.0f, 3.0f);
    std::uniform_int_distribution<int> spikes(8, 14);
    const float r_in = inner(_random), r_out = outer(_random);
    _spikes = spikes(_random);
    _points.clear();
    // Even points are tips and odd ones notches, pi / _spikes apart: 8 spikes give 16 points in
    // steps of 22.5 degrees.
    for (int i = 0; i < 2 * _spikes; ++i) {
        const float angle = static_cast<float>(i) * std::numbers::pi_v<float> / static_cast<float>(_spikes);
        const float radius = (i % 2 == 0 ? r_out : r_in) + jitter(_random);
        _points.push_back({std::cos(angle) * radius, std::sin(angle) * radius});
    }
    _points.push_back(_points.front());
    auto* label = add_new<engine::Label>("Text", _text);
    label->set_theme(NameLabelTheme::get());
    label->add_theme_color_override("font_color", {1, 1, 0, 1});
    label->add_theme_color_override("font_outline_color", {0, 0, 0, 1});
    label->add_theme_constant_override("outline_size", 5);
    label->add_theme_font_size_override("font_size", 22);
    label->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    label->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    label->set_mouse_filter(MouseFilter::IGNORE);
    // Minus half the size puts the middle of the box on the origin, where the star has its centre.
    label->set_position({-40, -16});
    label->set_size({80, 32});
    queue_redraw();
}

void CritLabel::_draw() {
    // The black star goes first because the main one is painted over it, leaving a rim: a tip at
    // 30 reaches 34.5, so 4.5 stays black.
    fill_star(*this, _points, 1.15f, {0, 0, 0, 1});
    fill_star(*this, _points, 1.0f, _main);
}

}  // namespace game
