#pragma once
// The own character's steps as a stand-in game server answers them: every
// `move` is answered with the own player entry of an `aoi_update` carrying
// `last_processed_seq` and the cell, the way the world server does. A test picks
// how: accepted (the cell moves), refused (it stays), silent (no answer at all)
// or late (the answer is held until the test sends it). The answer of one move
// can also be scripted outright. Plug it in beside the lobby:
//   if (name == "move") return moves.answer(data);
// Answers run on the server's thread; every accessor is locked.

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Value.h"

namespace testgame {

class StandInMoves {
public:
    using Messages = std::vector<std::pair<std::string, engine::Value>>;
    enum class Answer { ACCEPT, REFUSE, SILENCE, LATE };

    void place(std::int64_t player_id, int x, int y, int z);
    void set_answer(Answer answer);
    // The `move_duration_ms` of accepted answers (0: none).
    void set_step_ms(int ms);
    // Decides the next move's answer itself: given the move and the answer it would get.
    void script_next(std::function<engine::Value(const engine::Value& move, engine::Value own_entry)> script);

    Messages answer(const engine::Value& move);
    // The held answers, oldest first; they are gone from here.
    [[nodiscard]] std::vector<Messages> take_late();
    [[nodiscard]] std::vector<engine::Value> moves() const;
    [[nodiscard]] std::pair<int, int> cell() const;

private:
    mutable std::mutex _mutex;
    std::int64_t _player_id = 0;
    int _x = 0, _y = 0, _z = 0;
    Answer _answer = Answer::ACCEPT;
    int _step_ms = 0;
    std::deque<std::function<engine::Value(const engine::Value&, engine::Value)>> _scripts;
    std::vector<Messages> _late;
    std::vector<engine::Value> _moves;
};

}  // namespace testgame
