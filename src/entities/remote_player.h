#pragma once
// Another player in view: set up from its first-sight record, it walks the steps
// the server reports for it through the remote step queue, turns to reported
// facings and settles where it died. A left drag of 12 px or more on it asks the
// server to push it (`push_player`); a left click without a drag makes it the
// support target. Joins the group "player".

#include "src/entities/entity.h"
#include "src/entities/push_gesture.h"
#include "src/entities/remote_step_queue.h"

namespace game {

class RemotePlayer : public Entity {
public:
    static constexpr std::string_view SCENE = "scenes/entities/RemotePlayer";

    explicit RemotePlayer(std::string name = "RemotePlayer");

    [[nodiscard]] std::int64_t player_id() const;
    [[nodiscard]] const RemoteStepQueue& steps() const { return _steps; }
    [[nodiscard]] const PushGesture& push_gesture() const { return _push; }
    // Always true for a player: the server decides whether the push happens.
    static constexpr bool pushable = true;

    void setup_player(const Value& data) override;
    void move_remote(engine::Vector2 world_pos, int duration_ms) override;
    void reset_position(engine::Vector2 world_pos) override;
    void apply_facing(const std::string& facing) override;
    void settle_authoritative_death_position() override;
    [[nodiscard]] bool is_regular_locomotion_active() const override { return _steps.remote_is_animating(); }
    [[nodiscard]] bool _walking() const override { return _steps.remote_is_animating(); }
    void _update_sprite_animation() override;

    void _enter_tree() override;
    void _process(double delta) override;
    void _input_event(engine::InputEvent& event, int shape_idx) override;
    void _input(engine::InputEvent& event) override;

private:
    void _send_push(int direction);

    RemoteStepQueue _steps{RemoteStepQueue::PLAYER};
    PushGesture _push;
};

}  // namespace game
