// The event markers drawn again for a full plan: 20 waves of 100 placements each, one wave
// in focus and the rest dimmed, rebuilt from scratch as every change of the plan does.
// Reported: the markers shown, how many carry their monster's picture, and the
// microseconds one rebuild takes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "src/core/global.h"
#include "src/stores/monster_appearance_db.h"
#include "src/systems/gm_event_plan.h"
#include "src/ui/overlays/gm_event_ghosts.h"

namespace {

void BM_EventMarkersRebuild(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_gm_events";
    engine::Paths::set_user_data_dir(folder);
    {
        engine::SceneTree tree;
        auto* global = tree.add_autoload_new<game::Global>("Global");
        global->is_gm = true;
        global->selected_player_data = {{"map_id", 1}};
        // Packaged looks, so every marker carries its monster's picture as in play.
        auto* looks = tree.add_autoload_new<game::MonsterAppearanceDB>("MonsterAppearanceDB");
        engine::Value catalog = engine::Value::array();
        for (const char* type : {"wolf", "slime"}) catalog.push_back({{"id", type}, {"colors", {{"body", "#a04040"}}}});
        looks->set_catalog(catalog);
        auto* ghosts = tree.get_root()->add_new<game::GMEventGhosts>();
        tree.step(0.0);
        auto plan = std::make_shared<game::GMEventPlan>();
        for (int w = 0; w < game::GMEventPlan::MAX_WAVES; ++w) {
            plan->add_wave();
            for (int i = 0; i < game::GMEventPlan::MAX_WAVE_MONSTERS; ++i)
                plan->place(w, i % 2 ? "wolf" : "slime", {i % 10 + w * 10, i / 10, 0}, 1);
        }
        ghosts->set_plan(plan);
        ghosts->set_focus_wave(3);
        double us = 0.0;
        int n = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            ghosts->rebuild();
            us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            ++n;
        }
        int pictures = 0;
        for (int i = 0; i < ghosts->marker_count(); ++i) pictures += ghosts->marker(i)->ghost() != nullptr;
        state.counters["markers"] = ghosts->marker_count();
        state.counters["pictures"] = pictures;
        state.counters["us"] = n > 0 ? us / n : 0.0;
    }
    engine::Paths::set_user_data_dir({});
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_EventMarkersRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
