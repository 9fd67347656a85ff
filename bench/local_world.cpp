// The local world's tick with 200 players walking on the sample map: steps checked
// against the map, monsters moved, and every player's world update built and encoded
// by the server's wire encoder, as the running server does ten times a second (the
// socket writes themselves are queued to the server's thread and not counted here).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <vector>

#include "engine/io/Paths.h"
#include "server/wire/server_wire.h"
#include "server/world/world_map.h"
#include "server/world/world_sim.h"

namespace {

constexpr int CLIENTS = 200;
constexpr int TICK_HZ = 10;

engine::Value content() {
    std::ifstream in(engine::Paths::data_root().string() + "/server/data/world_content.json");
    return engine::val::parse(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

void BM_LocalWorldTick(benchmark::State& state) {
    lw::WorldMap map;
    if (auto error = map.load(engine::Paths::data_root().string() + "/data/maps", "radezedore",
                              engine::Paths::data_root().string() + "/data/sprite_objects")) {
        state.SkipWithError(error->c_str());
        return;
    }
    const lw::Cell centre = map.nearest_walkable(map.centre(0), 128).value_or(lw::Cell{});
    lw::WorldSim sim(map, 11);
    sim.populate(content(), centre);
    std::mt19937 random(5);
    for (int i = 0; i < CLIENTS; ++i) {
        lw::WorldSim::PlayerInfo info;
        info.id = i + 1;
        info.name = "Walker " + std::to_string(i);
        info.outfit = {{"outfit_id", "citizen"}, {"body", "#3366cc"}};
        const lw::Cell wanted{centre.x + static_cast<int>(random() % 61) - 30, centre.y + static_cast<int>(random() % 61) - 30, 0};
        info.cell = map.nearest_walkable(wanted, 32).value_or(centre);
        sim.add_player(info);
    }
    const lwwire::ServerWire wire(lwwire::game_schema(), true);
    static const char* const DIRS[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    std::vector<std::int64_t> seq(CLIENTS + 1, 0);
    std::vector<double> ticks_ms;
    std::int64_t now_ms = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        now_ms += 1000 / TICK_HZ;
        const auto start = std::chrono::steady_clock::now();
        // A step every fourth tick on average: one per 400 ms, a walker's pace.
        for (int id = 1; id <= CLIENTS; ++id)
            if (random() % 4 == 0) sim.step(id, DIRS[random() % 8], ++seq[static_cast<std::size_t>(id)], now_ms);
        sim.tick(now_ms);
        for (int id = 1; id <= CLIENTS; ++id)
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
}
BENCHMARK(BM_LocalWorldTick)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

