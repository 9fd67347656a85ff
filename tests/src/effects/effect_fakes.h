#pragma once
// Stand-ins the effect tests share: a one-shot effect on the standard clock, a
// trail manager whose stamps share the budget, a condition manager, and a
// character and a monster that effects read through their interfaces (the character
// also as the lasting overlays and the trail read it).

#include <string>

#include "engine/core/Signal.h"
#include "engine/render/Node2D.h"
#include "src/effects/effect_node.h"
#include "src/effects/effect_monster.h"
#include "src/effects/effect_target.h"
#include "src/effects/entity_condition_link.h"
#include "src/effects/lasting_effect_actor.h"
#include "src/effects/mobility_presentation_actor.h"
#include "src/effects/swift_foot_trail_link.h"

namespace effect_fakes {

// A one-shot effect: configure(seconds) puts it at the origin of floor 0 in the air band.
class Spark : public game::EffectNode {
public:
    Spark() : game::EffectNode("Spark") {}
    bool configure(double seconds, engine::Vector2 at = {}, int floor = 0) {
        if (!_place(at, floor, AIR_Z_OFFSET)) return false;
        duration = seconds;
        reduced_motion = read_reduced_motion();
        _finish_configure(effect_name("Spark", {source_id}));
        return true;
    }
    // Fades out over its whole time.
    [[nodiscard]] double opacity_at(double t) const override { return 1.0 - progress_of(t, duration); }
    void _update_from_clock() override { ++updates; }
    void _draw_layers(double opacity) override {
        ++draws;
        draw_circle({0, 0}, 4.0f, {1, 1, 1, static_cast<float>(opacity)});
    }
    [[nodiscard]] bool _idles_unconfigured() const override { return idles; }

    engine::Signal<> pulsed;
    int updates = 0;
    int draws = 0;
    bool idles = false;
};

class FakeTrail : public engine::Node, public game::SwiftFootTrailLink {
public:
    FakeTrail() : engine::Node("SwiftFootTrailVFX") {}
    [[nodiscard]] int active_stamp_count(std::int64_t) const override { return stamps; }
    bool release_oldest_stamp() override {
        if (stamps <= 0) return false;
        --stamps;
        return true;
    }
    void clear_all() override {
        stamps = 0;
        ++clears;
    }
    int stamps = 0;
    int clears = 0;
};

class FakeConditions : public engine::Node, public game::EntityConditionLink {
public:
    FakeConditions() : engine::Node("EntityConditionVFX") {}
    void clear_all() override { ++clears; }
    int clears = 0;
};

class FakeCharacter : public engine::Node2D, public game::EffectTarget {
public:
    FakeCharacter() : engine::Node2D("Character") {}
    [[nodiscard]] engine::Vector2 overlay_world_position() const override { return presentation_world_position(); }
    [[nodiscard]] engine::Vector2 presentation_world_position() const override {
        return get_global_position() + presentation_offset;
    }
    [[nodiscard]] ServerCells server_cells() const override { return cells; }
    [[nodiscard]] std::string_view effect_facing() const override { return facing; }
    [[nodiscard]] int effect_floor() const override { return floor; }
    [[nodiscard]] bool is_dead() const override { return dead; }
    [[nodiscard]] bool is_playing_dead() const override { return playing_dead; }

    engine::Vector2 presentation_offset;
    ServerCells cells;
    std::string facing = "down";
    int floor = 0;
    bool dead = false;
    bool playing_dead = false;
};

// A monster as the death dissolve reads it: a character with a server id (its body
// sprite is added by the test).
class FakeMonster : public FakeCharacter, public game::EffectMonster {
public:
    [[nodiscard]] std::int64_t effect_monster_id() const override { return monster_id; }
    std::int64_t monster_id = 0;
};

// A character as the lasting overlays and the trail read it: playing dead, walking,
// shown away from its node, and the overhead display the test builds for it.
class FakeLastingActor : public FakeCharacter, public game::LastingEffectActor {
public:
    [[nodiscard]] bool is_playing_dead() const override { return playing_dead; }
    [[nodiscard]] bool is_regular_locomotion_active() const override { return walking; }
    [[nodiscard]] bool is_mobility_presentation_active(int) const override { return presenting; }
    [[nodiscard]] game::OverheadUIView overhead_ui() const override { return ui; }

    bool playing_dead = false;
    bool walking = false;
    bool presenting = false;
    game::OverheadUIView ui;
};

// A character that hands its picture over by token as the entities do: a new showing
// supersedes the running one (and says so), dead or playing dead answers 0, and its
// body sprite "anim" (added by the test) is hidden while a showing runs.
class FakePresentingActor : public FakeCharacter, public game::MobilityPresentationActor {
public:
    [[nodiscard]] int begin_mobility_presentation(engine::Vector2 world_position) override {
        engine::CanvasItem* body = this->body();
        if (dead || playing_dead || !body) return 0;
        const int old = token;
        token = ++generation;
        presented = world_position;
        body->set_visible(false);
        if (old != 0) mobility_presentation_cancelled.emit(old);
        return token;
    }
    bool update_mobility_presentation(int t, engine::Vector2 world_position) override {
        if (t == 0 || t != token) return false;
        presented = world_position;
        return true;
    }
    bool end_mobility_presentation(int t) override {
        if (t == 0 || t != token) return false;
        token = 0;
        ++ends;
        if (engine::CanvasItem* body = this->body()) body->set_visible(true);
        return true;
    }
    [[nodiscard]] bool mobility_token_active(int t) const override { return t == 0 ? token != 0 : t == token; }
    [[nodiscard]] engine::Signal<int>* mobility_cancellation() override { return &mobility_presentation_cancelled; }
    [[nodiscard]] engine::CanvasItem* body() const {
        return dynamic_cast<engine::CanvasItem*>(find_child("anim", false));
    }

    engine::Signal<int> mobility_presentation_cancelled;
    engine::Vector2 presented;
    int token = 0;
    int generation = 0;
    int ends = 0;
};

}  // namespace effect_fakes
