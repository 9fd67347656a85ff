#pragma once
// A scripted companion: a character of the world that no connection plays. It stands
// at its home cell until a player comes within FOLLOW_CELLS, then follows the nearest
// one, fights whatever that player attacks and uses the next skill of its rota every
// ROTA_MS while it fights. Between fights it blesses the one it follows; a player
// lying dead near it is raised first. Dead, it rises at home after RISE_MS. The world stores it
// and shows it to others as any player.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "server/game/companion_trader.h"
#include "server/world/world_map.h"

namespace lw {

class WorldSim;

struct CompanionProfile {
    std::string name;
    std::string profession = "novice";
    engine::Value outfit = engine::Value::object();
    Cell home;
    std::vector<engine::Value> rota;  // the catalog entries of its skills, in the order it uses them
    // What it trades: {"gold", "items": [{"def", "count", "sockets"}], "swap": the item it changes one for}.
    engine::Value trade_offer = engine::Value::object();
    // A wanderer (the crowd of --bots) ignores players: it strolls within WANDER_CELLS of home
    // and now and then says one of its lines.
    bool wanders = false;
    std::vector<std::string> lines;
    // Casts for the one it follows: blessings in turn while no fight is on, and the skill
    // that raises a player lying dead near it.
    std::vector<engine::Value> blessings;
    engine::Value resurrection = engine::Value::object();
};

class Companion {
public:
    static constexpr int FOLLOW_CELLS = 8;
    static constexpr std::int64_t ROTA_MS = 3000;
    static constexpr std::int64_t RISE_MS = 5000;
    static constexpr int KEEP_CELLS = 2;  // how close it keeps to the one it follows
    static constexpr int WANDER_CELLS = 6;
    static constexpr std::int64_t LINE_MIN_MS = 20'000;  // a wanderer's lines come 20 to 90 s apart
    static constexpr std::int64_t LINE_MAX_MS = 90'000;
    static constexpr std::int64_t BLESS_MS = 12'000;       // between two blessings of its leader
    static constexpr std::int64_t FIRST_BLESS_MS = 2'000;  // from taking a leader to its first blessing

    Companion(CompanionProfile profile, std::int64_t id) : _profile(std::move(profile)), _id(id) {}

    [[nodiscard]] std::int64_t id() const { return _id; }
    [[nodiscard]] const CompanionProfile& profile() const { return _profile; }
    // The player it follows now, 0 for none.
    [[nodiscard]] std::int64_t leader() const { return _leader; }
    [[nodiscard]] CompanionTrader& trader() { return _trader; }

    // The party leader it follows wherever it goes (0: the nearest player, as before).
    void set_party_leader(std::int64_t id) { _party_leader = id; }
    [[nodiscard]] std::int64_t party_leader() const { return _party_leader; }

    // One decision at the world's tick; `others` are the ids it never follows (other companions).
    void tick(WorldSim& sim, std::int64_t now_ms, const std::set<std::int64_t>& others);
    // The line it said since the last call, if any (a wanderer's chat).
    [[nodiscard]] std::optional<std::string> take_line();

private:
    void walk_towards(WorldSim& sim, Cell from, Cell to, std::int64_t now_ms);
    void wander(WorldSim& sim, Cell at, std::int64_t now_ms);
    // True when it spent this tick on raising a dead player (casting or walking to one).
    bool resurrect(WorldSim& sim, Cell at, std::int64_t now_ms, const std::set<std::int64_t>& others);
    void bless(WorldSim& sim, Cell at, Cell leader_cell, std::int64_t now_ms);

    CompanionProfile _profile;
    std::int64_t _id;
    CompanionTrader _trader;
    std::int64_t _leader = 0;
    std::int64_t _party_leader = 0;
    std::int64_t _next_step_ms = 0;
    std::int64_t _next_skill_ms = 0;
    std::int64_t _died_ms = 0;
    std::size_t _next_rota = 0;
    std::int64_t _next_blessing_ms = 0;
    std::size_t _next_blessing = 0;
    std::int64_t _blessed_leader = 0;
    std::int64_t _seq = 0;
    // A wanderer's stroll and chat, drawn from its own id so every start is the same.
    std::optional<Cell> _stroll_to;
    std::int64_t _next_line_ms = -1;
    std::optional<std::string> _said;
    std::uint64_t _draws = 0;
};

}  // namespace lw
