#pragma once
// A party's vote before a dungeon run (kind "entry") or before playing a cleared one
// again ("replay"): every member must accept within VOTE_MS; one decline ends it, and so
// does the time running out. The window starts afresh at every accept, as each restated
// check tells the members. No sockets: the world sends what the outcome says.

#include <cstdint>
#include <string>
#include <vector>

namespace lw {

class DungeonReadyCheck {
public:
    static constexpr std::int64_t VOTE_MS = 30'000;
    enum class Outcome { PENDING, ALL_READY, DECLINED, EXPIRED };

    DungeonReadyCheck(std::string kind, std::string dungeon_id, std::vector<std::int64_t> members, std::int64_t now_ms);

    [[nodiscard]] const std::string& kind() const { return _kind; }
    [[nodiscard]] const std::string& dungeon_id() const { return _dungeon_id; }
    [[nodiscard]] const std::vector<std::int64_t>& members() const { return _members; }
    [[nodiscard]] bool has(std::int64_t member) const;
    [[nodiscard]] bool ready(std::int64_t member) const;
    // The member who declined, 0 while no one has.
    [[nodiscard]] std::int64_t decliner() const { return _decliner; }
    [[nodiscard]] std::int64_t deadline_ms() const { return _deadline_ms; }

    // A member's vote; a vote from outside the check, or after its end, changes nothing.
    Outcome vote(std::int64_t member, bool accept, std::int64_t now_ms);
    // EXPIRED once the deadline has passed with a vote missing.
    [[nodiscard]] Outcome outcome(std::int64_t now_ms) const;

private:
    std::string _kind, _dungeon_id;
    std::vector<std::int64_t> _members;
    std::vector<bool> _ready;
    std::int64_t _deadline_ms = 0;
    std::int64_t _decliner = 0;
};

}  // namespace lw
