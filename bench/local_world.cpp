// The local world's tick on the main map over loopback: each player is a real client that
// signed in, entered through the lobby and reads its socket (four threads read them all,
// decoding every frame with the client's codec). Spread: 200 players, half walking about
// the market and half fighting the monsters of the fields. Gathered: the players stand in
// crowds of 200 around the spawn square, every crowd in one view (one crowd; five of them,
// far apart, for 1,000 players), and walk among themselves, so each update carries the
// whole crowd. A tick counts from its start until every frame it sent has been read: steps
// checked, monsters moved and swinging, swings decided, every player's world update built
// and encoded (on the world's view threads), the tick's changes (cells, progress) written
// to the store in one transaction, and the frames written to the sockets and read, as the
// running server does ten times a second. The clients' decoding of their frames (each on its
// own machine in play) runs between ticks, off the figure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <thread>
#include <time.h>
#include <vector>

#include "bench/local_world_clients.h"
#include "bench/thread_clock.h"
#include "engine/io/Paths.h"
#include "server/local_world.h"

namespace {

constexpr int TICK_HZ = 10;
// Players a crowd gathers, and how far apart the crowds stand (beyond a view's width).
constexpr int CROWD = 200;
constexpr int CROWD_SPACING_X = 48;
constexpr int WARM_TICKS = 20;
const char* const PASSWORD = "bench password 1";

// The calling thread's own CPU time: on a shared machine the wall time of a tick is partly
// waiting to be scheduled, its CPU time is not.
using benchkit::thread_cpu_ms;

std::string port_of(const std::string& url) {
    const auto colon = url.rfind(':');
    const auto slash = url.find('/', colon);
    return url.substr(colon + 1, slash == std::string::npos ? std::string::npos : slash - colon - 1);
}

// Args: view threads, players, gathered (0: spread over town and fields, 1: in crowds).
void BM_LocalWorldTick(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(1));
    const bool gathered = state.range(2) == 1;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_local_world";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::atomic<std::int64_t> now_ms{1'000'000};
    lw::LocalWorld::Options o;
    o.data_root = engine::Paths::data_root();
    o.database = folder / "w.db";
    o.map = "quelmark-world";
    o.port_base = 0;
    o.tick_hz = 0;
    o.clock = [&now_ms] { return now_ms.load(); };
    o.hash_cost = {1, 8192};
    o.max_connections = 1024;
    o.max_connections_per_source = 1024;
    o.view_threads = static_cast<std::size_t>(state.range(0));  // 1: every update on the tick's own thread
    // Ticks follow each other as fast as they finish, so a player's steps come faster than a
    // wall-clock second allows: the per-connection rate would refuse some, more the faster the tick.
    o.max_messages_per_s = 1'000'000;
    o.login_rules.attempts_per_s = 1'000'000;
    o.login_rules.source_attempts_per_s = 1'000'000;
    o.before_listening = [clients](lw::LocalWorld& world) {
        for (int i = 0; i < clients; ++i) world.ensure_account("bench" + std::to_string(i), PASSWORD, "Walker" + std::to_string(i));
    };
    lw::LocalWorld world(o);
    if (auto error = world.start()) {
        state.SkipWithError(error->c_str());
        return;
    }
    // Spread: odd players stand beside a monster of the fields and attack it; even ones walk
    // in town. Gathered: each stands on a free cell of its crowd, all walking.
    const std::vector<lw::WorldSim::MonsterInfo> monsters = gathered ? std::vector<lw::WorldSim::MonsterInfo>{}
                                                                     : world.monsters();
    std::mt19937 random(5);
    std::vector<std::int64_t> prey(static_cast<std::size_t>(clients), 0);
    std::vector<lw::Cell> taken;
    const lw::Cell spawn{300, 258, 0};
    auto crowd_cell = [&](int i) -> std::optional<lw::Cell> {
        const int crowd = i / CROWD, crowds = (clients + CROWD - 1) / CROWD;
        const lw::Cell centre{spawn.x + (crowd - crowds / 2) * CROWD_SPACING_X, spawn.y, spawn.z};
        // Rings outward from the centre: the crowd fills the nearest free walkable cells.
        for (int r = 0; r <= 12; ++r)
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                    const lw::Cell c{centre.x + dx, centre.y + dy, centre.z};
                    if (!world.map().walkable(c) || std::find(taken.begin(), taken.end(), c) != taken.end()) continue;
                    taken.push_back(c);
                    return c;
                }
        return std::nullopt;
    };
    benchworld::LoopbackPlayers players(port_of(world.auth_url()), port_of(world.game_ws()));
    for (int i = 0; i < clients; ++i) {
        if (gathered) {
            if (const auto cell = crowd_cell(i)) {
                const auto row = world.database().characters_of(world.database().account_by_name("bench" + std::to_string(i))->id);
                world.database().save_position(row.at(0).id, cell->x, cell->y, cell->z);
            }
        } else if (i % 2 == 1 && !monsters.empty()) {
            const lw::WorldSim::MonsterInfo& m = monsters[random() % monsters.size()];
            if (const auto cell = world.map().nearest_walkable({m.cell.x + 1, m.cell.y, m.cell.z}, 4)) {
                const auto row = world.database().characters_of(world.database().account_by_name("bench" + std::to_string(i))->id);
                world.database().save_position(row.at(0).id, cell->x, cell->y, cell->z);
                prey[static_cast<std::size_t>(i)] = m.id;
            }
        }
        if (players.join("bench" + std::to_string(i), PASSWORD) == 0) {
            state.SkipWithError("a player could not enter");
            return;
        }
    }
    if (world.players_in_world() < static_cast<std::size_t>(clients)) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (std::size_t i = 0; i < players.size(); ++i)
        if (prey[i] != 0) players.send_now(i, "attack", {{"target_id", prey[i]}, {"target_type", "monster"}});
    players.start();
    static const char* const DIRS[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    std::int64_t seq = 0;
    std::vector<double> ticks_ms, call_ms, cpu_ms;
    std::uint64_t writes_before = 0;
    std::size_t bytes_before = 0, stalled = 0;
    for (int tick = -WARM_TICKS; tick < 0; ++tick) {
        now_ms += 1000 / TICK_HZ;
        world.tick_now();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (auto _ : state) {
        if (ticks_ms.empty()) {
            writes_before = world.store_writes();
            bytes_before = players.bytes();
        }
        now_ms += 1000 / TICK_HZ;
        // A step every fourth tick on average for the walkers: one per 400 ms, a walker's pace.
        for (std::size_t i = 0; i < players.size(); i += gathered ? 1 : 2)
            if (random() % 4 == 0) players.send(i, "move", {{"direction", DIRS[random() % 8]}, {"seq", ++seq}});
        // A fighter whose prey fell takes it up again when it stands at home beside it.
        for (std::size_t i = 1; i < players.size(); i += 2)
            if (prey[i] != 0 && random() % 50 == 0) players.send(i, "attack", {{"target_id", prey[i]}, {"target_type", "monster"}});
        const auto start = std::chrono::steady_clock::now();
        players.begin_tick(start);
        const double cpu_start = thread_cpu_ms();
        const std::size_t sent = world.tick_now();
        cpu_ms.push_back(thread_cpu_ms() - cpu_start);
        call_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // Read first, decoded after: a lone answer to a refused request is no frame of the
        // tick, so the wait goes on by as many frames as there were such answers.
        const auto deadline = start + std::chrono::seconds(2);
        std::size_t frames = 0, refusals = 0;
        auto last = start;
        while (frames < sent && std::chrono::steady_clock::now() < deadline) {
            while (players.arrived() < sent + refusals && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
            const benchworld::LoopbackPlayers::Settled settled = players.settle();
            frames += settled.frames;
            refusals += settled.refusals;
            if (settled.frames > 0) last = std::max(last, settled.last);
        }
        stalled += frames < sent;
        ticks_ms.push_back(std::chrono::duration<double, std::milli>(last - start).count());
    }
    const std::size_t bytes = players.bytes() - bytes_before;
    const std::uint64_t writes = world.store_writes() - writes_before;
    players.stop();
    world.stop();
    if (stalled > 0) state.SkipWithError("frames of a tick never arrived");
    std::sort(ticks_ms.begin(), ticks_ms.end());
    auto at = [&](double q) { return ticks_ms[static_cast<std::size_t>(q * static_cast<double>(ticks_ms.size() - 1))]; };
    state.counters["tick_p50_ms"] = at(0.50);
    state.counters["tick_p95_ms"] = at(0.95);
    // The server's own share: the tick's call, until every frame was handed to its socket
    // (the rest of a tick is the loopback and the readers taking 200 or 1,000 clients' frames).
    std::sort(call_ms.begin(), call_ms.end());
    state.counters["server_p95_ms"] = call_ms[static_cast<std::size_t>(0.95 * static_cast<double>(call_ms.size() - 1))];
    // The tick thread's own CPU time in the call (a share of the updates runs on the view threads).
    std::sort(cpu_ms.begin(), cpu_ms.end());
    state.counters["tick_cpu_p50_ms"] = cpu_ms[cpu_ms.size() / 2];
    state.counters["tick_cpu_p95_ms"] = cpu_ms[static_cast<std::size_t>(0.95 * static_cast<double>(cpu_ms.size() - 1))];
    const double seconds = static_cast<double>(ticks_ms.size()) / TICK_HZ;
    state.counters["bytes_per_client_s"] = static_cast<double>(bytes) / clients / seconds;
    state.counters["store_writes_per_tick"] = static_cast<double>(writes) / static_cast<double>(ticks_ms.size());
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LocalWorldTick)
    ->ArgNames({"view_threads", "players", "gathered"})
    ->Args({1, 200, 0})
    ->Args({4, 200, 0})
    ->Args({1, 200, 1})  // the whole tick on its own thread: tick_cpu is every update's cost
    ->Args({4, 200, 1})
    ->Args({4, 1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600)
    ->UseRealTime();

}  // namespace
