/*
 * Builds one sheet in an off-screen viewport, lets it render and saves it as a PNG. run() parses
 * the arguments, adds the guide drawing and then one frozen effect for each pattern and direction,
 * and returns TOOL_PENDING. resume() counts frames down, then reads the viewport's picture and
 * writes it to the path kept in _request. The guide and make_effect() take their positions from
 * the same MeleeSheet::points() and unit(), so marks and effects agree without passing data to
 * each other.
 */
#include "tools/dev/melee_direction_capture.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "engine/core/SceneTree.h"
#include "engine/io/ProjectSettings.h"
#include "engine/render/Node2D.h"
#include "engine/render/SubViewport.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Theme.h"
#include "src/effects/blade_whirl_vfx.h"
#include "src/effects/effect_node.h"
#include "src/effects/knight_skill_vfx.h"
#include "src/effects/melee_attack_vfx.h"

namespace tools {

using engine::Color;
using engine::Vector2;
using game::MeleeSheet;

namespace {

Color hex(std::uint32_t rgb, float alpha = 1.0f) {
    Color c = game::EffectNode::hex_rgb(rgb);
    c.a = alpha;
    return c;
}

// The sheet's background, titles, cell panels, guide arrows and the attacker's and target's marks.
class MeleeSheetGuide : public engine::Node2D {
public:
    MeleeSheetGuide(std::shared_ptr<engine::Font> font, MeleeSheet::Request request)
        : engine::Node2D("Guide"), _font(std::move(font)), _request(std::move(request)) {
        // The index is made absolute, so a parent's index cannot lift the guide above the effects.
        set_z_as_relative(false);
        set_z_index(-4096);  // under every effect of every floor band
    }

    // Without a font the words are left out, but panels, arrows and marks are still drawn. The
    // background must come first, since later calls paint over earlier ones within a node.
    void _draw() override {
        const Vector2 sheet{static_cast<float>(MeleeSheet::SHEET_SIZE.x), static_cast<float>(MeleeSheet::SHEET_SIZE.y)};
        draw_rect({0, 0, sheet.x, sheet.y}, hex(0x11191f));
        text({20, 29}, "MELEE / EIGHT DIRECTIONS", 20, hex(0xe4ecee));
        char moment[32];
        // Shows the phase only when it was given as an argument, because the default moment is not
        // the same fraction for each effect; see the end of make_effect().
        if (_request.phase_chosen) std::snprintf(moment, sizeof moment, "phase %.2f", _request.phase);
        else std::snprintf(moment, sizeof moment, "impact frame");
        text({20, 51}, "Native pixels  |  " + _request.hand + " hand  |  " + moment, 13, hex(0x8fa3af));
        const int columns = static_cast<int>(MeleeSheet::DIRECTIONS.size());
        for (int column = 0; column < columns; ++column)
            if (_font)
                draw_string(_font, {static_cast<float>(MeleeSheet::GRID_ORIGIN.x + column * MeleeSheet::CELL.x), 75.0f},
                            MeleeSheet::DIRECTIONS[static_cast<std::size_t>(column)].label,
                            engine::HorizontalAlignment::CENTER, static_cast<float>(MeleeSheet::CELL.x), 16, hex(0xc8d7dd));
        for (int row = 0; row < static_cast<int>(MeleeSheet::PATTERNS.size()); ++row) {
            const float top = static_cast<float>(MeleeSheet::GRID_ORIGIN.y + row * MeleeSheet::CELL.y);
            text({20, top + 52 + 5}, std::string(MeleeSheet::PATTERNS[static_cast<std::size_t>(row)].label), 15,
                 hex(0xc8d7dd));
            for (int column = 0; column < columns; ++column) cell(row, column, top);
        }
        ring({24, 1350}, 4, MeleeSheet::SOURCE_COLOR);
        text({36, 1355}, "Attacker", 12, hex(0x8fa3af));
        ring({124, 1350}, 5, MeleeSheet::TARGET_COLOR);
        text({136, 1355}, "Target / impact", 12, hex(0x8fa3af));
    }

private:
    void text(Vector2 at, const std::string& words, int size, const Color& colour) {
        if (_font) draw_string(_font, at, words, engine::HorizontalAlignment::LEFT, -1.0f, size, colour);
    }
    // alpha replaces whatever alpha the colour came with, so a faint ring has to ask for it
    // through this argument.
    void ring(Vector2 centre, float radius, Color colour, float alpha = 1.0f) {
        colour.a = alpha;
        draw_arc(centre, radius, 0.0f, 2.0f * std::numbers::pi_v<float>, 32, colour, 1.0f, false);
    }
    void cell(int row, int column, float top) {
        const float left = static_cast<float>(MeleeSheet::GRID_ORIGIN.x + column * MeleeSheet::CELL.x);
        // The panel is inset by 2 pixels on each side, which leaves a 4 pixel strip of background
        // between neighbours. Alternate rows get a slightly different shade.
        draw_rect({left + 2, top + 2, static_cast<float>(MeleeSheet::CELL.x - 4), static_cast<float>(MeleeSheet::CELL.y - 4)},
                  row % 2 == 0 ? hex(0x19252e) : hex(0x17222a));
        const MeleeSheet::CellPoints p = MeleeSheet::points(row, column);
        const Vector2 d = MeleeSheet::unit(column);
        const Color arrow = hex(0x364651);
        draw_line(p.source, p.tip, arrow, 1.0f);
        // The arrow head is two strokes from the tip to points 4 pixels back and 3 pixels to
        // either side. With d = (1, 0) and the tip at (100, 50), back is (96, 50), side is (0, 3),
        // and the strokes end at (96, 53) and (96, 47).
        const Vector2 back = p.tip - d * 4.0f;
        const Vector2 side{-d.y * 3.0f, d.x * 3.0f};
        draw_line(p.tip, MeleeSheet::round(back + side), arrow, 1.0f);
        draw_line(p.tip, MeleeSheet::round(back - side), arrow, 1.0f);
        ring(p.source, 4, MeleeSheet::SOURCE_COLOR, 0.6f);
        draw_circle(p.source, 1, MeleeSheet::SOURCE_COLOR);
        ring(p.target, 5, MeleeSheet::TARGET_COLOR, 0.5f);
    }

    std::shared_ptr<engine::Font> _font;
    MeleeSheet::Request _request;
};

}  // namespace

// Picks the effect class by row first and then by pattern name. Rows below SWING_ROWS are plain
// swings, and the final else takes each pattern not named before it, so a new pattern needs its
// own branch unless it is meant to be a whirl. The sheet owns the node; the returned pointer is
// only borrowed.
game::EffectNode* MeleeDirectionCapture::make_effect(engine::Node2D& sheet, int row, int column,
                                                     const MeleeSheet::Request& request) {
    const std::string pattern(MeleeSheet::PATTERNS[static_cast<std::size_t>(row)].id);
    const MeleeSheet::CellPoints p = MeleeSheet::points(row, column);
    const Vector2 d = MeleeSheet::unit(column);
    const std::string hand = request.hand == "left" ? std::string(game::MeleeAttackVFX::HAND_LEFT)
                                                    : std::string(game::MeleeAttackVFX::HAND_RIGHT);
    game::EffectNode* effect = nullptr;
    bool configured = false;
    if (row < MeleeSheet::SWING_ROWS) {
        auto* swing = sheet.add_new<game::MeleeAttackVFX>();
        const Vector2 anchor = game::MeleeAttackVFX::ACTOR_ANCHOR;
        // The cell's points are where the marks are drawn, so the actor anchor is taken off before
        // they are handed over as actor positions. The knight strikes below do the same with their
        // own class's anchor.
        configured = swing->configure(SOURCE_ID, TARGET_ID, p.source - anchor, p.target - anchor,
                                      pattern == "fist" ? game::MeleeAttackVFX::ATTACK_UNARMED
                                                        : game::MeleeAttackVFX::ATTACK_MELEE,
                                      pattern, pattern, hand, 0, d);
        effect = swing;
    } else if (pattern == "heavy_strike" || pattern == "shield_bash") {
        auto* strike = sheet.add_new<game::KnightSkillVFX>();
        const Vector2 anchor = game::KnightSkillVFX::ACTOR_ANCHOR;
        configured = strike->configure_target(SOURCE_ID, TARGET_ID, pattern, p.source - anchor, p.target - anchor, 0, d);
        effect = strike;
    } else if (pattern == "cleave") {
        auto* cleave = sheet.add_new<game::KnightSkillVFX>();
        configured = cleave->configure_area(SOURCE_ID, pattern, game::WireCell{0, 0, 0}, 1, d);
        // The area effect is configured on the fixed cell (0, 0, 0), not on a sheet position, so
        // the node itself is moved to the attacker's mark.
        if (configured) cleave->set_position(p.source);
        effect = cleave;
    } else {
        // The whirl is given a target node as well as a position, so a bare node is placed on the
        // target mark. It stays in the sheet beside the effect.
        auto* target = sheet.add_new<engine::Node2D>("WhirlTarget");
        target->set_position(p.target);
        auto* whirl = sheet.add_new<game::BladeWhirlVFX>();
        configured = whirl->configure(SOURCE_ID, TARGET_ID, target, p.target, 0, game::BladeWhirlVFX::DEFAULT_HIT_COUNT, d);
        effect = whirl;
    }
    // The effect already hangs in the sheet at this point, so it is freed here instead of being
    // left behind half configured.
    if (!configured) {
        effect->free();
        return nullptr;
    }
    // Processing is switched off so that elapsed stays at the value set below while the viewport
    // renders its frames.
    effect->set_process(false);
    // This pattern is timed by the whirl's own constants: a chosen phase of 0.5 means half of
    // TOTAL_DURATION, and without one the moment is 0.04 after START_DELAY. The other patterns
    // multiply their duration by request.phase in both cases.
    if (pattern == "guardian_strike")
        effect->elapsed = request.phase_chosen ? game::BladeWhirlVFX::TOTAL_DURATION * request.phase
                                               : game::BladeWhirlVFX::START_DELAY + 0.04;
    else
        effect->elapsed = effect->duration * request.phase;
    effect->queue_redraw();
    return effect;
}

int MeleeDirectionCapture::run(ToolRun& run) {
    std::string error;
    const auto request = MeleeSheet::parse(run.args, &error);
    if (!request) {
        run.err(error);
        return TOOL_USAGE;
    }
    _request = *request;
    // In memory only: every effect draws its full motion, and the saved settings stay as they are.
    engine::ProjectSettings::get().set_setting(game::EffectNode::REDUCED_MOTION_SETTING, false);
    auto view = std::make_unique<engine::SubViewport>("MeleeSheetView");
    view->set_size(MeleeSheet::SHEET_SIZE);
    view->set_transparent_background(false);
    view->set_default_texture_filter(engine::TextureFilter::NEAREST);
    view->set_update_mode(engine::SubViewport::UpdateMode::ALWAYS);
    // The tree takes ownership, and _viewport keeps only a reference that resume() checks before
    // use.
    _viewport = static_cast<engine::SubViewport*>(run.tree.get_root()->add_child(std::move(view)));
    std::shared_ptr<engine::Font> font;
    if (const engine::ThemeRef& theme = engine::Gui::of_tree(&run.tree)->get_default_theme()) font = theme->get_default_font();
    auto* sheet = _viewport->add_new<engine::Node2D>("Sheet");
    // The guide is handed its own copy of the request, since it draws after run() has returned.
    sheet->add_child(std::make_unique<MeleeSheetGuide>(font, _request));
    for (int row = 0; row < static_cast<int>(MeleeSheet::PATTERNS.size()); ++row)
        for (int column = 0; column < static_cast<int>(MeleeSheet::DIRECTIONS.size()); ++column)
            if (!make_effect(*sheet, row, column, _request)) {
                run.err("Cannot configure " + std::string(MeleeSheet::PATTERNS[static_cast<std::size_t>(row)].id) +
                        " facing " + std::string(MeleeSheet::DIRECTIONS[static_cast<std::size_t>(column)].label));
                return REFUSED;
            }
    return TOOL_PENDING;
}

int MeleeDirectionCapture::resume(ToolRun& run, double) {
    // With SETTLE_FRAMES at 2, the first call lowers the count to 1 and waits; the second reaches
    // 0 and goes on to read the picture.
    if (--_frames_left > 0) return TOOL_PENDING;
    engine::SubViewport* view = _viewport.get();
    const engine::Image picture = view ? view->get_image() : engine::Image();
    if (picture.get_width() == 0) {
        run.err("Renderer returned no image. Run with a real rendering driver.");
        return NOT_SAVED;
    }
    // Cleared first so that an older error is not reported for this save. If the save fails
    // without setting errno, the message says 1.
    errno = 0;
    if (!picture.save_png(_request.output)) {
        run.err("Cannot save capture: " + _request.output + " (error " + std::to_string(errno ? errno : 1) + ")");
        return NOT_SAVED;
    }
    // The count is fixed text, so it has to be changed by hand when the pattern or direction table
    // changes size.
    run.out("Saved 96 melee direction samples: " + _request.output);
    return TOOL_DONE;
}

}  // namespace tools
