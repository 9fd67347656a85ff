// The NPC shop page's grids rebuilt whole, as a trade answer makes the window do: 60
// offers in the goods grid and 40 carried stacks in the backpack grid (with its empty
// places to the capacity). Counters: `slots` (cells made per rebuild of both grids) and
// `allocs` (heap allocations per rebuild). Run a Release build.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/allocation_counter.h"
#include "bench/ui_bench_tree.h"
#include "engine/core/SceneTree.h"
#include "src/ui/overlays/npc_dialog.h"

namespace {

using engine::Value;

constexpr const char* DEFS[] = {"health_potion", "iron_sword", "oak_shield", "ruby_shard",
                                "hunting_arrows", "leather_cap", "torch", "mana_potion"};

Value backpack_of_forty() {
    Value tabs = Value::object();
    std::int64_t iid = 1;
    for (int tab = 0; tab < 2; ++tab) {
        Value slots = Value::object();
        for (int slot = 0; slot < 20; ++slot, ++iid)
            slots[std::to_string(slot)] = {{"iid", iid}, {"def", DEFS[iid % 8]}, {"count", 1 + iid % 4}};
        tabs[std::to_string(tab)] = slots;
    }
    return {{"inv", tabs}, {"equipment", Value::object()}, {"capacities", Value::array({20, 20, 20, 20})}};
}

void BM_NpcShopRebuildGrids(benchmark::State& state) {
    {
        benchsupport::UiBenchTree bench;
        engine::SceneTree& tree = *bench.tree;
        auto* store = bench.add_item_stores();
        auto* dialog = static_cast<game::NPCDialog*>(tree.get_root()->add_child(std::make_unique<game::NPCDialog>()));
        tree.step(0.0);
        store->apply_inventory_snapshot(backpack_of_forty());
        for (int i = 0; i < 60; ++i) {
            dialog->sells.push_back({DEFS[i % 8], 10 + i, i % 3, Value::array()});
            if (i < 8) dialog->buys.push_back({DEFS[i], 5 + i, 0, Value::array()});
        }
        std::int64_t allocations = 0, runs = 0;
        std::size_t cells = 0;
        for (auto _ : state) {
            const std::int64_t before = bench_alloc::allocations.load(std::memory_order_relaxed);
            bench_alloc::counting = true;
            dialog->_populate_buy_grid();
            dialog->_populate_sell_grid();
            bench_alloc::counting = false;
            allocations += bench_alloc::allocations.load(std::memory_order_relaxed) - before;
            ++runs;
            state.PauseTiming();
            tree.step(0.0);  // the old slots go at the end of the frame, as in play
            cells = static_cast<std::size_t>(dialog->buy_grid.get()->get_child_count() +
                                             dialog->sell_grid.get()->get_child_count());
            state.ResumeTiming();
        }
        state.counters["slots"] = static_cast<double>(cells);
        state.counters["allocs"] = runs ? static_cast<double>(allocations) / static_cast<double>(runs) : 0.0;
    }
}

}  // namespace

BENCHMARK(BM_NpcShopRebuildGrids)->Unit(benchmark::kMillisecond);
