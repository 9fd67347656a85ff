/*
 * Builds a canvas layer holding a grid of area effects, each stopped at a chosen point of its
 * life. open_board() fills five rows of large cells, then one row of small ones, and finally gives
 * the finished layer to the game root. Each effect is configured first, then frozen by hold() or
 * freeze(), then added to the board, which owns it from there. An effect whose configure call
 * fails is dropped and its cell stays empty. Board's grid and the two centre helpers use the same
 * constants, so pictures and cells move together.
 */
#include "src/dev/area_effects_showcase.h"

#include <memory>
#include <string>

#include "engine/render/CanvasLayer.h"
#include "engine/render/Node2D.h"
#include "engine/ui/Label.h"
#include "src/effects/aoe_indicator_vfx.h"
#include "src/effects/cleric_area_vfx.h"
#include "src/effects/flame_wave_vfx.h"
#include "src/game/game_root.h"

namespace game {

using engine::Color;
using engine::Vector2;

namespace {

constexpr int COLUMNS = static_cast<int>(AreaEffectsShowcase::MOMENTS.size()) + 1;  // the last one still
constexpr float LEFT = 170.0f, TOP = 70.0f, CELL = 200.0f;
constexpr const char* CLERIC[] = {"healing_circle", "sanctuary", "aegis_script"};
constexpr int RADIUS = 2;
constexpr float SMALL = 120.0f;  // the cells of the radius-1 footprints below the rows of pictures

class Board : public engine::Node2D {
public:
    Board() : engine::Node2D("FxAreaBoard") {}
    void _draw() override {
        draw_rect({{0, 0}, {2560, 1440}}, {0.09f, 0.1f, 0.12f, 1.0f});
        const Color grid{1, 1, 1, 0.06f};
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < COLUMNS; ++col)
                draw_rect({{LEFT + CELL * col + 1, TOP + CELL * row + 1}, {CELL - 2, CELL - 2}}, grid, false);
        // The nine small cells start 20 pixels below the fifth large row, at y 1090. Their number
        // must agree with the list of small pictures in open_board().
        for (int col = 0; col < 9; ++col)
            draw_rect({{LEFT + SMALL * col + 1, TOP + CELL * 5 + 20 + 1}, {SMALL - 2, SMALL - 2}}, grid, false);
    }
};

void label(engine::Node& parent, const std::string& text, Vector2 at, int size = 13,
           Color color = {0.85f, 0.88f, 0.92f, 1}) {
    auto* l = parent.add_new<engine::Label>("Label");
    l->set_text(text);
    l->add_theme_font_size_override("font_size", size);
    l->add_theme_color_override("font_color", color);
    l->set_position(at);
}

// Maps a column to its share of the effect's life. Columns 0 to 4 read MOMENTS; column 5, one past
// the end of that array, gets REDUCED_MOMENT instead.
double moment(int col) {
    return col < static_cast<int>(AreaEffectsShowcase::MOMENTS.size())
               ? AreaEffectsShowcase::MOMENTS[static_cast<std::size_t>(col)]
               : AreaEffectsShowcase::REDUCED_MOMENT;
}

// A picture held at one moment: configured, then frozen with its clock set by hand.
void hold(EffectNode& fx, Vector2 at, double share, bool still) {
    // With processing off, the clock stays where it is put. The share is multiplied by the
    // effect's own duration, so effects of different lengths show the same stage: share 0.3 of a 2
    // second life is 0.6 seconds.
    fx.set_process(false);
    fx.set_position(at.round());
    fx.elapsed = share * fx.duration;
    if (still) fx.reduced_motion = true;
    fx.queue_redraw();
}

// The half added to the index gives the middle of the cell: row 3, column 5 lies at x 170 + 200 *
// 5.5 = 1270 and y 70 + 200 * 3.5 = 770.
Vector2 cell_center(int row, int col) { return {LEFT + CELL * (col + 0.5f), TOP + CELL * (row + 0.5f)}; }
Vector2 small_center(int col) { return {LEFT + SMALL * (col + 0.5f), TOP + CELL * 5 + 20 + SMALL / 2}; }

// The indicator moves its shader values on its own frame: one frame of `seconds` puts it there.
void freeze(AoEIndicatorVFX& fx, double seconds) {
    // The frame is run by hand even for 0 seconds, since that call is what moves the shader
    // values; processing is then switched off so no later frame moves them on.
    fx._process(seconds);
    fx.set_process(false);
}

}  // namespace

void AreaEffectsShowcase::open_board(GameRoot& root) {
    // A board left from an earlier call is found by its layer name and queued for removal, so
    // opening again replaces it.
    if (engine::Node* old = root.get_node("FxArea")) old->queue_free();
    auto layer = std::make_unique<engine::CanvasLayer>("FxArea");
    layer->set_layer(LAYER);
    auto* board = layer->add_new<Board>();
    label(*board, "Area pictures, radius 2", {12, 8}, 20);
    for (int col = 0; col < COLUMNS; ++col) {
        const bool still = col == COLUMNS - 1;
        // std::to_string writes six decimals, so four characters keep two of them: 0.85 becomes
        // "0.85" and 0.1 becomes "0.10".
        label(*board, still ? "reduced" : "p " + std::to_string(moment(col)).substr(0, 4),
              {LEFT + CELL * col + 80, TOP - 22}, 12);
    }
    for (int row = 0; row < 3; ++row) {
        label(*board, CLERIC[row], {8, TOP + CELL * row + 90}, 12);
        for (int col = 0; col < COLUMNS; ++col) {
            auto fx = std::make_unique<ClericAreaVFX>();
            if (!fx->configure(1, CLERIC[row], {0, 0, 0}, RADIUS)) continue;
            // Row and column select the place, the column alone selects the moment, and only the
            // last column switches on reduced motion.
            hold(*fx, cell_center(row, col), moment(col), col == COLUMNS - 1);
            board->add_child(std::move(fx));
        }
    }
    label(*board, "flame_wave", {8, TOP + CELL * 3 + 90}, 12);
    label(*board, "flash", {8, TOP + CELL * 4 + 90}, 12);
    for (int col = 0; col < COLUMNS; ++col) {
        auto wave = std::make_unique<FlameWaveVFX>();
        if (wave->configure(1, {0, 0, 0}, RADIUS)) {
            hold(*wave, cell_center(3, col), moment(col), col == COLUMNS - 1);
            board->add_child(std::move(wave));
        }
        // The flash has no reduced form: its last cell shows it at the middle of its life again.
        auto flash = std::make_unique<AoEIndicatorVFX>();
        if (flash->configure(1, "meteor", cell_center(4, col), 0, "area_enemies", RADIUS)) {
            // freeze() takes seconds, not a share, so the column's share is scaled by the default
            // duration here.
            freeze(*flash, moment(col) * AoEIndicatorVFX::DEFAULT_DURATION);
            board->add_child(std::move(flash));
        }
    }
    // Radius 1: the countdown, the aim preview and each scope's flash.
    struct Small {
        const char* title;
        int kind;  // 0 countdown, 1 aim preview, 2 flash
        std::int64_t remaining_ms;
        bool valid;
        const char* scope;
        double seconds;  // a frame run after configuring
    };
    // One entry per small cell, from left to right. Fields that a kind doesn't use hold fillers,
    // such as remaining_ms for a flash. The countdowns are set against 2000 ms, so 1000 left is
    // half way; "in grace" starts with 0 left and runs a further 0.5 seconds.
    const Small smalls[] = {
        {"countdown start", 0, 1940, true, "area_enemies", 0.0}, {"countdown 0.5", 0, 1000, true, "area_enemies", 0.0},
        {"countdown end", 0, 0, true, "area_enemies", 0.0},      {"in grace", 0, 0, true, "area_enemies", 0.5},
        {"aim valid", 1, 0, true, "area_enemies", 0.0},          {"aim invalid", 1, 0, false, "area_enemies", 0.0},
        {"enemies", 2, 0, true, "area_enemies", 0.36},           {"allies", 2, 0, true, "area_allies", 0.36},
        {"chain", 2, 0, true, "chain_enemies", 0.36},
    };
    for (int col = 0; col < 9; ++col) {
        const Small& s = smalls[col];
        label(*board, s.title, {LEFT + SMALL * col + 6, TOP + CELL * 5}, 12);
        auto fx = std::make_unique<AoEIndicatorVFX>();
        bool ok = false;
        if (s.kind == 0)
            ok = fx->configure_cast_countdown(1, 1, "meteor", small_center(col), 0, s.scope, 1, 0, 2000, s.remaining_ms);
        else if (s.kind == 1)
            ok = fx->configure_aim_preview("fireball", small_center(col), 0, s.scope, 1);
        else
            ok = fx->configure(1, "meteor", small_center(col), 0, s.scope, 1);
        if (!ok) continue;
        // Validity is set before freeze(), so the single frame run there already sees it.
        if (s.kind == 1) fx->set_aim_valid(s.valid);
        freeze(*fx, s.seconds);
        board->add_child(std::move(fx));
    }
    // The layer joins the tree only once the board is complete; moving it hands the board and all
    // its effects to the root.
    root.add_child(std::move(layer));
}

}  // namespace game
