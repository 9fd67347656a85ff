#pragma once
// The draw-order comparison scene, opened by hand:
//
//   client --scene scenes/test/render_compare [night] [stress]
//
// Every map object on its small plot is one picture, and the order of those objects,
// of three wandering monsters and of one walking character comes from integer cell
// keys and an occlusion vote, so a developer can walk around and see where the
// ordering rules hold. "night" starts at 23:00 under the full moon (lamps lit);
// "stress" starts with one stress batch of trees below the plot.
//
// Keys: 1 wind, 2 fading, 3 anchor lines, 5 stress, 6 body, 7 ordering by keys,
// 8 clear anchors, P screenshot and report, G grid, F doors, C collision, R reload,
// Q/E zoom, Escape quit; WASD or arrows walk, Shift runs. Mouse: palette brushes,
// left click places, selects or erases, right click erases.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector2i.h"
#include "engine/input/Key.h"
#include "engine/render/Node2D.h"
#include "src/dev/render_compare_rules.h"

namespace engine {
class AnimatedSprite2D;
class Camera2D;
class CanvasModulate;
class HSlider;
class Image;
class InputEvent;
class Label;
class SceneTree;
class SpriteFrames;
class TileMapLayer;
}  // namespace engine

namespace game {
class Entity;
class SpriteObjectDB;
class TileLight;
}  // namespace game

namespace game::render_compare {

class GridOverlay;
class RenderCompareSheets;
class SortLineOverlay;

struct PlacedObject {
    int index = -1;  // palette kind; -1 for the catalogue object
    std::string name;
    engine::Vector2i cell;
    engine::Node2D* sprite = nullptr;  // a child of Props
    engine::Rect2 rect;
    std::int64_t key = 0;
    engine::Vector2i key_cell;
    std::optional<ObjectProps> flags;  // catalogue object only
};

struct Monster {
    std::string name;
    engine::Vector2i cell;
    engine::AnimatedSprite2D* sprite = nullptr;
    engine::Vector2i key_cell;
    std::int64_t key = 0;
    engine::Rect2 rect;
    std::string facing = "down";
    bool stepping = false;
    double progress = 0.0;
    int step_ms = 1;
    engine::Vector2 from;
    engine::Vector2 to;
    double wait = 0.0;
};

struct CharacterState {
    engine::Vector2i grid;
    engine::Vector2i start_cell;
    engine::Vector2 drawn;
    engine::Vector2 step_from;
    engine::Vector2 step_to;
    double progress = 0.0;
    int step_ms = 0;
    bool stepping = false;
    bool was_idle = true;
    bool lead_in = false;
    bool outfit_body = false;
    engine::Vector2 body_offset;
};

// The triple a vote was taken for: sort cell, start cell, cell.
using VoteTriple = std::array<engine::Vector2i, 3>;

class RenderCompare : public engine::Node2D {
public:
    static constexpr std::string_view SCENE = "scenes/test/render_compare";
    static constexpr std::string_view USAGE = "[night] [stress]";
    static constexpr int STRESS_BATCH = 200;
    static constexpr int ANCHOR_RANGE = 2;
    static constexpr int BRUSH_NONE = -1;
    static constexpr int BRUSH_ERASE = -2;
    // Painting and stress batches stop here: far past what the plot and its read-outs can show.
    static constexpr std::size_t MAX_OBJECTS = 20000;
    static constexpr double ZOOM_STEP = 1.25;
    static constexpr double ZOOM_MIN = 0.05;
    static constexpr double ZOOM_MAX = 20.0;
    static constexpr double NIGHT_HOUR = 23.0;
    static constexpr double STRESS_VIEW_ZOOM = 0.5;
    static constexpr engine::Vector2 STRESS_VIEW_OFFSET{400.0f, 576.0f};
    static constexpr std::string_view WIND_SHADER = "shaders/render_compare_wind.glsl";
    static constexpr std::string_view REPORTS_FOLDER = "reports";

    struct Options {
        bool night = false;
        bool stress = false;
        std::uint32_t seed = 7;  // monsters' directions and waits, the catalogue object's first frame
    };

    explicit RenderCompare(Options options);
    RenderCompare() : RenderCompare(Options{}) {}
    ~RenderCompare() override;

    static void register_scene(engine::SceneTree& tree, std::vector<std::string> args);
    [[nodiscard]] static std::string check_arguments(const std::vector<std::string>& args);

    // --- the world's operations (render_compare_scene.cpp) ---
    PlacedObject* _place(int kind, engine::Vector2i cell);
    void _place_from_catalogue(std::int32_t id, engine::Vector2i cell);
    void _erase(const PlacedObject* record);
    void _after_edit();
    void _reapply_keys();
    void _toggle_door();
    [[nodiscard]] std::string _door_states() const;
    void _rebuild_blocked();
    [[nodiscard]] ObjectProps props_of(const PlacedObject& object) const;
    [[nodiscard]] std::int64_t _order_key(engine::Vector2i cell) const { return RenderCompareRules::order_key(cell); }
    [[nodiscard]] std::int64_t _character_key(engine::Vector2i cell) const {
        return RenderCompareRules::character_key(cell);
    }

    // --- order (render_compare_order.cpp) ---
    [[nodiscard]] engine::Vector2i _character_cell() const;
    void _sort_props();
    void _resolve_occlusion();
    void _forget_vote() { _last_vote.reset(); }
    void _apply_player_position(engine::Vector2 position);
    void _place_on_grid(engine::Vector2i cell);
    void _toggle_resolve();
    [[nodiscard]] int character_index() const;

    // --- motion (render_compare_motion.cpp) ---
    void _physics_process(double delta) override;
    void _step_character(double delta, engine::Vector2i held, bool shift);
    bool _begin_step(const std::string& direction, bool shift);
    void _step_monsters(double delta);
    void _update_fading();

    // --- looks (render_compare_looks.cpp) ---
    void _toggle_wind();
    void _toggle_body();
    [[nodiscard]] std::shared_ptr<engine::SpriteFrames> _outfit_frames() const;
    void _set_hour(double hour);
    void _set_moon(double phase);
    void _set_anchor_shift(int rows);
    void _apply_day_sample();
    [[nodiscard]] static engine::Color _day_sample(double hour, double moon);
    [[nodiscard]] static engine::Vector2 body_offset_of(const engine::SpriteFrames* frames);

    // --- controls (render_compare_controls.cpp) ---
    void _unhandled_input(engine::InputEvent& event) override;
    bool press_key(engine::Key key);
    [[nodiscard]] PlacedObject* _pick(engine::Vector2 point);
    void _erase_at(engine::Vector2 point);
    void _select_at(engine::Vector2 point);
    void _paint_at(engine::Vector2 point);
    void _stress();
    void zoom_by(double factor);
    void set_brush(int brush) { _brush = brush; }

    // --- read-outs (render_compare_hud.cpp) ---
    void _build_hud();
    void _build_dials();
    void _build_palette();
    void _update_hud();
    void _update_dial_readout();
    void _redraw_anchor_overlay();
    [[nodiscard]] std::vector<std::string> state_lines() const;
    [[nodiscard]] std::string frame_text() const;

    // --- report (render_compare_report.cpp) ---
    void _save_shot();
    [[nodiscard]] std::vector<std::string> report_lines() const;
    // Saves the picture and its report; false (warned) when the picture could not be saved.
    bool write_shot(const engine::Image& picture, const std::string& png_path);

    // --- state read by the controls, the read-outs and the tests ---
    std::vector<PlacedObject> _objects;
    std::vector<Monster> _monsters;
    CharacterState _player;
    int _conflicts = 0;
    int _selected = -1;
    std::vector<int> _anchor_shift;  // rows by kind; empty: none set
    bool _wind = false;
    bool _fade = true;
    bool _resolve = true;
    bool _collide = true;
    double _hour = 10.0;
    double _moon = 0.0;
    std::array<bool, 2> _doors = RenderCompareRules::HOUSE_DOORS_OPEN;
    std::set<std::pair<int, int>> _blocked;
    bool _needs_sort = true;
    std::optional<VoteTriple> _last_vote;
    int _votes_taken = 0;  // how many votes ran past the triple check (read by tests)
    int _brush = BRUSH_NONE;
    bool _show_lines = false;
    bool _show_grid = true;
    int _stress_trees = 0;
    std::string _last_shot;
    engine::Color _ambient{1, 1, 1, 1};
    double _zoom = 2.0;
    // Held keys handed in by tests instead of the keyboard.
    std::optional<engine::Vector2i> held_override;
    std::optional<bool> shift_override;

    [[nodiscard]] engine::Node2D* props() const { return _props; }
    [[nodiscard]] Entity* player() const { return _entity; }
    [[nodiscard]] TileLight* player_light() const { return _lamp; }
    [[nodiscard]] engine::CanvasModulate* ambient_node() const { return _ambient_node; }
    [[nodiscard]] GridOverlay* grid() const { return _grid; }
    [[nodiscard]] SortLineOverlay* anchor_overlay() const { return _anchor_cells; }
    [[nodiscard]] engine::Label* state_label() const { return _state_label; }
    [[nodiscard]] engine::Camera2D* camera() const { return _camera; }
    [[nodiscard]] engine::HSlider* anchor_dial() const { return _dials[0]; }
    [[nodiscard]] engine::HSlider* hour_dial() const { return _dials[1]; }
    [[nodiscard]] engine::HSlider* moon_dial() const { return _dials[2]; }
    [[nodiscard]] std::int64_t frame_count() const { return _frames; }

    void _ready() override;
    void _process(double delta) override;

private:
    void _start();
    void _build_world();
    void _build_monsters();
    void _build_character();
    void _place_plan();
    void _refresh_rect(PlacedObject& object) const;
    void _refresh_key(PlacedObject& object) const;
    void _set_kind(PlacedObject& object, int kind);
    void _measure_monster(Monster& monster);
    bool _start_monster_step(Monster& monster);
    double _random_wait();
    [[nodiscard]] engine::Rect2 _span() const;
    [[nodiscard]] bool _is_blocked(engine::Vector2i cell) const;
    void _block(engine::Vector2i cell) { _blocked.insert({cell.x, cell.y}); }
    void _unblock(engine::Vector2i cell) { _blocked.erase({cell.x, cell.y}); }
    void _set_body(std::shared_ptr<engine::SpriteFrames> frames);
    [[nodiscard]] engine::Vector2i _held_direction() const;
    [[nodiscard]] bool _shift_held() const;
    [[nodiscard]] engine::Vector2 _world_point(engine::Vector2 screen) const;
    void _apply_wind(PlacedObject& object) const;
    void _clear_scene();
    void _reload();
    void _reset_state(const Options& options);

    Options _options;
    std::mt19937 _random;
    std::unique_ptr<RenderCompareSheets> _sheets;
    engine::CanvasModulate* _ambient_node = nullptr;
    engine::Node2D* _world = nullptr;
    engine::TileMapLayer* _ground = nullptr;
    GridOverlay* _grid = nullptr;
    SortLineOverlay* _anchor_cells = nullptr;
    engine::Node2D* _props = nullptr;
    engine::Camera2D* _camera = nullptr;
    Entity* _entity = nullptr;
    TileLight* _lamp = nullptr;
    engine::Vector2 _body_size{32, 32};
    SpriteObjectDB* _catalogue = nullptr;
    engine::Label* _state_label = nullptr;
    engine::Label* _frame_label = nullptr;
    engine::Label* _anchor_readout = nullptr;
    std::array<engine::HSlider*, 3> _dials{};
    double _fps = 0.0;
    double _fps_time = 0.0;
    int _fps_frames = 0;
    std::int64_t _frames = 0;
    bool _reload_pending = false;
};

}  // namespace game::render_compare
