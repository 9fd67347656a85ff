/*
 * Keeps a party's votes as flags that share their index with the member list. No timer runs here:
 * callers pass the time in, and the outcome is worked out afresh from the decliner, the flags and
 * the deadline.
 */
#include "server/game/dungeon_ready_check.h"

#include <algorithm>

namespace lw {

DungeonReadyCheck::DungeonReadyCheck(std::string kind, std::string dungeon_id, std::vector<std::int64_t> members,
                                     std::int64_t now_ms)
    : _kind(std::move(kind)), _dungeon_id(std::move(dungeon_id)), _members(std::move(members)),
      _ready(_members.size(), false), _deadline_ms(now_ms + VOTE_MS) {}

bool DungeonReadyCheck::has(std::int64_t member) const {
    return std::find(_members.begin(), _members.end(), member) != _members.end();
}

bool DungeonReadyCheck::ready(std::int64_t member) const {
    const auto it = std::find(_members.begin(), _members.end(), member);
    return it != _members.end() && _ready[static_cast<std::size_t>(it - _members.begin())];
}

DungeonReadyCheck::Outcome DungeonReadyCheck::vote(std::int64_t member, bool accept, std::int64_t now_ms) {
    const Outcome before = outcome(now_ms);
    const auto it = std::find(_members.begin(), _members.end(), member);
    if (before != Outcome::PENDING || it == _members.end()) return before;
    if (!accept) {
        _decliner = member;
        return Outcome::DECLINED;
    }
    _ready[static_cast<std::size_t>(it - _members.begin())] = true;
    // An accept at 20,000 in a check opened at 0 moves the deadline from 30,000 to 50,000.
    _deadline_ms = now_ms + VOTE_MS;
    return outcome(now_ms);
}

DungeonReadyCheck::Outcome DungeonReadyCheck::outcome(std::int64_t now_ms) const {
    if (_decliner != 0) return Outcome::DECLINED;
    // Asked before the clock, so a fully accepted check stays ALL_READY after its deadline; an
    // empty member list counts as ready too.
    if (std::all_of(_ready.begin(), _ready.end(), [](bool r) { return r; })) return Outcome::ALL_READY;
    return now_ms >= _deadline_ms ? Outcome::EXPIRED : Outcome::PENDING;
}

}  // namespace lw
