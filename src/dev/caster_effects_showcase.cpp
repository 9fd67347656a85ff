/*
 * Lays frozen effects out on an overlay layer: one row per moment, with relocations left of x =
 * 700 and buffs right of it. open_board captures the local player's sprite once, and both halves
 * reuse that snapshot. Effects are configured, stepped once to their moment and stopped, so the
 * board stands still while the game runs. Reduced motion is a project setting shared with the rest
 * of the game, so each half saves it, writes it before the configure calls that depend on it and
 * puts it back.
 */
#include "src/dev/caster_effects_showcase.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/io/ProjectSettings.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/Node2D.h"
#include "engine/ui/Label.h"
#include "engine/render/Sprite2D.h"
#include "src/effects/asleep_layer.h"
#include "src/effects/asleep_vfx.h"
#include "src/effects/entity_sprite_snapshot.h"
#include "src/effects/mobility_vfx.h"
#include "src/effects/renewal_vfx.h"
#include "src/effects/swift_foot_vfx.h"
#include "src/effects/snapshot_frame.h"
#include "src/entities/local_player.h"
#include "src/game/game_root.h"

namespace game {

using engine::Color;
using engine::Vector2;

namespace {

// A row's effects stand at TOP + ROW * row: y = 110 for row 0 and 590 for row 5, inside the 720 px
// backdrop.
constexpr float TOP = 110.0f, ROW = 96.0f, WIDTH = 1200.0f;
constexpr int MOMENTS = 6;
// Shares of each effect's own duration, not seconds, so a row compares the same phase of every
// relocation even where their durations differ.
constexpr double FRACTIONS[MOMENTS] = {0.1, 0.3, 0.45, 0.6, 0.8, 0.95};

class Board : public engine::Node2D {
public:
    Board() : engine::Node2D("FxCasterBoard") {}
    void _draw() override {
        draw_rect({{0, 0}, {WIDTH, 720}}, {0.09f, 0.1f, 0.12f, 1.0f});
        // One line more than there are rows, to close the last one. They run from y = 62 to y =
        // 638, each 48 px (half a row) above the point where an effect stands.
        for (int row = 0; row <= MOMENTS; ++row)
            draw_line({0, TOP - 48 + ROW * row}, {WIDTH, TOP - 48 + ROW * row}, {1, 1, 1, 0.06f});
        draw_line({700, 30}, {700, 700}, {1, 1, 1, 0.12f});
    }
};

void label(engine::Node& parent, const std::string& text, Vector2 at, int size = 12, Color color = {0.85f, 0.88f, 0.92f, 1}) {
    auto* l = parent.add_new<engine::Label>("Label");
    l->set_text(text);
    l->add_theme_font_size_override("font_size", size);
    l->add_theme_color_override("font_color", color);
    l->set_position(at);
}

// One relocation column. `tiles` becomes the x of the destination cell, with the start at cell 0,
// and `left` is where the effect is placed on the board. A column needs free space to its right
// for its tiles, which is why the five-tile dash has 220 px before the next one.
struct Column {
    const char* title;
    const char* skill;
    int tiles;
    bool reduced;
    float left;
};

// The character's own frame, standing where an effect plays on it.
engine::Sprite2D* body_copy(engine::Node& parent, const EntitySpriteSnapshot& snapshot, Vector2 at) {
    auto* body = parent.add_new<engine::Sprite2D>("anim");
    show_snapshot_frame(*body, snapshot);
    // The captured local offset is added, so the frame keeps the same place relative to `at` as it
    // had relative to its entity.
    body->set_position(at + snapshot.local_position);
    if (snapshot.material) body->set_material(snapshot.material);
    return body;
}

// A still stand-in for the caster: the buffs follow it, so it sits where the picture goes.
engine::Node2D* anchor(engine::Node& parent, Vector2 at) {
    auto* node = parent.add_new<engine::Node2D>("Caster");
    node->set_position(at);
    return node;
}

// Holds an effect at `seconds` of its clock: one frame up to the moment, then still.
void hold(EffectNode& fx, double seconds) {
    // The whole time goes in as one step, so the effect must be configured but not yet advanced.
    // Processing stops right after, otherwise the engine's next frame would move it on.
    fx._process(seconds);
    fx.set_process(false);
    fx.set_z_as_relative(true);
    fx.set_z_index(0);
}

void time_label(engine::Node& parent, double seconds, Vector2 at) {
    char text[24];
    // The cast truncates, so 0.5 is added first to round to the nearest millisecond: 0.012 gives
    // "12 ms". From one second up the text changes to seconds, as in "1.5 s".
    if (seconds < 1.0) std::snprintf(text, sizeof text, "%d ms", static_cast<int>(seconds * 1000 + 0.5));
    else std::snprintf(text, sizeof text, "%.1f s", seconds);
    label(parent, text, at + Vector2{-20, 30}, 10, {0.6f, 0.65f, 0.7f, 1});
}

// Swift Foot at six moments of its pulse, Renewal at six of its beats (moving and still),
// and the asleep layers at six moments of their fade and loop.
void buff_columns(engine::Node& board, const EntitySpriteSnapshot& snapshot) {
    // These three tables hold seconds, unlike FRACTIONS, and have one entry per row.
    constexpr double PULSE[MOMENTS] = {0.012, 0.024, 0.05, 0.09, 0.13, 0.16};
    constexpr double AURA[MOMENTS] = {0.1, 0.6, 1.5, 2.5, 3.9, 4.8};
    constexpr double ASLEEP[MOMENTS] = {0.1, 0.25, 0.45, 1.0, 1.5, 2.0};
    engine::ProjectSettings& settings = engine::ProjectSettings::get();
    const std::string reduced_key(EffectNode::REDUCED_MOTION_SETTING);
    // A key that is not set reads as false here, so the restore at the end then writes false.
    const engine::Value before = settings.get_setting(reduced_key, false);
    label(board, "Self-buffs", {730, 8}, 20);
    label(board, "swift foot", {760 - 26, 40}, 13);
    label(board, "renewal", {880 - 22, 40}, 13);
    label(board, "still", {1000 - 14, 40}, 13);
    label(board, "asleep", {1120 - 20, 40}, 13);
    for (int row = 0; row < MOMENTS; ++row) {
        const float y = TOP + ROW * static_cast<float>(row);
        body_copy(board, snapshot, {760, y});
        auto pulse = std::make_unique<SwiftFootVFX>();
        // When configure refuses, the effect is destroyed with its unique_ptr, while the body copy
        // and the time label remain in the cell.
        if (pulse->configure(1, anchor(board, {760, y}), 0, {0, 1}, snapshot)) {
            hold(*pulse, PULSE[row]);
            board.add_child(std::move(pulse));
        }
        time_label(board, PULSE[row], {760, y});
        // The moving column comes first, at x = 880, then the still one at x = 1000. The setting
        // is written before the aura is created, so its construction and configure both run under
        // the column's mode.
        for (const bool still : {false, true}) {
            const float x = still ? 1000.0f : 880.0f;
            settings.set_setting(reduced_key, still);
            auto aura = std::make_unique<RenewalVFX>();
            if (aura->configure(2, anchor(board, {x, y}), 0)) {
                hold(*aura, AURA[row]);
                board.add_child(std::move(aura));
            }
            body_copy(board, snapshot, {x, y});
            time_label(board, AURA[row], {x, y});
        }
        auto* sleeper = board.add_new<engine::Node2D>("Sleeper");
        sleeper->set_position({1120, y});
        // The copy sits at the sleeper's own origin, because the sleeper node already carries the
        // position of the cell.
        engine::Sprite2D* body = body_copy(*sleeper, snapshot, {});
        body->set_rotation(1.5708f);  // lying on its side
        AsleepVFX::attach(*sleeper, body);
        // The layers are found by name under the sleeper after attach. A missing one gives a null
        // cast and is skipped.
        for (std::string_view name : {AsleepVFX::BACK_NAME, AsleepVFX::FRONT_NAME})
            if (auto* layer = dynamic_cast<AsleepLayer*>(sleeper->find_child(name, false))) {
                layer->_process(ASLEEP[row]);
                layer->set_process(false);
            }
        time_label(board, ASLEEP[row], {1120, y});
    }
    // The last pass of the loop leaves the setting at true, so without this line the game would go
    // on with reduced motion.
    settings.set_setting(reduced_key, before);
}

}  // namespace

void CasterEffectsShowcase::open_board(GameRoot& root) {
    if (engine::Node* old = root.get_node("FxCaster")) old->queue_free();
    auto* layer = root.add_new<engine::CanvasLayer>("FxCaster");
    layer->set_layer(LAYER);
    auto* board = layer->add_new<Board>();
    label(*board, "Relocations", {12, 8}, 20);
    LocalPlayer* player = root.local_player();
    const EntitySpriteSnapshot snapshot = player ? capture_entity_sprite(player) : EntitySpriteSnapshot{};
    // Without a player or a captured frame there is nothing to draw the effects from, so the board
    // keeps just its backdrop and title. The return comes before the setting is touched and needs
    // no restore.
    if (snapshot.empty()) return;

    const Column columns[] = {{"dash 1", "dash", 1, false, 110},
                              {"dash 5", "dash", 5, false, 210},
                              {"blink 3", "blink", 3, false, 430},
                              {"reduced", "dash", 2, true, 600}};
    engine::ProjectSettings& settings = engine::ProjectSettings::get();
    const engine::Value before = settings.get_setting(std::string(EffectNode::REDUCED_MOTION_SETTING), false);
    for (const Column& c : columns) {
        label(*board, c.title, {c.left - 16, 40}, 13);
        // Written for every column, so the value chosen for one never carries over into the next.
        settings.set_setting(std::string(EffectNode::REDUCED_MOTION_SETTING), c.reduced);
        for (int row = 0; row < MOMENTS; ++row) {
            auto fx = std::make_unique<MobilityVFX>();
            if (!fx->configure(1, c.skill, {0, 0, 0}, {c.tiles, 0, 0}, snapshot)) continue;
            fx->set_position({c.left, TOP + ROW * static_cast<float>(row)});
            // One frame of the clock up to the moment, then held there.
            fx->_process(fx->duration * FRACTIONS[row]);
            fx->set_process(false);
            fx->set_z_as_relative(true);
            fx->set_z_index(0);
            board->add_child(std::move(fx));
        }
    }
    // This must come before buff_columns, which saves the setting anew. The last column left it at
    // true, and buff_columns would otherwise take that for the player's value and restore it.
    settings.set_setting(std::string(EffectNode::REDUCED_MOTION_SETTING), before);
    for (int row = 0; row < MOMENTS; ++row) {
        char text[16];
        std::snprintf(text, sizeof text, "%d%%", static_cast<int>(FRACTIONS[row] * 100 + 0.5));
        label(*board, text, {12, TOP + ROW * static_cast<float>(row) - 8}, 12, {0.6f, 0.65f, 0.7f, 1});
    }
    buff_columns(*board, snapshot);
}

}  // namespace game
