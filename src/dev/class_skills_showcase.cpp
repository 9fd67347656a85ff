/*
 * Fills one board with frozen skill effects in three blocks: targeted, area of radius 1 and area
 * of radius 2. A row is an entry of TARGETED or AREAS, and a column is a share of the effect's
 * life, with a reduced-motion column at the end. For each cell add_targeted or add_area creates
 * the class that the entry's Kind selects, configures it, freezes it with hold and hands it to the
 * board. The layer is filled while still detached and joins the root last.
 */
#include "src/dev/class_skills_showcase.h"

#include <memory>
#include <string>

#include "engine/render/CanvasLayer.h"
#include "engine/render/Node2D.h"
#include "engine/ui/Label.h"
#include "src/effects/archer_skill_vfx.h"
#include "src/effects/knight_skill_vfx.h"
#include "src/effects/mage_spell_vfx.h"
#include "src/game/game_root.h"

namespace game {

using engine::Color;
using engine::Vector2;

namespace {

// Selects the concrete effect class in add_targeted and add_area. A new value needs a case in both
// switches: without one `ok` stays false and the cell is left empty.
enum class Kind { ARCHER, MAGE, KNIGHT };
struct Entry {
    Kind kind;
    const char* skill;
};
// One row per entry. The loops in _draw and open_board count 13 rows with a literal, so a change
// in length has to be made there too.
constexpr Entry TARGETED[] = {
    {Kind::ARCHER, "power_shot"},  {Kind::ARCHER, "mending_arrow"}, {Kind::ARCHER, "double_strafe"},
    {Kind::ARCHER, "piercing_volley"}, {Kind::ARCHER, "mark_target"}, {Kind::ARCHER, "rescue_bolt"},
    {Kind::MAGE, "arcane_bolt"},   {Kind::MAGE, "rune_of_ruin"},    {Kind::MAGE, "arcane_word"},
    {Kind::KNIGHT, "shield_bash"}, {Kind::KNIGHT, "guard_ally"},    {Kind::KNIGHT, "heavy_strike"},
    {Kind::KNIGHT, "challenge"},
};
// The same holds here with a literal 7. "piercing_volley" stands in both tables because it is
// shown once as a targeted pattern and once as an area.
constexpr Entry AREAS[] = {
    {Kind::ARCHER, "rain_of_arrows"}, {Kind::ARCHER, "wind_ward"},   {Kind::ARCHER, "piercing_volley"},
    {Kind::MAGE, "frost_nova"},       {Kind::KNIGHT, "cleave"},      {Kind::KNIGHT, "shield_wall"},
    {Kind::KNIGHT, "rallying_banner"},
};
constexpr int COLUMNS = static_cast<int>(ClassSkillsShowcase::MOMENTS.size()) + 1;  // the last one still

constexpr float TOP = 120.0f;  // the rain falls in from above its footprint
// Six columns of 84 px end at x = 634, before the next block at 790. That block ends at 1462,
// before 1480, and the last one at 2536, inside the 2560 px backdrop. A wider cell or another
// moment has to fit these gaps.
constexpr float TARGET_LEFT = 130.0f, TARGET_CELL_W = 84.0f, TARGET_CELL_H = 64.0f;
constexpr Vector2 TRAVEL{48.0f, 0.0f};
constexpr float R1_LEFT = 790.0f, R1_CELL = 112.0f;
constexpr float R2_LEFT = 1480.0f, R2_CELL = 176.0f;

class Board : public engine::Node2D {
public:
    Board() : engine::Node2D("FxClassSkillsBoard") {}
    void _draw() override {
        draw_rect({{0, 0}, {2560, 1440}}, {0.09f, 0.1f, 0.12f, 1.0f});
        const Color grid{1, 1, 1, 0.06f};
        // Each outline is inset by 1 px on every side, which leaves 2 px between neighbouring
        // cells.
        for (int row = 0; row < 13; ++row)
            for (int col = 0; col < COLUMNS; ++col)
                draw_rect({{TARGET_LEFT + TARGET_CELL_W * col + 1, TOP + TARGET_CELL_H * row + 1},
                           {TARGET_CELL_W - 2, TARGET_CELL_H - 2}}, grid, false);
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < COLUMNS; ++col) {
                draw_rect({{R1_LEFT + R1_CELL * col + 1, TOP + R1_CELL * row + 1}, {R1_CELL - 2, R1_CELL - 2}}, grid, false);
                draw_rect({{R2_LEFT + R2_CELL * col + 1, TOP + R2_CELL * row + 1}, {R2_CELL - 2, R2_CELL - 2}}, grid, false);
            }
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

// A picture held at one moment: configured, then frozen with its clock set by hand.
void hold(ClassSkillVFX& fx, double share, bool still) {
    // Works on a configured effect only, since the clock is set from its duration. Unlike a step
    // through _process, this writes the time directly and runs no frame.
    fx.set_process(false);
    fx.elapsed = share * fx.duration;
    // Set on the effect itself rather than through the project setting, so there is nothing to
    // restore afterwards.
    if (still) fx.reduced_motion = true;
    fx.queue_redraw();
}

void add_targeted(engine::Node& board, const Entry& entry, Vector2 cell_origin, double share, bool still) {
    // The caster's point inside the cell: for a cell at (130, 120) it is (140, 146), which puts
    // the target at (188, 146), still within the 84 px width.
    const Vector2 from = cell_origin + Vector2{10, 26};
    const int source = 1;
    std::unique_ptr<ClassSkillVFX> fx;
    // The result is kept apart from the pointer, because `fx` is filled even when configuring
    // fails. Each case configures through the concrete type first and only then moves the effect
    // into the base pointer.
    bool ok = false;
    switch (entry.kind) {
    case Kind::ARCHER: {
        auto archer = std::make_unique<ArcherSkillVFX>();
        ok = archer->configure_target(source, 2, entry.skill, from, from + TRAVEL, 0);
        fx = std::move(archer);
        break;
    }
    case Kind::MAGE: {
        auto mage = std::make_unique<MageSpellVFX>();
        ok = mage->configure_target(source, 2, entry.skill, from, from + TRAVEL, 0);
        fx = std::move(mage);
        break;
    }
    case Kind::KNIGHT: {
        auto knight = std::make_unique<KnightSkillVFX>();
        ok = knight->configure_target(source, 2, entry.skill, from, from + TRAVEL, 0);
        fx = std::move(knight);
        break;
    }
    }
    // A refused skill leaves its cell empty, and the unique_ptr frees the effect.
    if (!ok) return;
    hold(*fx, share, still);
    board.add_child(std::move(fx));
}

void add_area(engine::Node& board, const Entry& entry, Vector2 cell_center, int radius, double share, bool still) {
    std::unique_ptr<ClassSkillVFX> fx;
    bool ok = false;
    // The area's centre tile placed so that its centre falls on the cell's centre.
    const WireCell tile{0, 0, 0};
    switch (entry.kind) {
    case Kind::ARCHER: {
        auto archer = std::make_unique<ArcherSkillVFX>();
        ok = archer->configure_area(1, entry.skill, tile, radius);
        fx = std::move(archer);
        break;
    }
    case Kind::MAGE: {
        auto mage = std::make_unique<MageSpellVFX>();
        ok = mage->configure_area(1, entry.skill, tile, radius);
        fx = std::move(mage);
        break;
    }
    case Kind::KNIGHT: {
        auto knight = std::make_unique<KnightSkillVFX>();
        // The knight's areas take a direction as well, fixed here to point along positive x.
        ok = knight->configure_area(1, entry.skill, tile, radius, {1, 0});
        fx = std::move(knight);
        break;
    }
    }
    if (!ok) return;
    // Placed after configure, so the cell's centre is what counts, whatever position the tile
    // gave. With even cell sizes the centres are whole already, such as (846, 176); rounding
    // matters once a size is odd.
    fx->set_position(cell_center.round());
    hold(*fx, share, still);
    board.add_child(std::move(fx));
}

// Columns 0 to 4 read the table, and column 5, the reduced one, falls through to REDUCED_MOMENT.
double moment(int col) {
    return col < static_cast<int>(ClassSkillsShowcase::MOMENTS.size())
               ? ClassSkillsShowcase::MOMENTS[static_cast<std::size_t>(col)]
               : ClassSkillsShowcase::REDUCED_MOMENT;
}

}  // namespace

void ClassSkillsShowcase::open_board(GameRoot& root) {
    if (engine::Node* old = root.get_node("FxClassSkills")) old->queue_free();
    // The local unique_ptr owns the layer until the end. The raw `board` pointer stays valid
    // across the final move, because the layer it belongs to is handed over and not copied.
    auto layer = std::make_unique<engine::CanvasLayer>("FxClassSkills");
    layer->set_layer(LAYER);
    auto* board = layer->add_new<Board>();
    label(*board, "Class skill pictures", {12, 8}, 20);
    for (int col = 0; col < COLUMNS; ++col) {
        const bool still = col == COLUMNS - 1;
        // to_string writes six decimals, so cutting to four characters turns "0.100000" into
        // "0.10" and the heading into "p 0.10".
        const std::string head = still ? "reduced" : "p " + std::to_string(moment(col)).substr(0, 4);
        label(*board, head, {TARGET_LEFT + TARGET_CELL_W * col + 14, TOP - 22}, 12);
        // Above the highest point a falling arrow starts from.
        label(*board, head, {R1_LEFT + R1_CELL * col + 30, TOP - 62}, 12);
        label(*board, head, {R2_LEFT + R2_CELL * col + 60, TOP - 62}, 12);
    }
    label(*board, "targeted (caster left, target 48 px right)", {TARGET_LEFT, 34}, 14);
    label(*board, "area, radius 1", {R1_LEFT, 34}, 14);
    label(*board, "area, radius 2", {R2_LEFT, 34}, 14);
    for (int row = 0; row < 13; ++row) {
        const Entry& entry = TARGETED[row];
        label(*board, entry.skill, {8, TOP + TARGET_CELL_H * row + 22}, 12);
        for (int col = 0; col < COLUMNS; ++col)
            add_targeted(*board, entry, {TARGET_LEFT + TARGET_CELL_W * col, TOP + TARGET_CELL_H * row}, moment(col),
                         col == COLUMNS - 1);
    }
    // Both radii of an entry share the row index but not the height, since their cells are 112 and
    // 176 px. The name is written just once, inside the first cell of the radius 1 block.
    for (int row = 0; row < 7; ++row) {
        const Entry& entry = AREAS[row];
        label(*board, entry.skill, {R1_LEFT + 4, TOP + R1_CELL * row + 2}, 11, {0.6f, 0.65f, 0.7f, 1});
        for (int col = 0; col < COLUMNS; ++col) {
            const bool still = col == COLUMNS - 1;
            add_area(*board, entry, {R1_LEFT + R1_CELL * (col + 0.5f), TOP + R1_CELL * (row + 0.5f)}, 1, moment(col), still);
            add_area(*board, entry, {R2_LEFT + R2_CELL * (col + 0.5f), TOP + R2_CELL * (row + 0.5f)}, 2, moment(col), still);
        }
    }
    root.add_child(std::move(layer));
}

}  // namespace game
