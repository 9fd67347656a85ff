// The depot window's re-render of one tab, as a depot change makes the window do (entries
// with search and sort, the pooled grid, every slot's picture and tooltip): a store of 100 or
// 1000 slots, all filled, shown whole or through a search that matches every fifth item.
// Counters: `buttons_created` and `buttons_freed` during the timed runs (a second render
// of the same tab makes and frees none), `entries` (slots shown) and `us` (one render,
// mean). Run a Release build.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>

#include "bench/ui_bench_tree.h"
#include "engine/core/SceneTree.h"
#include "src/stores/depot_state.h"
#include "src/stores/guild_state.h"
#include "src/ui/overlays/depot_panel.h"

using engine::Value;

namespace {

Value full_depot(int slots) {
    static constexpr std::array<const char*, 5> DEFS = {"health_potion", "iron_sword", "oak_shield", "torch", "leather_cap"};
    Value tab = Value::object();
    for (int slot = 0; slot < slots; ++slot)
        tab[std::to_string(slot)] = {{"iid", slot + 1}, {"def", DEFS[static_cast<std::size_t>(slot) % DEFS.size()]},
                                     {"count", 1 + slot % 4}, {"quality", "common"}};
    return {{"slots", slots}, {"cols", 10}, {"overflow", 0}, {"tabs", {{"0", tab}, {"1", Value::object()}}}};
}

void BM_DepotRender(benchmark::State& state) {
    {
        benchsupport::UiBenchTree bench;
        engine::SceneTree& tree = *bench.tree;
        bench.add_item_stores();
        auto* depot = tree.add_autoload_new<game::DepotState>("DepotState");
        tree.add_autoload_new<game::GuildState>("GuildState");
        auto* panel = static_cast<game::DepotPanel*>(tree.get_root()->add_child(std::make_unique<game::DepotPanel>()));
        tree.step(0.0);
        depot->apply_snapshot(full_depot(static_cast<int>(state.range(0))));
        if (state.range(1) != 0) panel->set_search("potion");
        panel->render();  // the first render of the tab fills the pool
        const std::int64_t made_before = panel->buttons_created();
        const std::int64_t freed_before = panel->buttons_freed();
        double total_us = 0.0;
        std::int64_t runs = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            panel->render();
            total_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            ++runs;
        }
        state.counters["buttons_created"] = static_cast<double>(panel->buttons_created() - made_before);
        state.counters["buttons_freed"] = static_cast<double>(panel->buttons_freed() - freed_before);
        state.counters["entries"] = static_cast<double>(panel->button_count());
        state.counters["us"] = runs ? total_us / static_cast<double>(runs) : 0.0;
    }
}

}  // namespace

// Arguments: slots in the store, then 1 with the search.
BENCHMARK(BM_DepotRender)->Args({100, 0})->Args({100, 1})->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMicrosecond);
