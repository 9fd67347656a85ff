// The local world's tick on the main map with 200 players, half of them walking about
// the market and half fighting the monsters of the fields: steps checked against the
// map, monsters moved and swinging, swings decided, every player's world update built
// and encoded by the server's wire encoder, and the tick's changes (cells, progress)
// written to a real store in one transaction, as the running server does ten times a
// second. The socket writes themselves are queued to the server's threads and not
// counted here.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "server/store/world_database.h"
#include "engine/io/Paths.h"
#include "server/wire/server_wire.h"
#include "server/world/world_map.h"
#include "server/world/world_sim.h"

namespace {

constexpr int CLIENTS = 200;
constexpr int TICK_HZ = 10;

engine::Value json_file(const char* name) {
    std::ifstream in(engine::Paths::data_root().string() + "/server/data/" + name);
    return engine::val::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

void BM_LocalWorldTick(benchmark::State& state) {
    lw::WorldMap map;
    if (auto error = map.load(engine::Paths::data_root().string() + "/data/maps", "quelmark-world",
                              engine::Paths::data_root().string() + "/data/sprite_objects")) {
        state.SkipWithError(error->c_str());
        return;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_local_world";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    lw::WorldDatabase db;
    if (auto error = db.open(folder / "w.db"); error || !db.ensure_progress_tables()) {
        state.SkipWithError("cannot open the store");
        return;
    }
    const std::optional<std::int64_t> account = db.add_account("bench", "bench@localhost", "!");
    const lw::Cell town{300, 258, 0};
    lw::WorldSim sim(map, 11, lw::GameRules::from(json_file("game_rules.json")));
    sim.populate(json_file("world_content.json"), town);
    const std::vector<lw::WorldSim::MonsterInfo> monsters = sim.monsters();
    std::mt19937 random(5);
    std::vector<std::int64_t> ids;
    for (int i = 0; i < CLIENTS; ++i) {
        lw::CharacterRow row;
        row.account_id = account.value_or(1);
        row.name = "Walker" + std::to_string(i);
        lw::WorldSim::PlayerInfo info;
        info.id = db.add_character(row).value_or(i + 1);
        info.name = row.name;
        info.outfit = {{"outfit_id", "citizen"}, {"body", "#3366cc"}};
        // Even ones walk in town; odd ones stand beside a monster and attack it.
        lw::Cell wanted{town.x + static_cast<int>(random() % 41) - 20, town.y + static_cast<int>(random() % 41) - 20, 0};
        const lw::WorldSim::MonsterInfo* prey = i % 2 == 1 && !monsters.empty() ? &monsters[random() % monsters.size()] : nullptr;
        if (prey) wanted = {prey->cell.x + 1, prey->cell.y, prey->cell.z};
        info.cell = map.nearest_walkable(wanted, 32).value_or(town);
        sim.add_player(info);
        if (prey) sim.attack(info.id, prey->id);
        ids.push_back(info.id);
    }
    const lwwire::ServerWire wire(lwwire::game_schema(), true);
    static const char* const DIRS[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    std::int64_t seq = 0;
    std::vector<double> ticks_ms;
    std::int64_t now_ms = 0;
    std::size_t bytes = 0, writes = 0;
    for (auto _ : state) {
        now_ms += 1000 / TICK_HZ;
        const auto start = std::chrono::steady_clock::now();
        // A step every fourth tick on average for the walkers: one per 400 ms, a walker's pace.
        for (std::size_t i = 0; i < ids.size(); i += 2)
            if (random() % 4 == 0) sim.step(ids[i], DIRS[random() % 8], ++seq, now_ms);
        // The fighters' targets die and stand again: they take up the fight with whatever is beside them.
        for (std::size_t i = 1; i < ids.size(); i += 2)
            if (sim.target_of(ids[i]) == 0 && random() % 20 == 0 && !monsters.empty())
                sim.attack(ids[i], monsters[random() % monsters.size()].id);
        sim.tick(now_ms);
        std::vector<lw::ProgressRow> progress;
        std::vector<lw::PositionRow> positions;
        for (const lw::WorldSim::PlayerChange& c : sim.take_changes()) {
            const std::optional<lw::WorldSim::PlayerState> s = sim.player_state(c.id);
            if (!s) continue;
            if (c.position) positions.push_back({c.id, s->cell.x, s->cell.y, s->cell.z});
            if (c.stats)
                progress.push_back({c.id, s->hp, s->mana, s->progress.experience, s->progress.level,
                                    s->progress.stat_points, s->progress.skill_points, "{}", s->skills.dump(), ""});
        }
        if (!progress.empty() || !positions.empty()) {
            db.save_batch(progress, positions);
            ++writes;
        }
        for (const std::int64_t id : ids)
            if (std::optional<engine::Value> update = sim.view_update(id)) {
                std::vector<std::pair<std::string, engine::Value>> messages;
                messages.emplace_back("aoi_update", std::move(*update));
                bytes += wire.frame(messages).size();
            }
        ticks_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ticks_ms.begin(), ticks_ms.end());
    auto at = [&](double q) { return ticks_ms[static_cast<std::size_t>(q * static_cast<double>(ticks_ms.size() - 1))]; };
    state.counters["tick_p50_ms"] = at(0.50);
    state.counters["tick_p95_ms"] = at(0.95);
    const double seconds = static_cast<double>(ticks_ms.size()) / TICK_HZ;
    state.counters["bytes_per_client_s"] = static_cast<double>(bytes) / CLIENTS / seconds;
    state.counters["store_writes_per_tick"] = static_cast<double>(writes) / static_cast<double>(ticks_ms.size());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LocalWorldTick)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

