#pragma once
// The steps the server reports for a character the client does not steer (other
// players, monsters, NPCs), shown one after another as timed glides from cell
// centre to cell centre with the walk frames stepped by the glide's progress.
// One queue serves the three kinds; where they differ is their `Style`.
//
// At most REMOTE_QUEUE_CAP steps may wait: with more, the character jumps to
// the newest. A step whose end is more than JUMP_PX away jumps too, and one
// closer than ARRIVED_PX completes at once. A step begins with the standing frame
// (a lead-in) only when the character stood still for a frame and the step
// turns it; steps that follow each other without a gap never get one.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "engine/core/Vector2.h"
#include "engine/core/Vector2i.h"

namespace game {

class Entity;
class Log;

// One queued step: the cell's centre in world px, the cell, the step's duration.
struct RemoteStep {
    engine::Vector2 world_pos;
    engine::Vector2i grid_pos;
    int move_duration_ms = 0;
};

class RemoteStepQueue {
public:
    static constexpr std::size_t REMOTE_QUEUE_CAP = 5;
    static constexpr float JUMP_PX = 200.0f;
    static constexpr float ARRIVED_PX = 1.0f;
    // A step's duration is kept within this many ms; 0 or less takes the style's default.
    static constexpr int MAX_STEP_MS = 10'000;

    // Where the kinds of character differ.
    struct Style {
        int default_ms;               // duration of a step given none
        bool diagonal_pose;           // a diagonal step shows the diagonal pose (else it faces sideways)
        bool lead_in_on_drawn_facing; // the lead-in compares the drawn facing (else the plain facing)
        bool cancels_actions;         // a new step cancels a running action
        bool records_server_grid;     // queueing a step updates latest_server_grid
        bool writes_step_log;         // "remote_step_done", "remote_queue_overflow", "lat_recv", "lat_anim"
    };
    static constexpr Style PLAYER{400, true, true, true, true, true};
    static constexpr Style MONSTER{400, true, false, true, true, false};
    static constexpr Style NPC{1000, false, false, false, false, false};

    explicit RemoteStepQueue(Style style) : _style(style) {}

    // Queues a step to `world_pos` (a cell centre).
    void move_remote(Entity& entity, engine::Vector2 world_pos, int duration_ms);
    // Drops every step and the shown one; the character counts as standing.
    void clear();
    // The queue, then the shown step: call once a frame while the character may move.
    void process(Entity& entity, double delta);
    // A frame was drawn without a step: the next step that turns the character gets a lead-in.
    void mark_standing() { _remote_was_idle = true; }
    // The owner's picture for `pose`: the walk frame of the shown step, else the idle loop
    // (and the character counts as standing). Nothing without that animation.
    void animate(Entity& entity, const std::string& pose);

    [[nodiscard]] const Style& style() const { return _style; }
    [[nodiscard]] bool remote_is_animating() const { return _remote_is_animating; }
    [[nodiscard]] double remote_anim_progress() const { return _remote_anim_progress; }
    [[nodiscard]] int remote_anim_duration_ms() const { return _remote_anim_duration_ms; }
    [[nodiscard]] engine::Vector2 remote_anim_from() const { return _remote_anim_from; }
    [[nodiscard]] engine::Vector2 remote_anim_to() const { return _remote_anim_to; }
    [[nodiscard]] bool remote_lead_in() const { return _remote_lead_in; }
    [[nodiscard]] bool remote_was_idle() const { return _remote_was_idle; }
    [[nodiscard]] const std::deque<RemoteStep>& pending_remote_moves() const { return _pending; }
    // The newest waiting step, when one waits.
    [[nodiscard]] std::optional<RemoteStep> newest() const;

    // The per-frame parts, public for the classes that order their frame themselves.
    void _process_remote_queue(Entity& entity);
    void _try_start_next_remote_move(Entity& entity);
    void _update_remote_animation(Entity& entity, double delta);

private:
    [[nodiscard]] int duration_of(int ms) const;
    void log_latency(const Entity& entity, const char* event, engine::Vector2i cell) const;
    // The log when it writes this queue's "entity" records, else null.
    [[nodiscard]] Log* step_log() const;

    Style _style;
    std::deque<RemoteStep> _pending;
    bool _remote_is_animating = false;
    engine::Vector2 _remote_anim_from;
    engine::Vector2 _remote_anim_to;
    engine::Vector2i _remote_anim_cell;
    double _remote_anim_progress = 0.0;
    int _remote_anim_duration_ms = 0;
    bool _remote_was_idle = true;
    bool _remote_lead_in = false;
    engine::Vector2i _move_from_grid;
    std::uint64_t _move_start_ms = 0;
};

}  // namespace game
