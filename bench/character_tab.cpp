// The character page's render as the window runs it after every statistics update,
// press and timer event: both derived-statistics columns computed from the player
// record and the draft, then the statistics view rewritten (six attribute rows and
// seventeen detail rows). The draft alternates between two shapes so every row's texts,
// colours and styles change. Counters: the controls created per render after the first
// (`controls_created`, goal 0) and the time of one render (`us`). Run a Release build.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/ui/Control.h"
#include "src/ui/hud/character_stats_view.h"
#include "src/ui/hud/derived_stats.h"

namespace {

using engine::Value;

int count_nodes(const engine::Node* node) {
    int n = 1;
    for (int i = 0; i < node->get_child_count(); ++i) n += count_nodes(node->get_child(i));
    return n;
}

void BM_CharacterTabRender(benchmark::State& state) {
    auto& texts = engine::TranslationServer::get();
    if (texts.get_loaded_locales().empty()) texts.load_folder(engine::Paths::data_root() / "translations");
    engine::SceneTree tree;
    auto* root = tree.get_root()->add_new<engine::Control>("Root");
    auto* view = root->add_new<game::CharacterStatsView>();
    const Value player = {{"player_name", "Ann"}, {"profession", "novice"}, {"level", 10}, {"strength", 20},
                          {"agility", 12}, {"vitality", 16}, {"intelligence", 8}, {"dexterity", 14},
                          {"luck", 6}, {"stat_points", 5}, {"max_hp", 400}, {"hp_regen", 1.5}};
    Value base = Value::object();
    base["level"] = 10;
    for (const char* key : {"strength", "agility", "vitality", "intelligence", "dexterity", "luck"}) base[key] = player[key];
    const Value drafts[] = {{{"strength", 2}, {"vitality", 2}, {"agility", 1}}, {{"luck", 3}, {"dexterity", 1}}};
    const auto render = [&](const Value& draft) {
        Value pending = base;
        for (const auto& [key, points] : draft.items()) pending[key] = pending[key].get<std::int64_t>() + points.get<std::int64_t>();
        view->render(player, base, draft, game::DerivedStats::calculate(base, player),
                     game::DerivedStats::calculate(pending, player), 0, false, "");
    };
    render(drafts[0]);  // the first render builds the controls
    const int nodes_before = count_nodes(root);
    double spent_us = 0.0;
    std::int64_t renders = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        render(drafts[renders % 2]);
        spent_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        ++renders;
    }
    state.counters["controls_created"] = static_cast<double>(count_nodes(root) - nodes_before);
    state.counters["us"] = renders ? spent_us / static_cast<double>(renders) : 0.0;
}

}  // namespace

BENCHMARK(BM_CharacterTabRender);
