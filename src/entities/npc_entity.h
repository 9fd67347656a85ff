#pragma once
// An NPC in view: its server id, kind, shown name and translation key from its
// snapshots, the steps it walks and clicks on it. Joins the group "npcs".

#include <cstdint>

#include "src/entities/entity.h"
#include "src/entities/remote_step_queue.h"

namespace game {

class NPCEntity : public Entity {
public:
    static constexpr std::string_view SCENE = "scenes/entities/NPC";

    explicit NPCEntity(std::string name = "NPC");

    void setup_npc(const Value& data) override;
    void update_npc(const Value& data) override;
    void move_remote(engine::Vector2 world_pos, int duration_ms) override;
    void reset_position(engine::Vector2 world_pos) override;
    [[nodiscard]] bool _walking() const override { return _steps.walking(); }
    void _update_sprite_animation() override;
    void _input_event(engine::InputEvent& event, int shape_idx) override;

    void _enter_tree() override;
    void _process(double delta) override;

    std::int64_t npc_id = 0;         // the server's id of this NPC
    std::string npc_external_id;     // its kind
    std::string npc_name;            // the shown name
    std::string name_key;            // the translation key of its name, when it has one

    engine::Signal<NPCEntity*, const std::string&> npc_clicked;  // "left" or "right"

private:
    void _apply(const Value& data, bool first);
    RemoteStepQueue _steps;
};

}  // namespace game
