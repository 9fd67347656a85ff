#pragma once
// GMEventGhosts (World/Entities/GMEventGhosts): the planned monsters of the event plan
// being edited, drawn on the map as translucent markers in their wave's colour, and the
// game master's mouse placing and removing monsters of one wave. It draws only for a game
// master standing on the plan's map; every change of the plan or of its four properties
// draws the markers again from scratch.
//   GMEventGhosts (group "gm_event_ghosts", children sorted by y)
//     Cursor (the outline of the cell under the mouse while placing)
//     a GMEventMarker per shown placement: ring and badge drawn, a Sprite2D of the monster

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/render/Node2D.h"
#include "src/systems/gm_event_plan.h"

namespace engine {
class SceneTree;
class Sprite2D;
}  // namespace engine

namespace game {

// One planned monster on the map: the wave's ring under it and its wave number above.
class GMEventMarker : public engine::Node2D {
public:
    static constexpr int RING_POINTS = 17;
    static constexpr engine::Vector2 BADGE_AT{-6.0f, -32.0f};
    static constexpr int BADGE_FONT = 9;
    static constexpr float BADGE_MARGIN = 3.0f;

    GMEventMarker(int wave, const engine::Color& color);

    [[nodiscard]] int wave() const { return _wave; }
    [[nodiscard]] const engine::Color& color() const { return _color; }
    [[nodiscard]] engine::Sprite2D* ghost() const { return _ghost; }
    void set_ghost(engine::Sprite2D* ghost) { _ghost = ghost; }
    // The ring's closed ellipse around the cell's centre, 26 by 12, its centre 9 below.
    [[nodiscard]] static std::array<engine::Vector2, RING_POINTS> ring();

    void _draw() override;

private:
    int _wave;
    engine::Color _color;
    engine::Sprite2D* _ghost = nullptr;
};

class GMEventGhosts : public engine::Node2D {
public:
    static constexpr std::string_view SCENE = "scenes/ui/GMEventGhosts";
    static constexpr std::string_view GROUP = "gm_event_ghosts";
    static constexpr int TILE = 32;
    static constexpr float GHOST_ALPHA = 0.55f;
    static constexpr float DIM_ALPHA = 0.22f;
    static constexpr std::array<engine::Color, 6> WAVE_COLORS = {
        engine::Color{0.37f, 0.83f, 1.0f}, engine::Color{0.77f, 0.55f, 1.0f}, engine::Color{1.0f, 0.7f, 0.28f},
        engine::Color{0.45f, 0.9f, 0.55f}, engine::Color{1.0f, 0.45f, 0.45f}, engine::Color{0.95f, 0.9f, 0.4f}};
    static constexpr engine::Color CURSOR_COLOR{0.94f, 0.86f, 0.65f};

    GMEventGhosts();

    [[nodiscard]] static engine::Color wave_color(int index);
    // The cell under a world point (floor division, so x -1 is cell -1).
    [[nodiscard]] static GMEventCell cell_at(engine::Vector2 world, int floor);
    // The first wave still shown for a running event's state.
    [[nodiscard]] static int first_wave_for_state(const engine::Value& state);

    void set_plan(std::shared_ptr<GMEventPlan> plan);
    [[nodiscard]] const std::shared_ptr<GMEventPlan>& plan() const { return _plan; }
    void set_focus_wave(int wave);
    [[nodiscard]] int focus_wave() const { return _focus_wave; }
    void set_show_all(bool show_all);
    [[nodiscard]] bool show_all() const { return _show_all; }
    void set_first_planned_wave(int wave);
    [[nodiscard]] int first_planned_wave() const { return _first_planned_wave; }

    [[nodiscard]] bool is_placing() const { return _placing_wave >= 0; }
    [[nodiscard]] int placing_wave() const { return _placing_wave; }
    [[nodiscard]] const std::string& placing_monster() const { return _placing_monster; }
    // Only for a game master: anyone else's call is ignored.
    void begin_placing(int wave, std::string_view monster_id);
    void stop_placing();
    void rebuild();
    // A state of a running event (gm_event_state).
    void on_event_state(const engine::Value& state);

    [[nodiscard]] int marker_count() const;
    [[nodiscard]] GMEventMarker* marker(int index) const;
    [[nodiscard]] engine::Node2D* cursor() const { return _cursor; }
    [[nodiscard]] std::int64_t built_map() const { return _built_map; }

    // The own character's map and floor (else the chosen character's map, floor 0).
    [[nodiscard]] static std::int64_t current_map_in(const engine::SceneTree* tree);
    [[nodiscard]] std::int64_t current_map() const { return current_map_in(get_tree()); }
    [[nodiscard]] int current_floor() const;

    void _ready() override;
    void _process(double delta) override;
    void _unhandled_input(engine::InputEvent& event) override;

private:
    [[nodiscard]] bool _staff() const;
    void _add_marker(const GMEventPlacement& placement, int wave, bool dimmed);
    void _set_cross_pointer(bool cross);

    std::shared_ptr<GMEventPlan> _plan;
    engine::ConnectionId _plan_link = 0;
    int _focus_wave = -1;
    bool _show_all = true;
    int _first_planned_wave = 0;
    int _placing_wave = -1;
    std::string _placing_monster;
    std::int64_t _built_map = 0;
    bool _built_staff = false;
    engine::Node2D* _cursor = nullptr;
};

}  // namespace game
