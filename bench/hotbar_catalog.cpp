// The skill bar's catalog refreshes: a skill catalog of 2,000 skills and a
// profession catalog of 500 skills (five professions of 100) rebuilt into the
// bar's entry records, then the twelve slots and the profession slot redrawn
// with their tooltips, as each catalog message makes the HUD do. Counters:
// `records` (entries the bar knows afterwards) and `us` (one refresh of both,
// mean). Run a Release build.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/ui_bench_tree.h"
#include "engine/core/SceneTree.h"
#include "src/stores/effects_db.h"
#include "src/stores/profession_catalog.h"
#include "src/stores/skill_catalog.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_hotbar.h"

using engine::Value;

namespace {

Value skill_catalog(int count) {
    static const char* const ICONS[] = {"cleave", "fireball", "heal", "power_shot", "mining"};
    static const char* const TARGETS[] = {"entity", "tile", "none", "dead_player"};
    Value skills = Value::array();
    for (int i = 0; i < count; ++i)
        skills.push_back({{"id", "skill_" + std::to_string(i)},
                          {"icon_key", ICONS[i % 5]},
                          {"target_type", TARGETS[i % 4]},
                          {"range", 1 + i % 7},
                          {"mana_cost", i % 30},
                          {"cooldown_ms", 500 * (i % 12)},
                          {"cast_time_ms", 100 * (i % 5)},
                          {"effect_radius", i % 3},
                          {"field_tile_offsets", Value::array({{{"x", 0}, {"y", 0}}, {{"x", 1}, {"y", 0}}})},
                          {"max_level", 5}});
    return skills;
}

Value profession_catalog(int professions, int per_profession) {
    Value list = Value::array();
    for (int p = 0; p < professions; ++p) {
        Value nodes = Value::array();
        for (int i = 0; i < per_profession; ++i)
            nodes.push_back({{"skill_id", "prof_" + std::to_string(p) + "_" + std::to_string(i)},
                             {"icon_key", "heal"},
                             {"target_type", "none"},
                             {"cooldown_ms", 3000},
                             {"max_rank", 5}});
        list.push_back({{"id", "profession_" + std::to_string(p)},
                        {"branches", Value::array({{{"id", "main"}, {"nodes", nodes}}})}});
    }
    return list;
}

void BM_HotbarCatalogRefresh(benchmark::State& state) {
    {
        benchsupport::UiBenchTree bench;
        engine::SceneTree& tree = *bench.tree;
        tree.add_autoload_new<game::EffectsDB>("EffectsDB");
        auto* skills = tree.add_autoload_new<game::SkillCatalog>("SkillCatalog");
        auto* professions = tree.add_autoload_new<game::ProfessionCatalog>("ProfessionCatalog");
        skills->apply_catalog(skill_catalog(2000));
        professions->apply_catalog(profession_catalog(5, 100));
        auto* hud = static_cast<game::HUD*>(tree.get_root()->add_child(std::make_unique<game::HUD>()));
        tree.step(0.0);
        game::HudHotbar& bar = hud->hotbar();
        // A bar of catalog skills, profession skills and an item, so every redraw writes a full tooltip.
        for (int i = 0; i < 8; ++i) bar.assign_skill_to_slot(i, "skill_" + std::to_string(i * 250), {{"name", "x"}});
        bar.assign_item_to_slot(8, {{"item_id", "health_potion"}, {"name", "Potion"}});
        double total_us = 0.0;
        std::int64_t runs = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            bar._on_skill_catalog_updated();
            bar._on_profession_catalog_updated();
            total_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            ++runs;
        }
        state.counters["records"] = static_cast<double>(bar.available_skills.size());
        state.counters["us"] = runs ? total_us / static_cast<double>(runs) : 0.0;
    }
}

}  // namespace

BENCHMARK(BM_HotbarCatalogRefresh)->Unit(benchmark::kMicrosecond);
