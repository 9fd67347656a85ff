#pragma once
// A monster in view: its server id and type, health and behaviour from its
// snapshots, the steps it walks, clicks on it and the request for its death
// effect. Joins the group "monsters".

#include <cstdint>

#include "src/entities/entity.h"
#include "src/entities/remote_step_queue.h"

namespace game {

class Monster : public Entity {
public:
    static constexpr std::string_view SCENE = "scenes/entities/Monster";
    static constexpr int DEFAULT_MOVE_MS = 400;

    explicit Monster(std::string name = "Monster");

    void setup_monster(const Value& data) override;
    void update_monster(const Value& data) override;
    void move_remote(engine::Vector2 world_pos, int duration_ms) override;
    void reset_position(engine::Vector2 world_pos) override;
    [[nodiscard]] bool is_regular_locomotion_active() const override { return _steps.walking(); }
    [[nodiscard]] bool _walking() const override { return _steps.walking(); }
    void set_targeted(bool active) override { targeted = active; }
    void _update_sprite_animation() override;
    void _input_event(engine::InputEvent& event, int shape_idx) override;

    void _enter_tree() override;
    void _process(double delta) override;

    std::int64_t monster_id = 0;   // the server's id of this monster
    std::string monster_type;      // its kind ("wolf")
    std::string monster_name;      // the shown name
    double hp = 100, max_hp = 100;
    std::string behavior = "passive";
    bool targeted = false;         // its selection ring is on

    engine::Signal<std::int64_t, const std::string&> monster_clicked;  // id, "left" or "right"
    engine::Signal<Monster*> death_visual_requested;

private:
    void _apply(const Value& data, bool first);
    RemoteStepQueue _steps;
};

}  // namespace game
