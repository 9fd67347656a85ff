#pragma once
// A monster in view: its server id and type, classification (normal, event or
// boss), disposition, behaviour, level and hit points from its snapshots; the
// steps it walks through the remote step queue; a red flash when hurt (not in
// its first second in view); its classified name; clicks on it and, when the
// server lets players push it, the push gesture; and the request for its death
// effect. Joins the group "monsters".

#include <cstdint>
#include <memory>

#include "src/effects/effect_monster.h"
#include "src/entities/entity.h"
#include "src/entities/push_gesture.h"
#include "src/entities/remote_step_queue.h"

namespace engine {
class Label;
}

namespace game {

class Monster : public Entity, public EffectMonster {
public:
    static constexpr std::string_view SCENE = "scenes/entities/Monster";
    // The target ring and the selection bar, made the first time each shows.
    static constexpr std::string_view TARGET_NODE = "TargetIndicator";
    static constexpr std::string_view SELECTION_NODE = "SelectionIndicator";
    static constexpr int DEFAULT_MOVE_MS = 400;
    static constexpr std::string_view CLASSIFICATION_NORMAL = "normal";
    static constexpr std::string_view CLASSIFICATION_EVENT = "event";
    static constexpr std::string_view CLASSIFICATION_BOSS = "boss";
    static constexpr std::string_view DISPOSITION_AGGRESSIVE = "aggressive";
    static constexpr std::string_view DISPOSITION_PASSIVE = "passive";
    static constexpr std::string_view DISPOSITION_COWARD = "coward";
    static constexpr std::string_view DISPOSITION_TERRITORIAL = "territorial";
    static constexpr engine::Color CLASSIFICATION_EVENT_COLOR{0.941f, 0.863f, 0.651f, 1.0f};
    static constexpr engine::Color CLASSIFICATION_BOSS_COLOR{1.0f, 0.35f, 0.3f, 1.0f};
    static constexpr engine::Color FLASH_COLOR{1.5f, 0.3f, 0.3f, 0.8f};
    static constexpr double FLASH_HALF_S = 0.1;
    // Hit-point changes this soon after the set-up are the snapshot catching up, not hits.
    static constexpr double SILENT_AFTER_SETUP_S = 1.0;
    static constexpr float POSITION_JUMP_PX = 200.0f;

    explicit Monster(std::string name = "Monster");

    void setup_monster(const Value& data) override;
    void update_monster(const Value& data) override { update_monster(data, false); }
    void update_monster(const Value& data, bool silent);
    // True in the first second after the set-up: hit-point changes then are not shown as hits.
    [[nodiscard]] bool hit_points_silent() const;
    void move_remote(engine::Vector2 world_pos, int duration_ms) override;
    void reset_position(engine::Vector2 world_pos) override;
    [[nodiscard]] bool is_regular_locomotion_active() const override { return _steps.remote_is_animating(); }
    [[nodiscard]] bool _walking() const override { return _steps.remote_is_animating(); }
    void set_targeted(bool active) override;
    void set_selected(bool selected) override;
    void _update_sprite_animation() override;
    void _show_death_body() override;
    void _input_event(engine::InputEvent& event, int shape_idx) override;
    void _input(engine::InputEvent& event) override;

    void _enter_tree() override;
    void _process(double delta) override;

    [[nodiscard]] const RemoteStepQueue& steps() const { return _steps; }
    [[nodiscard]] const PushGesture& push_gesture() const { return _push; }
    [[nodiscard]] bool is_flashing() const;

    // --- names ---
    [[nodiscard]] static std::string normalize_classification(const Value& value);
    [[nodiscard]] static std::string normalize_disposition(const Value& value, const Value& fallback = "passive");
    [[nodiscard]] static std::string format_classified_name(const std::string& base_name, const Value& classification);
    [[nodiscard]] static std::string format_display_name(const std::string& base_name, const Value& classification,
                                                         std::int64_t level = 0);
    static void apply_classification_name_style(engine::Label* label, const Value& classification);
    // Underscores become blanks; words also split at lower-to-upper case and letter-digit borders.
    [[nodiscard]] static std::string title_words(const std::string& text);
    [[nodiscard]] std::string base_name() const;
    [[nodiscard]] std::string get_overhead_name() const;
    [[nodiscard]] std::string get_classified_display_name() const;
    [[nodiscard]] bool is_boss() const { return classification == CLASSIFICATION_BOSS; }
    // Puts the classified name on the overhead plate.
    void apply_overhead_presentation();

    std::int64_t monster_id = 0;   // the server's id of this monster
    [[nodiscard]] std::int64_t effect_monster_id() const override { return monster_id; }
    std::string monster_type;      // its kind ("wolf")
    std::string monster_name;      // the base name the registry gives
    std::string classification = "normal";
    std::string disposition = "passive";
    std::string behavior = "passive";
    std::int64_t level = 0;
    double current_hp = 100, max_hp = 100;
    int move_duration_ms = DEFAULT_MOVE_MS;
    bool pushable = false;
    double last_sync_time = 0.0;   // monotonic seconds of the set-up
    bool targeted = false;         // its target indicator shows

    engine::Signal<std::int64_t, const std::string&> monster_clicked;  // id, "left" or "right"
    engine::Signal<Monster*> death_visual_requested;

private:
    void _apply_looks(bool first);
    void _apply_position(const Value& position, bool first, int duration_ms);
    void _play_damage_flash();
    void _send_push(int direction);
    engine::Node2D* _indicator(bool target);

    RemoteStepQueue _steps{RemoteStepQueue::MONSTER};
    PushGesture _push;
    std::shared_ptr<engine::Tween> _flash;
    // Made the first time each shows, once it has entered a tree, and kept.
    engine::ObjectRef<engine::Node2D> _target_indicator;
    engine::ObjectRef<engine::Node2D> _selection_indicator;
    bool _entered = false;
};

}  // namespace game
