// The equipment window's backpack re-render: 80 filled entries (four tabs of 20) shown
// in each of the five sort modes, as an inventory change makes the window do (button
// count, entries, sort, binding and render of every slot, slot counter). Counters:
// `buttons_created` (buttons made during the timed runs: a re-render of the same
// capacities makes none), `entries` (entries shown) and `us` (one re-render, mean).
// Run a Release build.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>

#include "bench/ui_bench_tree.h"
#include "engine/core/SceneTree.h"
#include "src/ui/hud/equipment_panel.h"

using engine::Value;

namespace {

Value full_backpack() {
    static constexpr std::array<const char*, 8> DEFS = {"health_potion", "iron_sword", "oak_shield", "ruby_shard",
                                                        "hunting_arrows", "leather_cap", "torch", "fishing_rod"};
    Value tabs = Value::object();
    std::int64_t iid = 1;
    for (int tab = 0; tab < 4; ++tab) {
        Value slots = Value::object();
        for (int slot = 0; slot < 20; ++slot, ++iid)
            slots[std::to_string(slot)] = {{"iid", iid}, {"def", DEFS[static_cast<std::size_t>(iid) % DEFS.size()]},
                                           {"count", 1 + iid % 3}, {"quality", "common"}};
        tabs[std::to_string(tab)] = slots;
    }
    return {{"inv", tabs}, {"equipment", Value::object()}, {"capacities", Value::array({20, 20, 20, 20})}};
}

void BM_BackpackRender(benchmark::State& state) {
    {
        benchsupport::UiBenchTree bench;
        engine::SceneTree& tree = *bench.tree;
        auto* store = bench.add_item_stores();
        auto* panel = static_cast<game::EquipmentPanel*>(tree.get_root()->add_child(std::make_unique<game::EquipmentPanel>()));
        tree.step(0.0);
        store->apply_inventory_snapshot(full_backpack());
        const auto mode = static_cast<game::InventorySortMode>(state.range(0));
        if (mode != game::InventorySortMode::SLOT) panel->select_sort_mode(mode);
        const std::int64_t made_before = panel->buttons_created();
        double total_us = 0.0;
        std::int64_t runs = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            panel->render_backpack();
            total_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            ++runs;
        }
        state.counters["buttons_created"] = static_cast<double>(panel->buttons_created() - made_before);
        state.counters["entries"] = static_cast<double>(panel->backpack_entries().size());
        state.counters["us"] = runs ? total_us / static_cast<double>(runs) : 0.0;
    }
}

}  // namespace

// Modes: 0 slot order, 1 consumables, 2 weapons, 3 gear, 4 other first.
BENCHMARK(BM_BackpackRender)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
