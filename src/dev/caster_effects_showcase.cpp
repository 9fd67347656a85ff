#include "src/dev/caster_effects_showcase.h"

#include <cstdio>
#include <memory>
#include <string>

#include "engine/io/ProjectSettings.h"
#include "engine/render/CanvasLayer.h"
#include "engine/render/Node2D.h"
#include "engine/ui/Label.h"
#include "src/effects/entity_sprite_snapshot.h"
#include "src/effects/mobility_vfx.h"
#include "src/entities/local_player.h"
#include "src/game/game_root.h"

namespace game {

using engine::Color;
using engine::Vector2;

namespace {

constexpr float TOP = 110.0f, ROW = 96.0f;
constexpr int MOMENTS = 6;
constexpr double FRACTIONS[MOMENTS] = {0.1, 0.3, 0.45, 0.6, 0.8, 0.95};

class Board : public engine::Node2D {
public:
    Board() : engine::Node2D("FxCasterBoard") {}
    void _draw() override {
        draw_rect({{0, 0}, {720, 720}}, {0.09f, 0.1f, 0.12f, 1.0f});
        for (int row = 0; row <= MOMENTS; ++row)
            draw_line({0, TOP - 48 + ROW * row}, {720, TOP - 48 + ROW * row}, {1, 1, 1, 0.06f});
    }
};

void label(engine::Node& parent, const std::string& text, Vector2 at, int size = 12, Color color = {0.85f, 0.88f, 0.92f, 1}) {
    auto* l = parent.add_new<engine::Label>("Label");
    l->set_text(text);
    l->add_theme_font_size_override("font_size", size);
    l->add_theme_color_override("font_color", color);
    l->set_position(at);
}

struct Column {
    const char* title;
    const char* skill;
    int tiles;
    bool reduced;
    float left;
};

}  // namespace

void CasterEffectsShowcase::open_board(GameRoot& root) {
    if (engine::Node* old = root.get_node("FxCaster")) old->queue_free();
    auto* layer = root.add_new<engine::CanvasLayer>("FxCaster");
    layer->set_layer(LAYER);
    auto* board = layer->add_new<Board>();
    label(*board, "Relocations", {12, 8}, 20);
    LocalPlayer* player = root.local_player();
    const EntitySpriteSnapshot snapshot = player ? capture_entity_sprite(player) : EntitySpriteSnapshot{};
    if (snapshot.empty()) return;

    const Column columns[] = {{"dash 1", "dash", 1, false, 110},
                              {"dash 5", "dash", 5, false, 210},
                              {"blink 3", "blink", 3, false, 430},
                              {"reduced", "dash", 2, true, 600}};
    engine::ProjectSettings& settings = engine::ProjectSettings::get();
    const engine::Value before = settings.get_setting(std::string(EffectNode::REDUCED_MOTION_SETTING), false);
    for (const Column& c : columns) {
        label(*board, c.title, {c.left - 16, 40}, 13);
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
    settings.set_setting(std::string(EffectNode::REDUCED_MOTION_SETTING), before);
    for (int row = 0; row < MOMENTS; ++row) {
        char text[16];
        std::snprintf(text, sizeof text, "%d%%", static_cast<int>(FRACTIONS[row] * 100 + 0.5));
        label(*board, text, {12, TOP + ROW * static_cast<float>(row) - 8}, 12, {0.6f, 0.65f, 0.7f, 1});
    }
}

}  // namespace game
