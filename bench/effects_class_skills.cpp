// The class skill pictures: laying out a rain of arrows, and a frame of a full
// budget of them.
//
// BM_RainArrowLayout/r: rain_arrow_layout at radius r (1, 2 and 16, the largest the
// layout takes: a bigger radius costs the same). Counter: records.
//
// BM_ClassSkillDraw_FullBudget: one frame of 24 live class pictures (the budget's
// cap): the 13 targeted patterns, the 7 area patterns at radius 1 and four of them at
// radius 2, held at 0.45 of their lives:
// each redraws from its clock. Counters: primitives_per_frame (recorded commands)
// and draw_calls (pictures that drew).
//
// BM_AreaReport_AllRequests: one area report ("frost_nova", radius 1) through every
// area request in the router's order (cleric, mage, knight, archer; no flash for a
// skill with its own picture), on a host in a running scene; the picture is cleared
// between reports outside the timing. Counter: nodes_created (at most 1).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/SceneTree.h"
#include "src/effects/archer_skill_vfx.h"
#include "src/effects/transient_vfx_host.h"
#include "src/effects/knight_skill_vfx.h"
#include "src/effects/mage_spell_vfx.h"

namespace {

void BM_RainArrowLayout(benchmark::State& state) {
    const int radius = static_cast<int>(state.range(0));
    std::size_t records = 0;
    for (auto _ : state) {
        auto layout = game::ArcherSkillVFX::rain_arrow_layout(radius);
        records = layout.size();
        benchmark::DoNotOptimize(layout.data());
    }
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_RainArrowLayout)->Arg(1)->Arg(2)->Arg(16);

std::vector<std::unique_ptr<game::ClassSkillVFX>> full_budget() {
    std::vector<std::unique_ptr<game::ClassSkillVFX>> live;
    const engine::Vector2 from{100, 100}, to{196, 132};
    const char* archer_targets[] = {"power_shot", "mending_arrow", "double_strafe", "piercing_volley", "mark_target",
                                    "rescue_bolt"};
    const char* archer_areas[] = {"rain_of_arrows", "wind_ward", "piercing_volley"};
    const char* mage_targets[] = {"arcane_bolt", "rune_of_ruin", "arcane_word"};
    const char* knight_targets[] = {"shield_bash", "guard_ally", "heavy_strike", "challenge"};
    const char* knight_areas[] = {"cleave", "shield_wall", "rallying_banner"};
    for (const char* skill : archer_targets) {
        auto fx = std::make_unique<game::ArcherSkillVFX>();
        fx->configure_target(1, 2, skill, from, to, 0);
        live.push_back(std::move(fx));
    }
    for (const char* skill : mage_targets) {
        auto fx = std::make_unique<game::MageSpellVFX>();
        fx->configure_target(1, 2, skill, from, to, 0);
        live.push_back(std::move(fx));
    }
    for (const char* skill : knight_targets) {
        auto fx = std::make_unique<game::KnightSkillVFX>();
        fx->configure_target(1, 2, skill, from, to, 0);
        live.push_back(std::move(fx));
    }
    // Every area pattern at radius 1, then four of them again at radius 2: 24 in all.
    const auto area = [&live](auto fx, const char* skill, int radius) {
        fx->configure_area(1, skill, {3, 3, 0}, radius);
        live.push_back(std::move(fx));
    };
    for (const char* skill : archer_areas) area(std::make_unique<game::ArcherSkillVFX>(), skill, 1);
    for (const char* skill : knight_areas) area(std::make_unique<game::KnightSkillVFX>(), skill, 1);
    area(std::make_unique<game::MageSpellVFX>(), "frost_nova", 1);
    area(std::make_unique<game::ArcherSkillVFX>(), "rain_of_arrows", 2);
    area(std::make_unique<game::ArcherSkillVFX>(), "wind_ward", 2);
    area(std::make_unique<game::KnightSkillVFX>(), "cleave", 2);
    area(std::make_unique<game::KnightSkillVFX>(), "shield_wall", 2);
    for (auto& fx : live) fx->elapsed = 0.45 * fx->duration;
    return live;
}

void BM_ClassSkillDraw_FullBudget(benchmark::State& state) {
    auto live = full_budget();
    std::size_t primitives = 0, calls = 0;
    for (auto _ : state) {
        primitives = calls = 0;
        for (auto& fx : live) {
            fx->queue_redraw();
            fx->update_draw();
            primitives += fx->get_draw_commands().size();
            calls += fx->get_draw_commands().empty() ? 0 : 1;
        }
        benchmark::ClobberMemory();
    }
    state.counters["effects"] = static_cast<double>(live.size());
    state.counters["primitives_per_frame"] = static_cast<double>(primitives);
    state.counters["draw_calls"] = static_cast<double>(calls);
}
BENCHMARK(BM_ClassSkillDraw_FullBudget)->Unit(benchmark::kMicrosecond);

void BM_AreaReport_AllRequests(benchmark::State& state) {
    engine::SceneTree tree;
    auto* host = tree.get_root()->add_new<game::TransientVFXHost>();
    const std::string skill = "frost_nova";
    const game::WireCell centre{5, 5, 0};
    int created = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(host->spawn_cleric_area_vfx(7, skill, 1, centre));
        benchmark::DoNotOptimize(host->spawn_mage_area_vfx(7, skill, 1, centre));
        benchmark::DoNotOptimize(host->spawn_knight_area_vfx(7, skill, 1, centre, nullptr));
        benchmark::DoNotOptimize(host->spawn_archer_area_vfx(7, skill, 1, centre));
        state.PauseTiming();
        created = host->active_effect_count();
        host->clear_transients();
        host->calls.clear();
        state.ResumeTiming();
    }
    state.counters["nodes_created"] = static_cast<double>(created);
}
BENCHMARK(BM_AreaReport_AllRequests)->Unit(benchmark::kMicrosecond);

}  // namespace
