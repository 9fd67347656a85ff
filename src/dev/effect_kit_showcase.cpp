/*
 * Draws a reference board of the effect drawing helpers on its own canvas layer. `open_board`
 * builds the layer, puts a `KitBoard` and its text labels on it and hands it to the root.
 * `KitBoard::_draw` paints three areas: a grid of primitives by width and antialiasing, a strip of
 * ring and shape variants, and four stages of the swing ribbon. Labels and pictures are placed by
 * separate code, so their positions and order have to be changed together.
 */
#include "src/dev/effect_kit_showcase.h"

#include <array>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/render/CanvasLayer.h"
#include "engine/render/Node2D.h"
#include "engine/ui/Label.h"
#include "src/effects/effect_kit.h"
#include "src/effects/melee_swoosh.h"
#include "src/game/game_root.h"

namespace game {

using engine::Color;
using engine::Vector2;
using Points = EffectKit::Points;

namespace {

constexpr float PI = std::numbers::pi_v<float>;
// The captions in `width_names` repeat these values in the same order.
constexpr std::array<float, 4> WIDTHS = {1.0f, 1.25f, 5.0f, 8.0f};
// Eight columns of 72 px reach from x = 120 to 696 and seven rows of 50 px from y = 64 to 414,
// which leaves room for the ribbons from x = 760 and the variants around y = 470.
constexpr float GRID_LEFT = 120.0f, GRID_TOP = 64.0f, CELL_W = 72.0f, ROW_H = 50.0f;
constexpr Color INK{0.95f, 0.86f, 0.45f, 1.0f};
constexpr Color COOL{0.45f, 0.85f, 1.0f, 1.0f};
constexpr Color WARM{1.0f, 0.45f, 0.3f, 1.0f};

// The order matches the case numbers in `_primitive`; a new name needs a new case there, or its
// row stays empty.
constexpr const char* ROWS[] = {"line", "polyline", "closed", "layered", "arc", "circle", "segments"};
constexpr int ROW_COUNT = static_cast<int>(std::size(ROWS));

// A swing's arc of 19 points, as the melee swing passes it.
Points swing_path(Vector2 from, Vector2 to, Vector2 control) {
    Points path;
    for (int i = 0; i < 19; ++i) {
        const float t = static_cast<float>(i) / 18.0f;
        // A quadratic Bezier curve: it starts at `from`, ends at `to`, and is pulled toward
        // `control` without reaching it. At i = 9, t is 0.5 and the weights are 1/4, 1/2 and 1/4.
        path.push_back(from * ((1 - t) * (1 - t)) + control * (2 * (1 - t) * t) + to * (t * t));
    }
    return path;
}

class KitBoard : public engine::Node2D {
public:
    KitBoard() : engine::Node2D("FxKitBoard") {}

    void _draw() override {
        // The nearly opaque background goes first, since whatever is drawn later lies over it.
        draw_rect({{0, 0}, {1280, 720}}, {0.07f, 0.08f, 0.1f, 0.96f});
        // Columns come in pairs, one pair per width, with antialiasing off and then on. Column 5
        // takes `WIDTHS[2]`, 5 px, with antialiasing; the cell at row 0, column 0 is centred on
        // (156, 89).
        for (int row = 0; row < ROW_COUNT; ++row)
            for (int col = 0; col < 8; ++col)
                _primitive(row, {GRID_LEFT + CELL_W * (static_cast<float>(col) + 0.5f),
                                 GRID_TOP + ROW_H * (static_cast<float>(row) + 0.5f)},
                           WIDTHS[static_cast<std::size_t>(col / 2)], col % 2 == 1);
        _variants();
        _swooshes();
    }

private:
    void _primitive(int row, Vector2 c, float width, bool aa) {
        switch (row) {
        case 0: draw_line(c + Vector2{-26, 12}, c + Vector2{26, -12}, INK, width, aa); break;
        case 1: {
            const Points zig{c + Vector2{-26, 10}, c + Vector2{-10, -12}, c + Vector2{8, 12}, c + Vector2{26, -10}};
            draw_polyline(zig, INK, width, aa);
            break;
        }
        case 2: EffectKit::_draw_closed_polyline(*this, EffectKit::_regular_polygon(c, 18, 5, -PI / 2), INK, width, aa); break;
        // The antialiasing flag is not passed on here, so both cells of a pair are drawn alike.
        case 3:
            // Shadow and core: the core at this width over a shadow three wider, as the area strikes draw it.
            EffectKit::_draw_layered_polyline(*this, EffectKit::_square(c, 15, true), {0, 0, 0, 0.8f}, INK,
                                              width + 3, width);
            break;
        case 4: draw_arc(c, 18, -PI * 0.9f, PI * 0.4f, 24, INK, width, aa); break;
        case 5: draw_circle(c, 17, INK, false, width, aa); break;
        case 6: EffectKit::_draw_segmented_ring(*this, c, 18, 5, 0.2f, INK, 1.0f, width, 0.4f, {8, aa, false}); break;
        default: break;
        }
    }

    void _variants() {
        const float y = 470.0f;
        float x = 48.0f;
        // Hands out the centres from left to right, 76 px apart: 48, 124 and so on up to 1112 for
        // the fifteenth. Each drawing statement takes exactly one, so the order of the statements
        // sets the order of the pictures and must follow the `variants` captions in `open_board`.
        const auto next = [&x, y]() {
            const Vector2 at{x, y};
            x += 76.0f;
            return at;
        };
        // Segmented rings: archer (6 points, 0.32 gap, hard), cleric (10, soft), mage (8, hard), renewal (8, soft).
        EffectKit::_draw_segmented_ring(*this, next(), 24, 6, 0, COOL, 1.0f, 2.0f, 0.32f, {6, false, false});
        EffectKit::_draw_segmented_ring(*this, next(), 24, 8, 0.3f, COOL, 0.9f, 2.0f, 0.35f, {10, true, true});
        EffectKit::_draw_segmented_ring(*this, next(), 24, 4, 0.5f, COOL, 1.0f, 3.0f, 0.6f, {8, false, false});
        EffectKit::_draw_segmented_ring(*this, next(), 24, 12, 0, COOL, 0.8f, 1.25f, 0.2f, {8, true, false});
        EffectKit::_draw_chord_ring(*this, next(), 24, {1, 1, 1, 0.9f}, 8, 2.0f);
        // Glow rings: cleric (96 points, glow 0.12) and renewal (64, glow 0.13).
        EffectKit::_draw_glow_ring(*this, next(), 22, {0.5f, 1.0f, 0.6f, 1}, 1.0f, 2.0f, 8.0f, {96, 0.12f, true});
        EffectKit::_draw_glow_ring(*this, next(), 22, {0.4f, 1.0f, 0.5f, 1}, 1.0f, 1.25f, 6.0f, {64, 0.13f, false});
        // Diamonds: upright outlined (blessing), upright filled (cleric), upright rounded (mage),
        // on a corner (healing field), on a corner rounded (knight).
        using Fill = EffectKit::DiamondFill;
        EffectKit::_draw_diamond(*this, EffectKit::upright_diamond(next(), 20), WARM, Fill::OUTLINE, true);
        EffectKit::_draw_diamond(*this, EffectKit::upright_diamond(next(), 20), WARM, Fill::FILLED);
        EffectKit::_draw_diamond(*this, EffectKit::upright_diamond(next(), 20.4f, true), WARM, Fill::FILLED);
        EffectKit::_draw_diamond(*this, EffectKit::corner_diamond(next(), 20), WARM, Fill::FILLED);
        EffectKit::_draw_diamond(*this, EffectKit::corner_diamond(next(), 19.5f, true), WARM, Fill::FILLED);
        // Point sets: a rosette, a hexagon, a rounded square.
        EffectKit::_draw_closed_polyline(*this, EffectKit::_rosette(next(), 18, 5, 5, 60, 0.3f), INK, 1.25f, true);
        EffectKit::_draw_closed_polyline(*this, EffectKit::_regular_polygon(next(), 20, 6, 0, true), INK, 2.0f, false);
        EffectKit::_draw_closed_polyline(*this, EffectKit::_square(next(), 16.5f, true), INK, 1.0f, false);
    }

    void _swooshes() {
        constexpr double REVEALS[] = {0.1, 0.4, 0.62, 1.0};
        for (int i = 0; i < 4; ++i) {
            // The four stages fill a grid of two by two: i = 3 has its origin at (1010, 280).
            const Vector2 origin{760.0f + static_cast<float>(i % 2) * 250.0f, 110.0f + static_cast<float>(i / 2) * 170.0f};
            // The curve's middle point lies at origin + (100, -5), well below the control point at
            // -70, because the control point has a weight of one half.
            const Points path = swing_path(origin + Vector2{0, 60}, origin + Vector2{200, 60}, origin + Vector2{100, -70});
            draw_polyline(path, {1, 1, 1, 0.18f}, 1.0f, false);  // the whole path, faint
            // The ribbon follows the faint path in drawing order, so the revealed part covers it.
            MeleeSwoosh::draw(*this, path, REVEALS[i], 1.0, 8.0f, {0.95f, 0.35f, 0.25f, 1});
        }
    }
};

void label(engine::Node& parent, const std::string& text, Vector2 at, int size = 13, Color color = {0.85f, 0.88f, 0.92f, 1}) {
    auto* l = parent.add_new<engine::Label>("Label");
    l->set_text(text);
    l->add_theme_font_size_override("font_size", size);
    l->add_theme_color_override("font_color", color);
    l->set_position(at);
}

}  // namespace

// An earlier board is queued for deletion first, so opening the board again replaces it.
void EffectKitShowcase::open_board(GameRoot& root) {
    if (engine::Node* old = root.get_node("FxKit")) old->queue_free();
    auto layer = std::make_unique<engine::CanvasLayer>("FxKit");
    layer->set_layer(LAYER);
    // The layer owns the board, and this plain pointer serves to attach the labels, which become
    // children of the board.
    auto* board = layer->add_new<KitBoard>();
    label(*board, "Effect drawing kit", {12, 8}, 18);
    const char* width_names[] = {"1", "1.25", "5", "8"};
    for (int col = 0; col < 8; ++col) {
        const float x = GRID_LEFT + CELL_W * static_cast<float>(col) + 14.0f;
        // One width caption per pair, written at its even column: column 4 gives "w 5" at x = 120
        // + 288 + 14 + 30 = 452.
        if (col % 2 == 0) label(*board, std::string("w ") + width_names[col / 2], {x + 30.0f, 26}, 13);
        label(*board, col % 2 ? "aa on" : "aa off", {x, 44}, 11, {0.6f, 0.65f, 0.7f, 1});
    }
    for (int row = 0; row < ROW_COUNT; ++row) label(*board, ROWS[row], {12, GRID_TOP + ROW_H * static_cast<float>(row) + 16});
    const char* variants[] = {"archer", "cleric", "mage", "renewal", "swing", "glow 96", "glow 64", "upright",
                              "filled", "rounded", "corner", "rounded", "rosette", "hexagon", "square"};
    // The captions use the same 76 px step as the pictures and start 26 px left of their centres.
    // The count of 15 has to match both the array and the calls of `next`.
    for (int i = 0; i < 15; ++i) label(*board, variants[i], {22.0f + 76.0f * static_cast<float>(i), 500}, 11);
    label(*board, "ring, glow ring and diamond variants", {12, 418}, 13);
    const char* reveals[] = {"reveal 0.1", "reveal 0.4", "reveal 0.62", "reveal 1"};
    for (int i = 0; i < 4; ++i)
        label(*board, reveals[i], {780.0f + static_cast<float>(i % 2) * 250.0f, 200.0f + static_cast<float>(i / 2) * 170.0f});
    label(*board, "swing ribbon, width 8", {760, 26}, 13);
    // Ownership of the layer, with the board and labels under it, passes to the root here, after
    // everything has been attached.
    root.add_child(std::move(layer));
}

}  // namespace game
