// The HUD's frame step in a 1280 x 720 view with every HUD window that exists
// open (status window with its icon row, minimap readouts with FPS shown, health,
// mana and experience bars, both level-up buttons), a list of active conditions
// counting down, and the whole frame drawn by the renderer. The step is what the
// HUD books as "hud" through the frame tally; the frame adds the layout and the
// draw. Six hotbar slots show running cooldowns; the chat's floating lines join
// with their window. Draw calls stay flat as the icons grow: they share the icon font's
// glyph atlas. Run a Release build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/frame_floor.h"
#include "bench/headless_renderer.h"
#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "src/map/game_map.h"
#include "src/stores/effects_db.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"

using engine::Value;

namespace {

double percentile(std::vector<double> samples, double share) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1));
    return samples[at];
}

// Args: active conditions (the packaged catalog's eight, then ids it lacks).
void BM_HudFrameStep(benchmark::State& state) {
    engine::Clock::set_manual(true);
    auto& texts = engine::TranslationServer::get();
    if (texts.get_loaded_locales().empty()) texts.load_folder(engine::Paths::data_root() / "translations");
    engine::Renderer& renderer = benchkit::headless_renderer();
    {
        engine::SceneTree tree;
        engine::Viewport::of_tree(&tree)->set_size({1280, 720});
        tree.add_autoload_new<game::Log>("Log");
        tree.add_autoload_new<game::Global>("Global");
        tree.add_autoload_new<game::EffectsDB>("EffectsDB");
        auto* hud = static_cast<game::HUD*>(tree.get_root()->add_child(std::make_unique<game::HUD>()));
        tree.step(0.0);
        hud->_on_player_stats_updated({{"level", 12}, {"experience", 23450}, {"max_exp", 40000}, {"job_level", 4},
                                       {"job_experience", 310}, {"max_job_exp", 500}, {"current_hp", 62},
                                       {"max_hp", 120}, {"current_mana", 35}, {"max_mana", 80}, {"agility", 15},
                                       {"stat_points", 3}, {"skill_points", 2}});
        hud->_on_pvp_zone_changed("safe");
        hud->_on_combat_status_changed(true, false);
        Value conditions = Value::array();
        for (std::int64_t i = 0; i < state.range(0); ++i) {
            const std::int64_t id = i < 8 ? i + 1 : 100 + i;
            conditions.push_back({{"effect_id", id}, {"remaining_ms", 600'000 + 1000 * i}, {"value", 3}});
        }
        hud->_apply_active_conditions(conditions);
        for (int i = 0; i < 6; ++i) {
            const std::string id = "bench_skill_" + std::to_string(i);
            hud->hotbar().assign_skill_to_slot(i, id, {{"name", id}});
            hud->hotbar().trigger_skill_cooldown(id, 600.0);
        }

        std::vector<double> steps, frames;
        game::GameMap::frame_cost_observer = [&steps](std::string_view kind, std::int64_t spent_us, bool) {
            if (kind == game::HUD::FRAME_COST_KIND) steps.push_back(static_cast<double>(spent_us));
        };
        for (int i = 0; i < 70; ++i) {  // a second of frames: the FPS readout is written
            engine::Clock::advance_usec(16'667);
            tree.step(1.0 / 60.0);
            renderer.draw_frame(tree);
        }
        steps.clear();
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            engine::Clock::advance_usec(16'667);
            tree.step(1.0 / 60.0);
            renderer.draw_frame(tree);
            frames.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
        game::GameMap::frame_cost_observer = nullptr;
        state.counters["step_p50_us"] = percentile(steps, 0.5);
        state.counters["step_p95_us"] = percentile(steps, 0.95);
        state.counters["frame_p95_us"] = percentile(frames, 0.95);
        state.counters["draw_calls"] = static_cast<double>(renderer.get_stats().draw_calls);
        state.counters["nodes"] = static_cast<double>(tree.get_node_count());
        state.SetLabel(renderer.get_info().renderer_name);
        std::vector<double> frame_ms;
        for (const double us : frames) frame_ms.push_back(us / 1000.0);
        benchkit::report_frames(state, renderer, frame_ms, {1280, 720});
    }
    engine::Clock::set_manual(false);
}

}  // namespace

BENCHMARK(BM_HudFrameStep)->Arg(10)->Arg(64)->Unit(benchmark::kMicrosecond);
