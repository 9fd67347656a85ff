/*
 * Builds one canvas layer holding a board of labelled cells and fills it row by row with live
 * effect nodes. The fields and stars are set to a chosen moment and have processing switched off,
 * so they stand still for the capture. The ice row and the trail use copies of the own character's
 * current body frame, and the trail row alone keeps moving. The effects get hand-made input: a
 * made-up field record, overhead views built here, and a walker that answers the questions a real
 * actor would.
 */
#include "src/dev/lasting_effects_showcase.h"

#include <memory>
#include <string>

#include "engine/render/AnimatedSprite2D.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/Node2D.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/Label.h"
#include "src/effects/entity_sprite_snapshot.h"
#include "src/effects/healing_field_vfx.h"
#include "src/effects/iced_status_vfx.h"
#include "src/effects/lasting_effect_actor.h"
#include "src/effects/stunned_status_vfx.h"
#include "src/effects/swift_foot_trail_vfx.h"
#include "src/entities/local_player.h"
#include "src/game/game_root.h"

namespace game {

using engine::Color;
using engine::Vector2;

namespace {

// Four columns and five rows of 120 px cells cover x 170 to 650 and y 90 to 690, inside the 720 px
// board. Row captions use the space left of LEFT.
constexpr float LEFT = 170.0f, TOP = 90.0f, CELL = 120.0f;
constexpr int ROWS = 5;

// Backdrop and parent of the whole display. Each cell outline is inset by 1 px on every side, so
// neighbours do not share a line.
class Board : public engine::Node2D {
public:
    Board() : engine::Node2D("FxLastingBoard") {}
    void _draw() override {
        draw_rect({{0, 0}, {720, 720}}, {0.09f, 0.1f, 0.12f, 1.0f});
        const Color line{1, 1, 1, 0.06f};
        for (int row = 0; row < ROWS; ++row)
            for (int col = 0; col < 4; ++col)
                draw_rect({{LEFT + CELL * col + 1, TOP + CELL * row + 1}, {CELL - 2, CELL - 2}}, line, false);
    }
};

// Walks along its row at 6 px a frame and starts over at its end: a jump, so the trail starts afresh.
class Walker : public engine::Node2D, public LastingEffectActor {
public:
    Walker(Vector2 from, float length) : engine::Node2D("TrailWalker"), _from(from), _length(length) {
        set_position(from);
        set_process(true);
    }
    void _process(double) override {
        // The step ignores the frame time, so speed follows the frame rate. A 432 px row takes 72
        // steps, and the next one returns to the start.
        Vector2 p = get_position() + Vector2{6, 0};
        if (p.x > _from.x + _length) p = _from;
        set_position(p);
    }
    // These fixed answers describe an actor in steady, ordinary walking, with no overhead display
    // to offer.
    [[nodiscard]] bool is_playing_dead() const override { return false; }
    [[nodiscard]] bool is_regular_locomotion_active() const override { return true; }
    [[nodiscard]] bool is_mobility_presentation_active(int) const override { return false; }
    [[nodiscard]] OverheadUIView overhead_ui() const override { return {}; }

private:
    Vector2 _from;
    float _length;
};

void label(engine::Node& parent, const std::string& text, Vector2 at, int size = 12, Color color = {0.85f, 0.88f, 0.92f, 1}) {
    auto* l = parent.add_new<engine::Label>("Label");
    l->set_text(text);
    l->add_theme_font_size_override("font_size", size);
    l->add_theme_color_override("font_color", color);
    l->set_position(at);
}

// Cell centre in board coordinates, rounded to whole pixels: row 2, column 1 gives x = 170 + 120 *
// 1.5 = 350 and y = 90 + 120 * 2.5 = 390.
Vector2 cell_center(int row, int col) { return Vector2{LEFT + CELL * (col + 0.5f), TOP + CELL * (row + 0.5f)}.round(); }

// A copy of the own character's body picture as it stands, doubled.
engine::AnimatedSprite2D* body_copy(engine::Node2D& holder, const engine::AnimatedSprite2D* source) {
    // The node name is the one the snapshot code declares for a body sprite, so keep it. Scale and
    // flip are not taken from the source; callers set them. Without a source the sprite comes back
    // empty but never null, so callers can use it directly.
    auto* body = holder.add_new<engine::AnimatedSprite2D>(std::string(EntitySpriteSnapshot::BODY_SPRITE_NODE));
    if (!source) return body;
    body->set_sprite_frames(source->get_sprite_frames());
    body->set_animation(source->get_animation());
    body->set_frame(source->get_frame());
    body->set_material(source->get_material());
    body->set_centered(source->is_centered());
    body->set_offset(source->get_offset());
    body->set_texture_filter(engine::TextureFilter::NEAREST);
    return body;
}

// An overhead display: a name, and with bars a health and a mana bar scaled 1.5 about their centre.
engine::Control* overhead(engine::Node& parent, Vector2 at, bool with_bars, OverheadUIView& view) {
    auto* root = parent.add_new<engine::Control>("Overhead");
    root->set_position(at);
    auto* name = root->add_new<engine::Label>("name");
    name->set_text("Scout");
    name->add_theme_font_size_override("font_size", 11);
    name->set_position({-16, with_bars ? -34.0f : -22.0f});
    name->set_size({32, 14});
    // The view is cleared first, then filled with pointers to controls that the parent's tree
    // owns; it must not be used after they are freed. Without bars only the instance and the name
    // are set.
    view = {};
    view.instance = root;
    view.name = name;
    if (!with_bars) return root;
    const auto bar = [&](const char* id, float y, Color color) {
        auto* b = root->add_new<engine::ColorRect>(id, color);
        b->set_position({-16, y});
        b->set_size({32, 3});
        // The pivot is half of 32 by 3, so the bar grows evenly to 48 by 4.5. The health bar's top
        // moves from -16 to -16.75, still below the name, which ends at -34 + 14 = -20.
        b->set_pivot_offset({16, 1.5f});
        b->set_scale({1.5f, 1.5f});
        return b;
    };
    view.bars[1] = bar("hp", -16, {0.85f, 0.2f, 0.2f, 1});
    view.bars[4] = bar("mana", -10, {0.25f, 0.45f, 0.95f, 1});
    return root;
}

}  // namespace

void LastingEffectsShowcase::open_board(GameRoot& root) {
    // A board from an earlier call is released, so repeated calls replace it instead of stacking
    // boards.
    if (engine::Node* old = root.get_node("FxLasting")) old->queue_free();
    auto* layer = root.add_new<engine::CanvasLayer>("FxLasting");
    layer->set_layer(LAYER);
    auto* board = layer->add_new<Board>();
    label(*board, "Lasting effects", {12, 8}, 20);
    const char* rows[ROWS] = {"healing field\nidle", "healing field\nburst", "stunned stars\n(name / bars)",
                              "body, frozen,\nfrozen flipped", "swift-foot\ntrail (walking)"};
    for (int r = 0; r < ROWS; ++r) label(*board, rows[r], {8, TOP + CELL * r + 48}, 13);
    // Writes a small grey caption just inside the top left corner of a cell.
    const auto moment = [&](int row, int col, const std::string& text) {
        label(*board, text, {LEFT + CELL * col + 6, TOP + CELL * row + 4}, 11, {0.6f, 0.65f, 0.7f, 1});
    };

    // Fields: configured at a tile, then moved to the cell's centre and doubled; held at a moment.
    constexpr double AGES[] = {0.05, 0.3, 1.0, 2.5};
    constexpr double BURSTS[] = {0.04, 0.12, 0.22, 0.32};
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) {
            auto fx = std::make_unique<HealingFieldVFX>();
            // Ids run from 1 to 8 over the two rows, so every field has its own: row 1, column 2
            // gets 7.
            const engine::Value record = {{"id", row * 4 + col + 1}, {"owner_id", 1},
                                          {"tile", {{"x", 0}, {"y", 0}, {"z", 0}}}, {"remaining_ms", 30000}};
            // A refused record leaves its cell blank, without a caption; the unique_ptr frees the
            // effect.
            if (!fx->configure(record)) continue;
            fx->set_position(cell_center(row, col));
            fx->set_scale({2, 2});
            // The idle row varies the age. The burst row fixes it at 1.0 and varies the time since
            // the burst began.
            fx->age = row == 0 ? AGES[col] : 1.0;
            if (row == 1) {
                fx->activate(7);
                // Written after activate, so the chosen moment stands whatever activate sets.
                fx->phase_elapsed = BURSTS[col];
                moment(row, col, std::to_string(BURSTS[col]).substr(0, 4) + " s");
            } else {
                // to_string prints six decimals, and four characters keep two of them: 2.5 becomes
                // 2.50.
                moment(row, col, std::to_string(AGES[col]).substr(0, 4) + " s");
            }
            // With processing off the age no longer advances, and the queued redraw paints the
            // state just set.
            fx->set_process(false);
            fx->queue_redraw();
            board->add_child(std::move(fx));
        }

    // Stars: two layouts, each at two phases of the orbit.
    for (int col = 0; col < 4; ++col) {
        OverheadUIView view;
        // Columns 0 and 1 have the name alone, 2 and 3 the bars as well. The anchor sits 30 px
        // below the cell's centre because the name and bars are placed upwards from it.
        engine::Control* ui = overhead(*board, cell_center(2, col) + Vector2{0, 30}, col >= 2, view);
        auto stars = std::make_unique<StunnedStatusVFX>();
        if (!stars->configure(view)) continue;
        // Even columns show the orbit at 0 s, odd ones at 0.6 s.
        stars->elapsed = (col % 2) * 0.6;
        stars->set_process(false);
        stars->queue_redraw();
        ui->add_child(std::move(stars));
        moment(2, col, std::string(col >= 2 ? "bars" : "name") + (col % 2 ? ", 0.6 s" : ", 0 s"));
    }

    // Ice: the own character's frame, plain, frozen and frozen flipped.
    LocalPlayer* player = root.local_player();
    // With no local player the source is null and the bodies below stay empty; the rest of the
    // board is still built.
    const engine::AnimatedSprite2D* source = player ? player->anim() : nullptr;
    for (int col = 0; col < 3; ++col) {
        auto* holder = board->add_new<engine::Node2D>("IceActor");
        holder->set_position(cell_center(3, col) + Vector2{0, 8});
        holder->set_scale({2, 2});
        engine::AnimatedSprite2D* body = body_copy(*holder, source);
        // The flip is set before the ice is configured from the holder, so the ice meets the body
        // already flipped.
        if (col == 2) body->set_flip_h(true);
        if (col == 0) continue;
        auto* ice = holder->add_new<IcedStatusVFX>();
        // If the ice cannot be set up it is removed and the bare body remains in the cell.
        if (!ice->configure(holder)) ice->queue_free();
    }

    // Trail: a walker with the own character's frame along the last row.
    auto* trail = board->add_new<SwiftFootTrailVFX>();
    trail->configure([](const engine::Node* node) { return capture_entity_sprite(node); });
    // Starts at x = 230 - 40 = 190 and turns back after 190 + 432 = 622, short of the grid's right
    // edge at 650.
    auto* walker = board->add_new<Walker>(cell_center(4, 0) + Vector2{-40, 8}, CELL * 3.6f);
    // The body, not the walker, is doubled: a stamp copies the body's own transform.
    body_copy(*walker, source)->set_scale({2, 2});
    // Comes last, when the walker already has the body that the capture function is to copy.
    trail->sync_condition(1, walker, 60000);
}

}  // namespace game
