#include "src/dev/cast_effects_showcase.h"

#include <memory>
#include <string>

#include "engine/render/CanvasLayer.h"
#include "engine/render/Node2D.h"
#include "engine/ui/Label.h"
#include "src/effects/blessing_vfx.h"
#include "src/effects/charge_telegraph_vfx.h"
#include "src/effects/effect_target.h"
#include "src/effects/rain_of_arrows_cast_vfx.h"
#include "src/effects/resurrection_vfx.h"
#include "src/game/game_root.h"

namespace game {

using engine::Color;
using engine::Vector2;

namespace {

constexpr float LEFT = 170.0f, TOP = 70.0f, CELL = 120.0f;

class Board : public engine::Node2D {
public:
    Board() : engine::Node2D("FxCastsBoard") {}
};

// The board's backdrop, beneath the rings and seals, which draw under their actors (z -1).
class Backdrop : public engine::Node2D {
public:
    Backdrop() : engine::Node2D("Backdrop") {
        // An absolute z keeps the backdrop at -50 whatever its parent has, which leaves it under
        // effects that draw at -1.
        set_z_as_relative(false);
        set_z_index(-50);
    }
    void _draw() override { draw_rect({{0, 0}, {2560, 1440}}, {0.09f, 0.1f, 0.12f, 1.0f}); }
};

// A stand-in actor: a small figure, standing or lying dead, that the rings and seals follow.
class Stand : public engine::Node2D, public EffectTarget {
public:
    explicit Stand(bool lying) : engine::Node2D("Stand"), _lying(lying) {}
    void _draw() override {
        const Color body{0.55f, 0.6f, 0.68f, 1.0f};
        if (_lying)
            draw_rect({{-10, 2}, {20, 6}}, body);
        else
            draw_rect({{-5, -14}, {10, 20}}, body);
    }
    // Both positions are the node's own, so an effect that follows either one lands on the drawn
    // figure.
    [[nodiscard]] Vector2 overlay_world_position() const override { return get_global_position(); }
    [[nodiscard]] Vector2 presentation_world_position() const override { return get_global_position(); }
    [[nodiscard]] ServerCells server_cells() const override { return {}; }
    [[nodiscard]] std::string_view effect_facing() const override { return "down"; }
    [[nodiscard]] int effect_floor() const override { return 0; }
    // The lying flag decides the pose and the answer here together, so a figure drawn as a corpse
    // also reports itself dead.
    [[nodiscard]] bool is_dead() const override { return _lying; }

private:
    bool _lying;
};

void label(engine::Node& parent, const std::string& text, Vector2 at, int size = 12) {
    auto* l = parent.add_new<engine::Label>("Label");
    l->set_text(text);
    l->add_theme_font_size_override("font_size", size);
    l->add_theme_color_override("font_color", Color{0.85f, 0.88f, 0.92f, 1});
    l->set_position(at);
}

// Centre of a grid cell: row 4, column 2 gives x 170 + 120 * 2.5 = 470 and y 70 + 120 * 4.5 = 610.
Vector2 cell(int row, int col) { return {LEFT + CELL * (col + 0.5f), TOP + CELL * (row + 0.5f)}; }

// The board owns the figure; the pointer returned is only borrowed, for passing to an effect as
// its target.
Stand* stand(engine::Node& board, Vector2 at, bool lying) {
    auto* s = board.add_new<Stand>(lying);
    s->set_position(at.round());
    return s;
}

void rings(engine::Node2D& board) {
    // One row per support skill, counted from the top. The resurrections are fixed at row 4, so a
    // fifth skill would draw over them.
    for (std::size_t row = 0; row < BlessingVFX::SUPPORT_SKILLS.size(); ++row) {
        const std::string skill(BlessingVFX::SUPPORT_SKILLS[row]);
        label(board, skill, {8, TOP + CELL * row + 50});
        for (std::size_t col = 0; col < CastEffectsShowcase::RING_MOMENTS.size(); ++col) {
            const double at = CastEffectsShowcase::RING_MOMENTS[col];
            Stand* target = stand(board, cell(static_cast<int>(row), static_cast<int>(col)), false);
            auto ring = std::make_unique<BlessingVFX>();
            if (!ring->configure(1, 1, 2, target, 0, 1500, -1, skill)) continue;
            ring->set_process(false);
            // A negative moment marks the fading column. It takes the same 0.75 seconds as the
            // mid-cast column, half of the 1500 ms cast, and is then finished, so the two differ
            // only by the fade.
            ring->elapsed = at < 0.0 ? 0.75 : at;
            if (at < 0.0) {
                ring->finish();
                // Set after finish(), so this is the fade time that stands: 0.08 seconds in.
                ring->finish_elapsed = CastEffectsShowcase::RING_FADE_SECONDS;
            }
            board.add_child(std::move(ring));
        }
    }
}

void resurrections(engine::Node2D& board, int row) {
    label(board, "arcane_ward", {8, TOP + CELL * row + 50});
    const char* titles[] = {"mid-cast", "success flare", "cut short"};
    for (int col = 0; col < 3; ++col) {
        // Each pair uses two columns because the corpse lies 96 pixels right of its caster. Moving
        // the caster 30 to the left keeps the pair inside its 240 pixels.
        const Vector2 at = cell(row, col * 2) + Vector2{-30, 0};
        label(board, titles[col], at + Vector2{-20, -56});
        Stand* caster = stand(board, at, false);
        Stand* corpse = stand(board, at + Vector2{96, 0}, true);
        auto seal = std::make_unique<ResurrectionVFX>();
        if (!seal->configure(1, 1, caster, 2, corpse, 0, 3000, 1500)) continue;
        seal->set_process(false);
        if (col > 0) {
            // Column 0 is never finished and stays mid-cast. Column 1 passes true for the success
            // flare, column 2 false for the cast cut short; both are shown 0.1 seconds into their
            // ending.
            seal->finish(col == 1);
            seal->finish_elapsed = 0.1;
        }
        board.add_child(std::move(seal));
    }
}

void charges(engine::Node2D& board, int row) {
    label(board, "charge", {8, TOP + CELL * row + 50});
    struct Line {
        int tiles;
        std::int64_t remaining_ms;
        float x;
    };
    // The x values are pixel offsets along the row, spaced by hand so that the longer lines have
    // room. Each pair shows one length early and late in a 1000 ms cast.
    for (const Line line : {Line{2, 900, 0}, Line{2, 300, 110}, Line{5, 800, 260}, Line{5, 150, 460}}) {
        auto fx = std::make_unique<ChargeTelegraphVFX>();
        // The end cell is counted from 0, so a line of 2 tiles runs from cell 0 to cell 1 and one
        // of 5 tiles to cell 4.
        if (!fx->configure(1, 1, "charge", {0, 0, 0}, {line.tiles - 1, 0, 0}, 1000, line.remaining_ms)) continue;
        fx->set_process(false);
        fx->set_position((Vector2{LEFT + 30 + line.x, TOP + CELL * (row + 0.5f)}).round());
        // The caption is placed from the effect's position, so it must come before the move below
        // empties the pointer.
        label(board, std::to_string(line.tiles) + " tiles, " + std::to_string(line.remaining_ms) + " ms left",
              fx->get_position() + Vector2{-16, -40});
        board.add_child(std::move(fx));
    }
}

void rains(engine::Node2D& board, int row) {
    label(board, "rain_of_arrows", {8, TOP + CELL * row + 80});
    const char* titles[] = {"p 0", "p 0.5", "p 1", "grace 0.5 s"};
    // Seconds on the effect's clock. The cast lasts 1000 ms, so the first three equal their
    // progress and 1.5 lies half a second past the end.
    const double at[] = {0.0, 0.5, 1.0, 1.5};
    for (int col = 0; col < 4; ++col) {
        auto fx = std::make_unique<RainOfArrowsCastVFX>();
        if (!fx->configure(1, 1, {0, 0, 0}, 1, 1000)) continue;
        fx->set_process(false);
        fx->elapsed = at[col];
        // Rains sit 130 pixels apart rather than on the 120 pixel grid, and 30 below the row's
        // middle: in row 6 the centres are at x 250, 380, 510 and 640, y 880.
        const Vector2 center{LEFT + 80 + 130.0f * col, TOP + CELL * row + 90};
        fx->set_position(center.round());
        label(board, titles[col], center + Vector2{-20, -66});
        board.add_child(std::move(fx));
    }
}

}  // namespace

void CastEffectsShowcase::open_board(GameRoot& root) {
    if (engine::Node* old = root.get_node("FxCasts")) old->queue_free();
    auto layer = std::make_unique<engine::CanvasLayer>("FxCasts");
    layer->set_layer(LAYER);
    // The pointer is used after the layer has been moved to the root: the move passes on ownership
    // and the board stays the same object.
    auto* board = layer->add_new<Board>();
    board->add_new<Backdrop>();
    // In the tree first: the rings and seals look up their actors as they stand there.
    root.add_child(std::move(layer));
    label(*board, "Cast pictures", {12, 8}, 20);
    // These headings follow the order of RING_MOMENTS and describe the ring rows only; the groups
    // below carry their own captions.
    const char* moments[] = {"0.05 s", "0.14 s", "mid-cast", "fading"};
    for (int col = 0; col < 4; ++col) label(*board, moments[col], {LEFT + CELL * col + 36, TOP - 22});
    rings(*board);
    resurrections(*board, 4);
    charges(*board, 5);
    rains(*board, 6);
}

}  // namespace game
