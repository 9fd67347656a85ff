/*
 * Turns the palette of the header into label overrides and ready style boxes. The box makers all
 * start from smooth_box, which sets fill, corner radius and anti-aliasing, and some then add a
 * border or margins. Each call makes a new box, so a caller may change the one it got without
 * touching another control's look.
 */
#include "src/ui/components/party_status_visuals.h"

#include "engine/ui/Label.h"
#include "engine/ui/StyleBoxFlat.h"
#include "src/core/ui_fonts.h"

namespace game {

namespace {

using engine::Color;

std::shared_ptr<engine::StyleBoxFlat> smooth_box(const Color& fill, int radius) {
    auto box = std::make_shared<engine::StyleBoxFlat>(fill);
    box->set_corner_radius_all(radius);
    box->set_anti_aliased(true);
    return box;
}

}  // namespace

std::shared_ptr<engine::Font> PartyStatusVisuals::ui_font() { return UiFonts::get(UI_FONT); }

void PartyStatusVisuals::style_label(engine::Label* label, const Color& color, int font_size, int outline_size) {
    if (!label) return;
    // Without the font the label keeps the face of its theme; size, colours and outline are still
    // applied.
    if (auto font = ui_font()) label->add_theme_font_override("font", font);
    label->add_theme_font_size_override("font_size", font_size);
    label->add_theme_color_override("font_color", color);
    label->add_theme_color_override("font_outline_color", TEXT_OUTLINE_COLOR);
    label->add_theme_constant_override("outline_size", outline_size);
}

std::shared_ptr<engine::StyleBoxFlat> PartyStatusVisuals::track_style(int radius) {
    auto box = smooth_box(TRACK_COLOR, radius);
    box->set_border_width_all(1);
    box->set_border_color(TRACK_BORDER_COLOR);
    return box;
}

std::shared_ptr<engine::StyleBoxFlat> PartyStatusVisuals::fill_style(const Color& color, int radius) {
    return smooth_box(color, radius);
}

std::shared_ptr<engine::StyleBoxFlat> PartyStatusVisuals::avatar_style(int radius, std::string_view state,
                                                                       int border_width) {
    // The idle colours stand unless a branch below replaces both. The comparison is exact, so
    // "Hover" would get the idle look.
    Color fill{0.01f, 0.018f, 0.027f, 0.76f}, border{0.78f, 0.45f, 0.12f, 0.92f};
    if (state == "hover" || state == "focus") {
        fill = {0.055f, 0.075f, 0.1f, 0.92f};
        border = {0.91f, 0.59f, 0.2f, 1.0f};
    } else if (state == "pressed") {
        fill = {0.1f, 0.075f, 0.035f, 0.96f};
        border = {0.96f, 0.82f, 0.52f, 1.0f};
    }
    auto box = smooth_box(fill, radius);
    // The states differ in colour only. Radius and width come from the caller and must be the same
    // for each state of one avatar, or its edge shifts on hover.
    box->set_border_width_all(border_width);
    box->set_border_color(border);
    return box;
}

std::shared_ptr<engine::StyleBoxFlat> PartyStatusVisuals::badge_style() {
    auto box = smooth_box(GOLD_COLOR, 9);
    box->set_border_width_all(1);
    box->set_border_color({0.1f, 0.078f, 0.039f, 1.0f});
    box->set_content_margin(engine::SIDE_LEFT, 4);
    box->set_content_margin(engine::SIDE_TOP, 1);
    box->set_content_margin(engine::SIDE_RIGHT, 4);
    box->set_content_margin(engine::SIDE_BOTTOM, 1);
    return box;
}

}  // namespace game
