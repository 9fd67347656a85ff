/*
 * Builds two separate boards of frozen combat effects: melee swings by weapon, hand, direction and
 * moment, and a smaller one with a row each for whirl, puff and dissolve and two for sparks. Both
 * put their layer into the tree first, then configure each effect, hold it at its moment and give
 * it to the grid. A refused configure skips that cell and the rest carry on. Cell positions come
 * from the same constants that the grid is drawn with, so pictures and outlines move together.
 */
#include "src/dev/combat_feedback_showcase.h"

#include <memory>
#include <string>

#include "engine/render/CanvasLayer.h"
#include "engine/render/Node2D.h"
#include "engine/ui/Label.h"
#include "src/effects/blade_whirl_vfx.h"
#include "src/effects/chain_spark_vfx.h"
#include "src/effects/combat_vfx_direction.h"
#include "src/effects/cooldown_fail_vfx.h"
#include "src/effects/entity_sprite_snapshot.h"
#include "src/effects/melee_attack_vfx.h"
#include "src/effects/monster_death_vfx.h"
#include "src/entities/local_player.h"
#include "src/game/game_root.h"

namespace game {

using engine::Color;
using engine::Vector2;

namespace {

// One weapon row pair. `label` is just the heading, while the other three go to configure
// unchanged. The mace is named through `definition`, where the dagger, sword, axe and spear use
// `family`.
struct Family {
    const char* label;
    const char* kind;
    const char* family;
    const char* definition;
};
constexpr Family FAMILIES[] = {
    {"fist", "unarmed_attack", "", ""}, {"dagger", "melee_attack", "dagger", ""},
    {"sword", "melee_attack", "sword", ""}, {"axe", "melee_attack", "axe", ""},
    {"spear", "melee_attack", "spear", ""}, {"mace", "melee_attack", "", "mace"},
    {"generic", "melee_attack", "staff", ""},
};
constexpr const char* HANDS[] = {"right_hand", "left_hand"};
// Has to stay in the order of CombatVFXDirection::OCTANT_VECTORS, since heading and vector are
// picked by the same index. It goes clockwise from east, with y pointing down.
constexpr const char* DIRECTION_NAMES[] = {"E", "SE", "S", "SW", "W", "NW", "N", "NE"};

constexpr float MELEE_LEFT = 110.0f, MELEE_TOP = 90.0f, MELEE_CELL = 72.0f;
// Four columns per direction, 32 in all. The board's code divides by a literal 4, so SWING_MOMENTS
// must hold exactly four entries.
constexpr int MELEE_COLUMNS = 8 * static_cast<int>(CombatFeedbackShowcase::SWING_MOMENTS.size());
// Seven families with two hands each make 14 rows, which end at y = 90 + 72 * 14 = 1098.
constexpr int MELEE_ROWS = static_cast<int>(std::size(FAMILIES)) * 2;

constexpr float COMBAT_LEFT = 170.0f, COMBAT_TOP = 90.0f, COMBAT_CELL = 120.0f;

class Grid : public engine::Node2D {
public:
    Grid(std::string name, Vector2 origin, float cell, int columns, int rows, Vector2 size)
        : engine::Node2D(std::move(name)), _origin(origin), _cell(cell), _columns(columns), _rows(rows), _size(size) {}
    void _draw() override {
        // The backdrop has its own size, independent of the cells, so it also covers the margins
        // where the headings stand.
        draw_rect({{0, 0}, _size}, {0.09f, 0.1f, 0.12f, 1.0f});
        const Color line{1, 1, 1, 0.06f};
        for (int row = 0; row < _rows; ++row)
            for (int col = 0; col < _columns; ++col)
                draw_rect({_origin + Vector2{_cell * col + 1, _cell * row + 1}, {_cell - 2, _cell - 2}}, line, false);
    }

private:
    Vector2 _origin;
    float _cell;
    int _columns, _rows;
    Vector2 _size;
};

void label(engine::Node& parent, const std::string& text, Vector2 at, int size = 12,
           Color color = {0.85f, 0.88f, 0.92f, 1}) {
    auto* l = parent.add_new<engine::Label>("Label");
    l->set_text(text);
    l->add_theme_font_size_override("font_size", size);
    l->add_theme_color_override("font_color", color);
    l->set_position(at);
}

// Holds an effect at one moment of its clock: one frame run without time passing (so the
// parts a frame sets, shader values and bolt shapes, follow), then no more frames.
void hold(EffectNode& fx, double seconds) {
    // The clock is set before the zero-length frame, so that frame works from the wanted time. The
    // other way round, the parts a frame updates would still show the old moment.
    fx.elapsed = seconds;
    fx._process(0.0);
    fx.set_process(false);
    fx.queue_redraw();
}

// In the tree before anything is built on it: the puff follows only a caster that is seen.
engine::CanvasLayer* board_layer(GameRoot& root, const char* name) {
    if (engine::Node* old = root.get_node(name)) old->queue_free();
    auto* layer = root.add_new<engine::CanvasLayer>(name);
    layer->set_layer(CombatFeedbackShowcase::LAYER);
    return layer;
}

}  // namespace

void CombatFeedbackShowcase::open_melee_board(GameRoot& root) {
    auto layer = board_layer(root, "FxMelee");
    auto* board = layer->add_new<Grid>("FxMeleeBoard", Vector2{MELEE_LEFT, MELEE_TOP}, MELEE_CELL, MELEE_COLUMNS,
                                       MELEE_ROWS, Vector2{2560, 1440});
    label(*board, "Melee swings: direction, then t/d 0.2 0.4 0.6 0.8 (attacker 40 px behind the target)", {12, 8}, 20);
    for (int d = 0; d < 8; ++d)
        label(*board, DIRECTION_NAMES[d], {MELEE_LEFT + MELEE_CELL * (d * 4) + 4, MELEE_TOP - 40}, 16);
    for (int col = 0; col < MELEE_COLUMNS; ++col)
        label(*board, std::to_string(SWING_MOMENTS[static_cast<std::size_t>(col % 4)]).substr(0, 3),
              {MELEE_LEFT + MELEE_CELL * col + 24, MELEE_TOP - 20}, 11, {0.6f, 0.65f, 0.7f, 1});
    // Counts across both loops, one step per hand. A skipped swing only continues the column loop,
    // so later rows keep their place.
    int row = 0;
    for (const Family& family : FAMILIES)
        for (const char* hand : HANDS) {
            // Compares addresses, not text. That holds because `hand` is a copy of the very
            // pointer stored in HANDS.
            label(*board, std::string(family.label) + (hand == HANDS[0] ? " R" : " L"),
                  {8, MELEE_TOP + MELEE_CELL * row + 28}, 13);
            for (int col = 0; col < MELEE_COLUMNS; ++col) {
                // The quotient picks the direction and the remainder the moment: column 13 is
                // direction 3 (SW) at moment 1 (0.4).
                const Vector2 direction = CombatVFXDirection::OCTANT_VECTORS[static_cast<std::size_t>(col / 4)];
                // The swing's frame centred on the cell: its origin sits ACTOR_ANCHOR above the target.
                const Vector2 center = Vector2{MELEE_LEFT + MELEE_CELL * (col + 0.5f), MELEE_TOP + MELEE_CELL * (row + 0.5f)};
                const Vector2 target = (center - EffectNode::ACTOR_ANCHOR).round();
                auto fx = std::make_unique<MeleeAttackVFX>();
                // The attacker stands 40 px behind the target, against the swing's direction.
                // Normalizing keeps that distance equal on the diagonals; for east the attacker is
                // simply 40 px to the left.
                if (!fx->configure(1, 2, target - direction.normalized() * 40.0f, target, family.kind, family.family,
                                   family.definition, hand, 0))
                    continue;
                // The moments are shares of the duration, which is read only after configure has
                // succeeded.
                hold(*fx, SWING_MOMENTS[static_cast<std::size_t>(col % 4)] * fx->duration);
                board->add_child(std::move(fx));
            }
            ++row;
        }
}

void CombatFeedbackShowcase::open_combat_board(GameRoot& root) {
    auto layer = board_layer(root, "FxCombat");
    constexpr int ROWS = 5;
    auto* board = layer->add_new<Grid>("FxCombatBoard", Vector2{COMBAT_LEFT, COMBAT_TOP}, COMBAT_CELL, 4, ROWS,
                                       Vector2{720, 720});
    label(*board, "Combat feedback at four moments", {12, 8}, 20);
    // Row 0, column 0 gives (230, 150). Every row below uses this, so effects and grid share one
    // geometry.
    const auto cell_center = [](int row, int col) {
        return Vector2{COMBAT_LEFT + COMBAT_CELL * (col + 0.5f), COMBAT_TOP + COMBAT_CELL * (row + 0.5f)}.round();
    };
    // Called only after a successful configure, so a cell without an effect has no time either.
    // Five characters of the number are kept: 0.26 becomes "0.260 s".
    const auto moment_label = [&](int row, int col, double seconds) {
        label(*board, std::to_string(seconds).substr(0, 5) + " s",
              {COMBAT_LEFT + COMBAT_CELL * col + 6, COMBAT_TOP + COMBAT_CELL * row + 4}, 11, {0.6f, 0.65f, 0.7f, 1});
    };
    // The order is the row number passed to cell_center and moment_label below, so moving a name
    // means changing those numbers too.
    const char* rows[ROWS] = {"blade whirl\n(8 hits, east)", "cooldown puff", "death dissolve", "chain spark\nshape 0",
                              "chain spark\nshape 1"};
    for (int r = 0; r < ROWS; ++r) label(*board, rows[r], {8, COMBAT_TOP + COMBAT_CELL * r + 48}, 13);

    // Whirl: a target stand-in per cell, the train at four moments.
    constexpr double WHIRL[] = {0.26, 0.34, 0.42, 0.56};
    for (int col = 0; col < 4; ++col) {
        auto* stand_in = board->add_new<engine::Node2D>("WhirlTarget");
        stand_in->set_position(cell_center(0, col));
        auto fx = std::make_unique<BladeWhirlVFX>();
        // The node and the point given here are the same place. The 8 and the {1, 0} are the hits
        // and the direction named in the row's heading.
        if (!fx->configure(1, 2, stand_in, cell_center(0, col), 0, 8, {1, 0})) continue;
        hold(*fx, WHIRL[col]);
        moment_label(0, col, WHIRL[col]);
        board->add_child(std::move(fx));
    }
    // Puff: over a caster stand-in, drawn around its ground point.
    constexpr double PUFF[] = {0.05, 0.15, 0.28, 0.38};
    for (int col = 0; col < 4; ++col) {
        auto* caster = board->add_new<engine::Node2D>("PuffCaster");
        // The offset is taken off the caster's position, so that an effect drawn at the caster
        // plus ANCHOR_OFFSET lands in the centre of the cell.
        caster->set_position(cell_center(1, col) - CooldownFailVFX::ANCHOR_OFFSET);
        auto fx = std::make_unique<CooldownFailVFX>();
        if (!fx->configure(1, caster, 0)) continue;
        hold(*fx, PUFF[col]);
        moment_label(1, col, PUFF[col]);
        board->add_child(std::move(fx));
    }
    // Dissolve: the own character's frame as it stands, tints and all.
    constexpr double DISSOLVE[] = {0.02, 0.08, 0.14, 0.2};
    const EntitySpriteSnapshot snapshot = capture_entity_sprite(root.local_player());
    // The snapshot is tested in the loop condition instead of returning, so an empty one leaves
    // this row blank and the sparks below are still built.
    for (int col = 0; col < 4 && !snapshot.empty(); ++col) {
        auto fx = std::make_unique<MonsterDeathVFX>();
        // Placed 12 px below the cell's centre and then drawn at twice its size.
        if (!fx->configure(1, cell_center(2, col) + Vector2{0, 12}, 0, snapshot)) continue;
        fx->set_scale({2, 2});
        hold(*fx, DISSOLVE[col]);
        moment_label(2, col, DISSOLVE[col]);
        board->add_child(std::move(fx));
    }
    // Sparks: a diagonal jump of two tiles, before and after it re-forms.
    constexpr double SHARES[2][4] = {{0.1, 0.25, 0.4, 0.5}, {0.55, 0.7, 0.8, 0.9}};
    // Shape 0 covers the first half of the life (shares 0.1 to 0.5) and shape 1 the second (0.55
    // to 0.9). These are shares, unlike the seconds in the tables above, so they are multiplied by
    // the duration for both the clock and the label.
    for (int shape = 0; shape < 2; ++shape)
        for (int col = 0; col < 4; ++col) {
            auto fx = std::make_unique<ChainSparkVFX>();
            // All eight cells pass the same arguments, so the differences between them come from
            // the clock alone.
            if (!fx->configure(42, {0, 0}, {2, 1}, 0, 400)) continue;
            // The effect's origin goes up and to the left of the centre: for row 3, column 0 the
            // centre is (230, 510) and the origin (198, 494).
            fx->set_position(cell_center(3 + shape, col) - Vector2{32, 16});
            hold(*fx, SHARES[shape][col] * fx->duration);
            moment_label(3 + shape, col, SHARES[shape][col] * fx->duration);
            board->add_child(std::move(fx));
        }
}

}  // namespace game
