// The staff window's item catalogue: one keystroke in the item search rebuilds the list
// over the whole catalogue (filter by id and display name, rows "name (id)"). Reported:
// the rows listed and the microseconds one rebuild takes.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/core/Value.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/LineEdit.h"
#include "src/ui/hud/gm_items_tab.h"

namespace {

using engine::Value;

void BM_GmCatalogFilter(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Value ids = Value::array();
    for (int i = 0; i < count; ++i) ids.push_back("item_" + std::to_string(i) + (i % 3 == 0 ? "_sword" : "_stone"));
    game::GmItemsTab tab([](const std::string&, const Value&) { return true; });
    tab.set_catalogue(ids);
    double us = 0.0, rows = 0.0;
    int n = 0;
    for (auto _ : state) {
        // The keystroke: "sw" becomes "swo", or back.
        const std::string text = n % 2 == 0 ? "swo" : "sw";
        const auto start = std::chrono::steady_clock::now();
        tab.item_search()->set_text(text);
        tab.item_search()->text_changed.emit(text);
        us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        rows += tab.item_list()->get_item_count();
        ++n;
    }
    state.counters["rows"] = n > 0 ? rows / n : 0.0;
    state.counters["us"] = n > 0 ? us / n : 0.0;
}
BENCHMARK(BM_GmCatalogFilter)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
