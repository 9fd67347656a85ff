// The skill board's full rebuild as the profession tree runs it after every statistics
// update: 54 skill cells of five parts each (name, frame, icon, rank, "+"), every cell
// built anew. Counters: the controls one rebuild creates (`controls_created`) and the
// time of one rebuild (`us`; goal under 2000). And the layout's placement of 55 skills
// (the last one overflows), per id (`ns_per_id`). Run a Release build.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/SceneTree.h"
#include "engine/ui/Control.h"
#include "src/ui/components/skill_grid.h"
#include "src/ui/components/skill_tree_layout.h"

namespace {

int count_nodes(const engine::Node* node) {
    int n = 1;
    for (int i = 0; i < node->get_child_count(); ++i) n += count_nodes(node->get_child(i));
    return n;
}

void BM_SkillBoardConfigure(benchmark::State& state) {
    engine::SceneTree tree;
    auto* grid = tree.get_root()->add_new<game::SkillGrid>("Board");
    std::vector<game::SkillGridEntry> entries;
    std::map<std::string, game::SkillCellState> states;
    std::map<std::string, int> slots;
    for (int i = 0; i < 54; ++i) {
        const std::string id = i == 8 ? "dash" : "skill_" + std::to_string(i);
        entries.push_back({id, "", "", i == 8});
        game::SkillCellState look;
        look.name = "Skill " + std::to_string(i);
        look.rank = i % 3;
        look.max_rank = 5;
        look.available = i % 2 == 0;
        look.can_upgrade = i % 4 == 0;
        look.tooltip = look.name + "\nRank " + std::to_string(look.rank);
        states[id] = look;
        slots[id] = i;
    }
    grid->configure(entries, states, slots);
    tree.step(0.0);
    double spent_us = 0.0;
    std::int64_t rebuilds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        grid->configure(entries, states, slots);
        spent_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        ++rebuilds;
        state.PauseTiming();
        tree.step(0.0);  // the old cells' memory goes at the frame's end, as in the game
        state.ResumeTiming();
    }
    state.counters["controls_created"] = static_cast<double>(count_nodes(grid) - 1);
    state.counters["us"] = rebuilds ? spent_us / static_cast<double>(rebuilds) : 0.0;
}
BENCHMARK(BM_SkillBoardConfigure)->Unit(benchmark::kMicrosecond);

void BM_SkillTreeLayoutResolve(benchmark::State& state) {
    auto layout = game::SkillTreeLayout::load_default();
    std::vector<std::string> ids = {"playdead", "basic_skill", "first_aid", "dash", "slash", "cleave"};
    while (ids.size() < 55) ids.push_back("extra_" + std::to_string(ids.size()));
    double spent_ns = 0.0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto placed = layout.resolve_slots("knight", ids);
        benchmark::DoNotOptimize(placed);
        spent_ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    state.counters["ns_per_id"] = runs ? spent_ns / static_cast<double>(runs * 55) : 0.0;
}
BENCHMARK(BM_SkillTreeLayoutResolve);

}  // namespace
