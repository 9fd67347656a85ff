/*
 * Redraws the live team pings every frame in one pass over the store's active markers. _process
 * only asks for a redraw; _draw reads the clock, the local player's floor and the camera, then
 * places, filters and paints. Markers are painted as the loop meets them, while their captions are
 * collected in a list and painted afterwards, so text lies over all the markers. The count kept in
 * _drawn is rewritten by every _draw and is what drawn_markers() reports.
 */
#include "src/ui/overlays/team_ping_world_overlay.h"

#include <algorithm>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Font.h"
#include "engine/render/Viewport.h"
#include "src/entities/entity_text.h"
#include "src/entities/local_player.h"
#include "src/ui/game_root_links.h"
#include "src/systems/world_ui.h"
#include "src/stores/team_pings.h"
#include "src/ui/components/team_ping_visual.h"
#include "src/core/ui_fonts.h"

namespace game {

namespace val = engine::val;
using engine::Vector2;

// Covers the whole parent, so positions in screen space can be used as drawing positions.
// Processing must stay on: without _process nothing here asks for the next redraw.
TeamPingWorldOverlay::TeamPingWorldOverlay(std::string name) : engine::Control(std::move(name)) {
    set_mouse_filter(MouseFilter::IGNORE);
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
    set_process(true);
}

std::string TeamPingWorldOverlay::caption_of(const std::string& sender, const std::string& kind) {
    // Names and kinds from the server are plain text: the pattern is ours, never theirs.
    return engine::TextFormat::format("%s · %s",
                                      engine::Value::array({EntityText::plain(sender),
                                                            engine::tr(TeamPingVisual::label_key(kind))}));
}

void TeamPingWorldOverlay::_process(double /*delta*/) { queue_redraw(); }

void TeamPingWorldOverlay::_draw() {
    // Cleared before the early return, so a frame without a player or a ping store reports 0
    // instead of the last count.
    _drawn = 0;
    engine::Node2D* root = game.get();
    // A null root makes the cast null too, so passing the check on local below also proves that
    // root can be dereferenced later.
    const auto* links = dynamic_cast<const GameRootLinks*>(root);
    const LocalPlayer* local = links ? links->local_player() : nullptr;
    TeamPings* pings = TeamPings::get();
    if (!local || !pings) return;
    const engine::Viewport* view = engine::Viewport::of_tree(get_tree());
    const engine::Camera2D* camera = view ? view->get_camera_2d() : nullptr;
    const Vector2 screen = view ? view->get_visible_rect().size : get_size();
    const auto* overlay = dynamic_cast<const WorldUI*>(root->get_node("WorldUI"));
    std::shared_ptr<engine::Font> font = UiFonts::get(UiFonts::BOLD);
    // Microseconds to seconds, the unit in which the markers' "created" and "expires" are compared
    // with it.
    const double now = static_cast<double>(engine::Clock::ticks_usec()) / 1e6;
    struct Shown {
        Vector2 at;
        std::string kind;
        std::string caption;
        float left = 0.0f, baseline = 0.0f, opacity = 1.0f;
    };
    // Filled in marker order and read twice after the loop, once for outlines and once for
    // captions.
    std::vector<Shown> shown;
    for (const engine::Value& marker : pings->get_active_markers()) {
        if (val::get_int(marker, "z") != local->current_z) continue;
        // Tiles are 32 units wide and 16 more reaches the centre: tile x 3 gives 3 * 32 + 16 =
        // 112.
        const Vector2 world{static_cast<float>(val::get_int(marker, "x") * 32 + 16),
                            static_cast<float>(val::get_int(marker, "y") * 32 + 16)};
        // WorldUI does the projection when both it and a camera exist; otherwise the root's own
        // canvas transform stands in.
        const Vector2 at = overlay && camera ? overlay->world_to_screen(world, camera)
                                             : root->get_canvas_transform().xform(world);
        // The margin is wider than the marker's radius, so a ping whose centre is just outside
        // still shows its edge: x = -20 is drawn, x = -25 is skipped.
        if (at.x < -SCREEN_MARGIN || at.y < -SCREEN_MARGIN || at.x > screen.x + SCREEN_MARGIN ||
            at.y > screen.y + SCREEN_MARGIN)
            continue;
        Shown one{at, val::get_string(marker, "kind"), {}, 0.0f, 0.0f, 1.0f};
        const double remaining = val::get_float(marker, "expires") - now;
        one.opacity = TeamPingVisual::fade(remaining);
        TeamPingVisual::draw_marker(*this, at, one.kind, now - val::get_float(marker, "created"), remaining, MARKER_RADIUS);
        if (font) {
            one.caption = caption_of(val::get_string(marker, "player_name"), one.kind);
            engine::TextRun run;
            run.text = one.caption;
            run.font_size = CAPTION_SIZE;
            const float width = font->get_string_size(run).x;
            // Centres the caption, then keeps it 4 units inside the screen. With a screen 800 wide
            // and a caption of 100, a marker at x 20 gives -30, raised to 4, and one at 790 gives
            // 740, lowered to 696. The inner max keeps the upper bound from falling below 4 for
            // very wide captions, which std::clamp does not allow.
            one.left = std::clamp(at.x - width * 0.5f, 4.0f, std::max(4.0f, screen.x - 4.0f - width));
            // Near the top edge the caption stops at baseline 14: a marker at y 30 would otherwise
            // put it at 4.
            one.baseline = std::max(at.y - CAPTION_RISE, 14.0f);
        }
        shown.push_back(std::move(one));
    }
    // Counted before the font check, because the markers are already painted even when no caption
    // can be.
    _drawn = static_cast<int>(shown.size());
    if (!font) return;
    // Every marker first, then every outline, then every caption: three runs of one kind
    // each, rather than a change of state at every marker.
    for (const Shown& one : shown)
        draw_string_outline(font, {one.left, one.baseline}, one.caption, engine::HorizontalAlignment::LEFT, -1.0f,
                            CAPTION_SIZE, CAPTION_OUTLINE, engine::Color{0, 0, 0, one.opacity});
    for (const Shown& one : shown) {
        engine::Color colour = TeamPingVisual::color_for(one.kind);
        colour.a = one.opacity;
        draw_string(font, {one.left, one.baseline}, one.caption, engine::HorizontalAlignment::LEFT, -1.0f, CAPTION_SIZE,
                    colour);
    }
}

}  // namespace game
