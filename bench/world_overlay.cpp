// The world overlay over a crowd, drawn on a headless GL context: 200 characters in
// view, each with its name plate, a guild tag, HP and mana bars, casts running on 50
// of them and 100 floating combat texts a second, in the real game scene (registry,
// overlay, camera, renderer). A quarter of the crowd strolls about the market as the
// crowd of bots does, a cell at a time at the game's pace, told by world updates as
// the server tells them. One iteration is one frame: the scene's step (the overlay's
// per-frame pass and the texts' motion among it) and drawing the frame. With `window`
// set the renderer runs as the window client's does (a view whose picture holds is
// kept, a changed one drawn again only where it changed); the off-screen views drawn
// whole, in part and kept are counted per frame.
// Reports the frame's CPU time percentiles, the draw calls of the whole frame and who
// makes them (the overlay, the HUD and the shadow passes each as the frame with it less
// the frame without; the world is the rest), the overlay's quads, and the pool's live
// texts and labels made; and from frames finished one by one, the frame's own work apart
// from the software rasteriser's. `cpu_p50_ms`/`cpu_p95_ms` are the main thread's own CPU time in
// the frame's step and draw, and `wait_p50_ms`/`wait_p95_ms` the draw's time beyond its CPU: what
// the main thread spent waiting for the rasteriser's threads. And a burst of 1,000 texts in one frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "bench/frame_floor.h"
#include "bench/game_scene_bench.h"
#include "bench/headless_renderer.h"
#include "bench/thread_clock.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Value.h"
#include "engine/render/Viewport.h"
#include "src/entities/remote_player.h"
#include "src/map/game_map.h"
#include "src/game/game_root.h"
#include "src/systems/world_ui.h"
#include "src/services/game_session_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/collision_service.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/effects/world_lighting.h"
#include "src/systems/entity_manager.h"
#include "src/map/tile_stack.h"
#include "src/ui/game_interface_scenes.h"
#include "src/world/sprite_object_db.h"

namespace {

using engine::Value;

constexpr int CROWD = 200;
constexpr int CASTING = 50;
constexpr double TEXTS_PER_SECOND = 100.0;
constexpr double FRAME_S = 1.0 / 60.0;
// The crowd stands on a block of 20 by 12 cells with every sixth cell free; every fourth
// character strolls within STROLL cells of where it started, a step of STEP_S, pausing one to
// three steps' time between strolls, as the local world's wanderers do (they stroll farther,
// six cells; three keeps the crowd in view).
constexpr int COLUMNS = 20;
constexpr int TOP_ROW = 4;
constexpr int WALKER_EVERY = 4;
constexpr int STROLL = 3;
constexpr int STEP_MS = 400;
constexpr double STEP_S = STEP_MS / 1000.0;

engine::Vector2i start_cell(int i) {
    const int slot = i + i / 5;  // every sixth cell of the block stays free
    return {slot % COLUMNS, TOP_ROW + slot / COLUMNS};
}

// A small deterministic draw from an id and a counter, so every run walks the same.
std::uint64_t draw(std::int64_t id, std::uint64_t n) {
    std::uint64_t x = static_cast<std::uint64_t>(id) * 0x9E3779B97F4A7C15ull + n * 0xBF58476D1CE4E5B9ull;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 29);
}

int sign(int v) { return (v > 0) - (v < 0); }

const char* const GUILDS[] = {"KNT", "OAK", "ASH", "RVN", "ELM"};

struct Scene : benchsupport::GameSceneBench {
    Scene()
        : GameSceneBench({{"id", 7}, {"name", "Ann"}, {"pos_x", 10}, {"pos_y", 10}, {"pos_z", 0}, {"max_mana", 50},
                          {"current_mana", 40}},
                         {.with_global = true, .view = {1152, 648}}) {
        ui = dynamic_cast<game::WorldUI*>(root->get_node("WorldUI"));
        // Twenty by twelve around the own character, five cells in six taken.
        Value players = Value::array();
        taken.insert(pack({10, 10}));  // the own character's cell
        for (int i = 0; i < CROWD; ++i) {
            const engine::Vector2i at = start_cell(i);
            players.push_back({{"id", 1000 + i}, {"name", "Player " + std::to_string(i)},
                               {"position", {{"x", at.x}, {"y", at.y}, {"z", 0}}}, {"hp", 70 + i % 30},
                               {"max_hp", 100}, {"guild_tag", GUILDS[i % 5]}, {"party_name", i % 4 ? "" : "Wolves"}});
            taken.insert(pack(at));
            if (i % WALKER_EVERY == 1) walkers.push_back({.id = 1000 + i, .home = at, .at = at, .to = std::nullopt});
        }
        ws->_dispatch_world_update({{"players", players}});
        for (auto& [id, ref] : registry->other_players) {
            game::RemotePlayer* player = ref.get();
            ui->update_entity_mana(player, static_cast<double>(id % 50), 50);
            crowd.push_back(player);
        }
        std::sort(crowd.begin(), crowd.end(), [](auto* a, auto* b) { return a->get_name() < b->get_name(); });
        tree.step(FRAME_S);
    }

    struct Walker {
        std::int64_t id;
        engine::Vector2i home, at;
        std::optional<engine::Vector2i> to;
        double next_step_s = 0.0;
        std::uint64_t draws = 0;
    };

    static std::int64_t pack(engine::Vector2i cell) {
        return static_cast<std::int64_t>(cell.x) << 32 | static_cast<std::uint32_t>(cell.y);
    }

    // The server's side of the strollers for one frame: the steps taken now, sent as the world
    // update the client gets for them.
    void stroll() {
        now_s += FRAME_S;
        Value moved = Value::array();
        for (Walker& w : walkers) {
            if (!w.to || std::max(std::abs(w.at.x - w.to->x), std::abs(w.at.y - w.to->y)) <= 1) {
                if (w.to) {
                    w.next_step_s = now_s + static_cast<double>(draw(w.id, w.draws++) % 3 + 1) * STEP_S;
                    w.to.reset();
                    continue;
                }
                const int span = 2 * STROLL + 1;
                const int dx = static_cast<int>(draw(w.id, w.draws++) % span) - STROLL;
                const int dy = static_cast<int>(draw(w.id, w.draws++) % span) - STROLL;
                w.to = w.home + engine::Vector2i{dx, dy};
            }
            if (now_s < w.next_step_s) continue;
            const int dx = sign(w.to->x - w.at.x), dy = sign(w.to->y - w.at.y);
            bool stepped = false;
            // Straight at it, else along either axis around what stands in the way.
            for (const auto& [sx, sy] : std::array<std::pair<int, int>, 3>{{{dx, dy}, {dx, 0}, {0, dy}}}) {
                const engine::Vector2i next = w.at + engine::Vector2i{sx, sy};
                if ((sx == 0 && sy == 0) || next == *w.to || taken.contains(pack(next))) continue;
                taken.erase(pack(w.at));
                taken.insert(pack(next));
                w.at = next;
                moved.push_back({{"id", w.id}, {"position", {{"x", next.x}, {"y", next.y}, {"z", 0}}},
                                 {"move_duration_ms", STEP_MS}});
                w.next_step_s = now_s + STEP_S;
                ++steps;
                stepped = true;
                break;
            }
            // Blocked: another cell next time rather than pushing on.
            if (!stepped) w.to.reset();
        }
        if (!moved.empty()) ws->_dispatch_world_update({{"players", moved}});
    }

    // One frame of the crowd: the strollers' steps, casts kept running on 50, texts at 100 a second.
    void feed() {
        stroll();
        for (int i = 0; i < CASTING; ++i)
            if (ui->active_progress_bar_owner(crowd[static_cast<std::size_t>(i)]).empty())
                ui->show_progress_bar(crowd[static_cast<std::size_t>(i)], 1.5 + 0.01 * i, -1,
                                      "skill:" + std::to_string(i) + ":" + std::to_string(++casts));
        text_budget += TEXTS_PER_SECOND * FRAME_S;
        for (; text_budget >= 1.0; text_budget -= 1.0) {
            game::Entity* target = crowd[static_cast<std::size_t>(texts++ % CROWD)];
            ui->show_floating_text(target, std::to_string(10 + texts % 90), texts % 3 ? engine::Color{1, 0, 0, 1}
                                                                                  : engine::Color{0, 1, 0, 1});
        }
    }

    game::WorldUI* ui = nullptr;
    std::vector<game::Entity*> crowd;
    std::vector<Walker> walkers;
    std::set<std::int64_t> taken;
    double now_s = 0.0;
    double text_budget = 0.0;
    long long texts = 0, casts = 0, steps = 0;
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

void BM_CrowdOverlay(benchmark::State& state) {
    engine::Renderer& renderer = benchkit::headless_renderer();
    Scene scene;
    if (scene.crowd.size() != CROWD) {
        state.SkipWithError("the crowd was not spawned");
        return;
    }
    renderer.set_skip_repeated_frames(state.range(0) != 0);
    for (int i = 0; i < 120; ++i) {  // two seconds: the pool and the glyph atlas are warm
        scene.feed();
        scene.tree.step(FRAME_S);
        renderer.draw_frame(scene.tree);
    }
    std::vector<double> frame_ms, pass_ms, wall_ms, cpu_ms, wait_ms;
    std::size_t most_live = 0;
    std::uint64_t whole = 0, part = 0, kept = 0;
    const long long steps_before = scene.steps;
    for (auto _ : state) {
        scene.feed();
        const double cpu_started = benchkit::thread_cpu_ms();
        const auto started = std::chrono::steady_clock::now();
        scene.tree.step(FRAME_S);
        const auto stepped = std::chrono::steady_clock::now();
        const double cpu_stepped = benchkit::thread_cpu_ms();
        renderer.draw_frame(scene.tree);
        const auto drawn = std::chrono::steady_clock::now();
        const double cpu_drawn = benchkit::thread_cpu_ms();
        cpu_ms.push_back(cpu_drawn - cpu_started);
        wait_ms.push_back(std::chrono::duration<double, std::milli>(drawn - stepped).count() - (cpu_drawn - cpu_stepped));
        // The scene's step (the overlay's pass, the texts' motion, the characters) and the
        // renderer's own CPU for building and submitting the frame; the software
        // rasteriser's pixel work is the wall time beyond that.
        const double step = std::chrono::duration<double, std::milli>(stepped - started).count();
        frame_ms.push_back(step + renderer.get_stats().cpu_usec / 1000.0);
        pass_ms.push_back(static_cast<double>(scene.ui->last_pass_usec()) / 1000.0);
        wall_ms.push_back(std::chrono::duration<double, std::milli>(drawn - started).count());
        most_live = std::max(most_live, scene.ui->live_floating_texts());
        // The root is one of the views; each off-screen one is kept, drawn in part or drawn whole.
        const engine::RenderStats& stats = renderer.get_stats();
        kept += stats.repeated_views;
        part += stats.partly_redrawn_views;
        whole += stats.views - 1 - stats.repeated_views - stats.partly_redrawn_views;
    }
    const double frames = static_cast<double>(frame_ms.size());
    state.counters["views_whole"] = static_cast<double>(whole) / frames;
    state.counters["views_part"] = static_cast<double>(part) / frames;
    state.counters["views_kept"] = static_cast<double>(kept) / frames;
    state.counters["steps_per_s"] = static_cast<double>(scene.steps - steps_before) / (frames * FRAME_S);
    const engine::RenderStats drawn = renderer.get_stats();
    // The same frames again with the rasteriser finished after each: software GL rasterises a
    // frame whenever its queue fills, so the figures above carry the pixels of queued frames in
    // whichever frame waits for them. Here the frame until the draw returns (the step, the draw
    // built and submitted, and the waits for off-screen pictures a later pass reads) is timed
    // apart from the rasteriser finishing the rest, and the frame with both.
    std::vector<double> own_ms, raster_ms, with_raster_ms;
    renderer.finish();
    for (int i = 0; i < 120; ++i) {
        scene.feed();
        const auto started = std::chrono::steady_clock::now();
        scene.tree.step(FRAME_S);
        renderer.draw_frame(scene.tree);
        const auto submitted = std::chrono::steady_clock::now();
        renderer.finish();
        const auto rasterised = std::chrono::steady_clock::now();
        own_ms.push_back(std::chrono::duration<double, std::milli>(submitted - started).count());
        raster_ms.push_back(std::chrono::duration<double, std::milli>(rasterised - submitted).count());
        with_raster_ms.push_back(std::chrono::duration<double, std::milli>(rasterised - started).count());
    }
    // The same frames with one part hidden at a time: what is left is the world, the HUD and
    // the shadow passes, so the frame's draws are told apart by who makes them.
    std::vector<double> bare_ms;
    auto without = [&](const std::function<void(bool)>& show, std::vector<double>* ms) {
        show(false);
        for (int i = 0; i < 120; ++i) {
            scene.feed();
            const auto started = std::chrono::steady_clock::now();
            scene.tree.step(FRAME_S);
            const double step =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            renderer.draw_frame(scene.tree);
            if (ms) ms->push_back(step + renderer.get_stats().cpu_usec / 1000.0);
        }
        show(true);
        return renderer.get_stats();
    };
    const engine::RenderStats bare = without([&](bool on) { scene.ui->set_visible(on); }, &bare_ms);
    auto* hud = dynamic_cast<engine::CanvasItem*>(scene.root->find_child("HUD", true));
    const engine::RenderStats no_hud = without([hud](bool on) { if (hud) hud->set_visible(on); }, nullptr);
    auto* lighting = dynamic_cast<game::WorldLighting*>(scene.root->find_child(game::WorldLighting::NODE_NAME, true));
    std::vector<double> unlit_ms;
    const engine::RenderStats unlit =
        without([lighting](bool on) { if (lighting) lighting->set_enabled(on); }, &unlit_ms);
    const std::uint64_t shadow_draws = lighting ? drawn.draw_calls - unlit.draw_calls : 0;
    const auto overlay_draws = static_cast<double>(drawn.draw_calls) - static_cast<double>(bare.draw_calls);
    const auto hud_draws = static_cast<double>(drawn.draw_calls) - static_cast<double>(no_hud.draw_calls);
    state.counters["overlay_quads"] = (static_cast<double>(drawn.primitives) - static_cast<double>(bare.primitives)) / 2;
    state.counters["hud_draw_calls"] = hud_draws;
    state.counters["shadow_draw_calls"] = static_cast<double>(shadow_draws);
    state.counters["world_draw_calls"] =
        static_cast<double>(drawn.draw_calls) - overlay_draws - hud_draws - static_cast<double>(shadow_draws);
    state.counters["p50_ms"] = percentile(frame_ms, 0.50);
    state.counters["p95_ms"] = percentile(frame_ms, 0.95);
    state.counters["own_p95_ms"] = percentile(own_ms, 0.95);
    state.counters["cpu_p50_ms"] = percentile(cpu_ms, 0.50);
    state.counters["cpu_p95_ms"] = percentile(cpu_ms, 0.95);
    state.counters["wait_p50_ms"] = percentile(wait_ms, 0.50);
    state.counters["wait_p95_ms"] = percentile(wait_ms, 0.95);
    state.counters["raster_p95_ms"] = percentile(raster_ms, 0.95);
    state.counters["with_raster_p95_ms"] = percentile(with_raster_ms, 0.95);
    state.counters["no_overlay_p95_ms"] = percentile(bare_ms, 0.95);
    state.counters["unlit_p95_ms"] = percentile(unlit_ms, 0.95);
    state.counters["overlay_draw_calls"] = overlay_draws;
    state.counters["pass_p50_ms"] = percentile(pass_ms, 0.50);
    state.counters["pass_p95_ms"] = percentile(pass_ms, 0.95);
    state.counters["wall_p50_ms"] = percentile(wall_ms, 0.50);
    state.counters["draw_calls"] = static_cast<double>(drawn.draw_calls);
    state.counters["live_texts"] = static_cast<double>(most_live);
    state.counters["labels_created"] = static_cast<double>(scene.ui->floating_labels_created());
    state.counters["displays"] = static_cast<double>(scene.ui->record_count());
    state.counters["texture_switches"] = static_cast<double>(drawn.texture_switches);
    // The floor is the plain drawing of its quads, compared or not alike.
    renderer.set_skip_repeated_frames(false);
    benchkit::report_floor(state, renderer, scene.tree, {1152, 648}, percentile(frame_ms, 0.95));
}
BENCHMARK(BM_CrowdOverlay)->ArgName("window")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_FloatingTextBurst(benchmark::State& state) {
    engine::Renderer& renderer = benchkit::headless_renderer();
    Scene scene;
    const int burst = static_cast<int>(state.range(0));
    std::vector<double> frame_ms;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < burst; ++i)
            scene.ui->show_floating_text(scene.crowd[static_cast<std::size_t>(i % CROWD)], std::to_string(i),
                                         {1, 0.843f, 0, 1});
        scene.tree.step(FRAME_S);
        renderer.draw_frame(scene.tree);
        frame_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        state.PauseTiming();
        for (int i = 0; i < 50; ++i) scene.tree.step(FRAME_S);  // every text finishes
        state.ResumeTiming();
    }
    state.counters["p50_ms"] = percentile(frame_ms, 0.50);
    state.counters["live_texts_after"] = static_cast<double>(scene.ui->live_floating_texts());
    state.counters["labels_created"] = static_cast<double>(scene.ui->floating_labels_created());
}
BENCHMARK(BM_FloatingTextBurst)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
