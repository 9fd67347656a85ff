#pragma once
// Another player in view: set up from its first-sight record, it walks the steps
// the server reports for it from a queue, turns to reported facings and settles
// where it died. Joins the group "player".

#include "src/entities/entity.h"
#include "src/entities/remote_step_queue.h"

namespace game {

class RemotePlayer : public Entity {
public:
    static constexpr std::string_view SCENE = "scenes/entities/RemotePlayer";

    explicit RemotePlayer(std::string name = "RemotePlayer");

    [[nodiscard]] std::int64_t player_id() const;
    [[nodiscard]] const RemoteStepQueue& steps() const { return _steps; }

    void setup_player(const Value& data) override;
    void move_remote(engine::Vector2 world_pos, int duration_ms) override;
    void reset_position(engine::Vector2 world_pos) override;
    void apply_facing(const std::string& facing) override;
    void settle_authoritative_death_position() override;
    [[nodiscard]] bool is_regular_locomotion_active() const override { return _steps.walking(); }
    [[nodiscard]] bool _walking() const override { return _steps.walking(); }
    void _update_sprite_animation() override;

    void _enter_tree() override;
    void _process(double delta) override;

private:
    RemoteStepQueue _steps;
};

}  // namespace game
