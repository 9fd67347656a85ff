#pragma once
// An NPC in view: its server id, kind, shown name and the services it offers
// from its snapshots, its outfit, the steps it walks (four facings only, a
// slower default pace) and clicks on it. Joins the group "npcs".

#include <cstdint>

#include "src/entities/entity.h"
#include "src/entities/remote_step_queue.h"

namespace game {

class NPCEntity : public Entity {
public:
    static constexpr std::string_view SCENE = "scenes/entities/NPC";
    static constexpr int DEFAULT_MOVE_MS = 1000;
    static constexpr float POSITION_JUMP_PX = 200.0f;
    // Name keys from the server are looked up only when they look like keys.
    static constexpr std::size_t MAX_NAME_KEY = 64;

    explicit NPCEntity(std::string name = "NPC");

    void setup_npc(const Value& data) override;
    void update_npc(const Value& data) override;
    void move_remote(engine::Vector2 world_pos, int duration_ms) override;
    [[nodiscard]] bool _walking() const override { return _steps.remote_is_animating(); }
    void _update_sprite_animation() override;
    void _input_event(engine::InputEvent& event, int shape_idx) override;

    void _enter_tree() override;
    void _process(double delta) override;

    [[nodiscard]] const RemoteStepQueue& steps() const { return _steps; }
    // Whether `key` may be looked up as a translation key ([A-Z0-9_], 1 to 64 long).
    [[nodiscard]] static bool is_name_key(const std::string& key);
    // The shown name: the name key's translation when it is a key and has one, else the kind in title words.
    [[nodiscard]] std::string resolve_name() const;

    std::int64_t npc_external_id = 0;  // the NPC's world id; every request names it
    std::string npc_def_id;            // its kind
    std::string name_key;              // the translation key of its name, when it has one
    std::string npc_name;              // the shown name
    bool has_trade = false, has_travel = false, has_bank = false;
    int move_duration_ms = DEFAULT_MOVE_MS;

    engine::Signal<NPCEntity*, const std::string&> npc_clicked;  // "left" or "right"

private:
    void _apply_position(const Value& position, bool first, int duration_ms);
    RemoteStepQueue _steps{RemoteStepQueue::NPC};
};

}  // namespace game
