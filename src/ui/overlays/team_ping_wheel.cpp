/*
 * Turns a pointer drag into one of four ping kinds and draws the wheel that shows the choice.
 * open_at fixes the origin and clears the selection; point_at then measures each pointer position
 * from that origin, so it has to come second. Both only store state and queue a redraw, and _draw
 * builds the picture from what was stored.
 */
#include "src/ui/overlays/team_ping_wheel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/i18n/TranslationServer.h"
#include "engine/render/Font.h"
#include "src/ui/components/team_ping_visual.h"
#include "src/core/ui_fonts.h"

namespace game {

namespace {

using engine::Color;
using engine::Vector2;

constexpr float PI = 3.14159265358979f;

Color hex(std::uint32_t rgb) {
    return Color::from_rgba8(static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff),
                             static_cast<int>(rgb & 0xff));
}

const Color SECTOR_FILL = hex(0x15201d);
const Color SECTOR_RIM = hex(0x735335);
const Color HUB = hex(0x0c1211);
const Color CAPTION = hex(0xe5d7c0);
const Color CAPTION_OUTLINE_COLOR = hex(0x090e0d);

Vector2 polar(float radius, float angle) { return {radius * std::cos(angle), radius * std::sin(angle)}; }

}  // namespace

TeamPingWheel::TeamPingWheel(std::string name) : engine::Control(std::move(name)) {
    set_mouse_filter(MouseFilter::IGNORE);
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    hide();
}

void TeamPingWheel::open_at(Vector2 screen_pos) {
    origin = screen_pos;
    _centre = screen_pos;
    selected.clear();
    show();
    queue_redraw();
}

void TeamPingWheel::point_at(Vector2 screen_pos) {
    selected = kind_for_drag(screen_pos - origin);
    queue_redraw();
}

// Adding 45 degrees centres each quarter on its axis. Straight down is 90 degrees: (90 + 45) / 90
// floors to 1, "assist". Straight up is -90: -0.5 floors to -1, and adding 4 gives 3, "danger".
// Without that correction, negative angles would index outside KINDS.
std::string TeamPingWheel::kind_for_drag(Vector2 d) {
    if (std::hypot(d.x, d.y) < DEADZONE) return {};
    const float degrees = std::atan2(d.y, d.x) * 180.0f / PI;
    int index = static_cast<int>(std::floor((degrees + 45.0f) / 90.0f)) % 4;
    if (index < 0) index += 4;
    return std::string(KINDS[static_cast<std::size_t>(index)]);
}

std::string TeamPingWheel::caption() const {
    return engine::tr(selected.empty() ? std::string("TEAM_PING_CANCEL") : TeamPingVisual::label_key(selected));
}

void TeamPingWheel::_draw() {
    if (!is_visible()) return;
    for (int i = 0; i < 4; ++i) _draw_sector(i);
    draw_circle(_centre, DEADZONE - 2.0f, HUB);
    _draw_caption();
}

void TeamPingWheel::_draw_sector(int index) {
    const std::string_view kind = KINDS[static_cast<std::size_t>(index)];
    const bool lit = selected == kind;
    const Color colour = TeamPingVisual::color_for(kind);
    const float middle = static_cast<float>(index) * PI * 0.5f;
    // Sector 1 is centred on 90 degrees and spans 45 to 135, less the gap at each end.
    const float from = middle - PI * 0.25f + SECTOR_GAP, to = middle + PI * 0.25f - SECTOR_GAP;
    std::vector<Vector2> ring;
    ring.reserve(ARC_POINTS * 2 + 1);
    for (int i = 0; i < ARC_POINTS; ++i)
        ring.push_back(_centre + polar(RADIUS, from + (to - from) * static_cast<float>(i) / (ARC_POINTS - 1)));
    // The inner arc runs backwards so that both arcs form one loop that does not cross itself.
    for (int i = ARC_POINTS - 1; i >= 0; --i)
        ring.push_back(_centre + polar(DEADZONE, from + (to - from) * static_cast<float>(i) / (ARC_POINTS - 1)));
    draw_colored_polygon(ring, lit ? SECTOR_FILL.lerp(colour, 0.28f) : SECTOR_FILL);
    // The outline needs the first point repeated to close; the fill above is drawn before it is
    // added.
    ring.push_back(ring.front());
    draw_polyline(ring, lit ? colour : SECTOR_RIM, 1.0f, true);
    TeamPingVisual::draw_symbol(*this, _centre + polar(SYMBOL_DISTANCE, middle), kind, SYMBOL_SIZE, colour);
}

void TeamPingWheel::_draw_caption() {
    std::shared_ptr<engine::Font> font = UiFonts::get(UiFonts::BOLD);
    if (!font) return;
    const std::string text = caption();
    engine::TextRun run;
    run.text = text;
    run.font_size = CAPTION_SIZE;
    const float width = font->get_string_size(run).x;
    const Vector2 screen = get_size();
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
    // requires. On a screen 100 wide with text 120 wide, the bound is 6 instead of -26, so the
    // caption starts at 6.
    const float left = std::clamp(_centre.x - width * 0.5f, 6.0f, std::max(6.0f, screen.x - 6.0f - width));
    const float baseline = std::clamp(_centre.y + RADIUS + 22.0f, 18.0f, std::max(18.0f, screen.y - 8.0f));
    draw_string_outline(font, {left, baseline}, text, engine::HorizontalAlignment::LEFT, -1.0f, CAPTION_SIZE,
                        CAPTION_OUTLINE, CAPTION_OUTLINE_COLOR);
    draw_string(font, {left, baseline}, text, engine::HorizontalAlignment::LEFT, -1.0f, CAPTION_SIZE, CAPTION);
}

}  // namespace game
