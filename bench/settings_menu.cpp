// Opening the settings window: show_menu() reads every control back from the
// store and rebuilds the key-binding page with all 44 rows (a game master's
// page), in a 1280 x 720 view with the packaged texts, fonts and the HUD's
// settings. Counters: us (per opening), rows (key rows built per opening) and
// nodes_created (nodes made per opening). Run a Release build.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/ui_bench_tree.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "src/ui/overlays/settings_hotkeys_page.h"
#include "src/ui/overlays/settings_menu.h"

namespace {

void BM_SettingsOpen(benchmark::State& state) {
    {
        benchsupport::UiBenchTree bench;
        engine::SceneTree& tree = *bench.tree;
        game::Global* global = bench.global;
        engine::TranslationServer::get().set_locale("en");
        global->hotkeys_editable = true;
        global->is_gm = true;
        auto* menu = static_cast<game::SettingsMenu*>(tree.get_root()->add_child(std::make_unique<game::SettingsMenu>()));
        tree.step(0.0);
        std::int64_t created = 0;
        tree.node_added.connect([&created](engine::Node*) { ++created; });
        double total_us = 0.0;
        std::int64_t opens = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            menu->show_menu();
            total_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            ++opens;
            state.PauseTiming();
            tree.step(0.0);  // the deferred clamp and the layout, outside the measure
            state.ResumeTiming();
        }
        const double n = opens > 0 ? static_cast<double>(opens) : 1.0;
        state.counters["us"] = total_us / n;
        state.counters["rows"] = menu->hotkeys_page()->row_count();
        state.counters["nodes_created"] = static_cast<double>(created) / n;
    }
}
BENCHMARK(BM_SettingsOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
