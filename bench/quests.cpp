// The quest tracker and the bestiary page on a change, each in a store of its own with the
// texts of the game. BM_QuestTrackerRebuild: 20 followed quests of 5 stages, one quest's
// progress moves each iteration, so the tracker builds its entries again; reports the
// controls one rebuild creates (`controls_created`). BM_BestiaryKillUpdate: 300 monster
// kinds on a shown page, one kill each iteration; reports the cards rebuilt per kill
// (`cards_rebuilt`, meant to be 1) and the time of one update (`us`). Run a Release build.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/ui/Button.h"
#include "engine/ui/VBoxContainer.h"
#include "src/stores/bestiary_state.h"
#include "src/stores/quest_state.h"
#include "src/ui/hud/bestiary_tab.h"
#include "src/ui/hud/quest_tracker.h"

namespace {

using engine::Value;

// The translation server is shared by the whole process and the benchmark library may call each
// function several times, so the folder is read only while no locale is loaded.
void load_texts() {
    auto& texts = engine::TranslationServer::get();
    if (texts.get_loaded_locales().empty()) texts.load_folder(engine::Paths::data_root() / "translations");
}

// Stage is an index into the five stages built here, so callers keep it in 0 to 4; each stage has
// a count of 10.
Value quest(int id, std::int64_t stage, std::int64_t progress) {
    Value stages = Value::array();
    for (int s = 0; s < 5; ++s) stages.push_back({{"desc_key", "QUEST_STAGE_" + std::to_string(s)}, {"count", 10}, {"type", "kill"}});
    return {{"id", id}, {"state", "active"}, {"name_key", "QUEST_" + std::to_string(id) + "_NAME"},
            {"stage", stage}, {"progress", progress}, {"stages", std::move(stages)}};
}

// Counts the node itself and then its whole subtree, so a node without children gives 1.
int controls_under(const engine::Node* node) {
    int n = 1;
    for (int i = 0; i < node->get_child_count(); ++i) n += controls_under(node->get_child(i));
    return n;
}

void BM_QuestTrackerRebuild(benchmark::State& state) {
    load_texts();
    engine::SceneTree tree;
    game::QuestState store;
    auto* tracker = tree.get_root()->add_new<game::QuestTracker>();
    tracker->set_store(&store);
    Value quests = Value::array();
    // Stages come out as id % 5; quest 7 starts at stage 2, the stage its later updates carry, so
    // the loop moves nothing but its progress.
    for (int id = 1; id <= 20; ++id) quests.push_back(quest(id, id % 5, 3));
    store.apply_quest_log({{"quests", std::move(quests)}});
    if (tracker->entries().size() != 20) {
        state.SkipWithError("the tracker does not show the 20 quests");
        return;
    }
    std::int64_t progress = 0, controls = 0, rebuilds = 0;
    for (auto _ : state) {
        // Runs 1, 2 ... 9, 0 and round again: it stays below the stage's count of 10, and each
        // update differs from the one before, the first from the starting 3.
        progress = (progress + 1) % 10;
        store.apply_quest_update({{"quest", quest(7, 2, progress)}});
        // Walking the entries to count their nodes is kept out of the measured time.
        state.PauseTiming();
        for (const engine::Button* entry : tracker->entries()) controls += controls_under(entry);
        ++rebuilds;
        state.ResumeTiming();
    }
    state.counters["controls_created"] = rebuilds ? static_cast<double>(controls) / static_cast<double>(rebuilds) : 0.0;
}

void BM_BestiaryKillUpdate(benchmark::State& state) {
    load_texts();
    engine::SceneTree tree;
    game::BestiaryState store;
    auto* page = tree.get_root()->add_new<engine::VBoxContainer>("Bestiary");
    auto* tab = page->add_new<game::BestiaryTab>();
    tab->set_store(&store);
    constexpr int KINDS = 300;
    Value catalog = Value::array(), kills = Value::object(), entries = Value::array();
    for (int i = 0; i < KINDS; ++i) {
        const std::string id = "monster_" + std::to_string(i);
        catalog.push_back(id);
        // Every third kind starts without a kill, the others with 50 + i: kind 3 has 0, kind 4 has
        // 54.
        kills[id] = i % 3 == 0 ? 0 : 50 + i;
        entries.push_back({{"id", id}, {"loot", Value::array()}, {"stats", {{"level", 1 + i % 40}, {"max_hp", 30 + i}}}});
    }
    store.apply_snapshot({{"catalog", std::move(catalog)}, {"kills", std::move(kills)}, {"entries", std::move(entries)}});
    if (tab->card_order().size() != KINDS) {
        state.SkipWithError("the page does not show the 300 kinds");
        return;
    }
    // Taken after the snapshot, so the cards built to fill the page do not count towards the
    // kills.
    const int card_builds_before = tab->card_builds();
    std::int64_t kill = 0, updates = 0;
    double spent_us = 0.0;
    for (auto _ : state) {
        // 7 and 300 share no factor, so the kills visit all 300 kinds before one repeats: 0, 7, 14
        // and so on, with kill 43 landing on kind 1.
        const std::string id = "monster_" + std::to_string((kill * 7) % KINDS);
        const auto start = std::chrono::steady_clock::now();
        // Totals start at 1001, above the highest starting value of 349, and keep rising, so every
        // update really changes its kind's count. The increment comes after the id was made from
        // the old value.
        store.apply_update({{"monster_id", id}, {"kills", 1000 + ++kill}});
        spent_us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        ++updates;
    }
    state.counters["cards_rebuilt"] =
        updates ? static_cast<double>(tab->card_builds() - card_builds_before) / static_cast<double>(updates) : 0.0;
    state.counters["us"] = updates ? spent_us / static_cast<double>(updates) : 0.0;
}

}  // namespace

// No iteration count is fixed, so the library chooses it; the counters are averages per update and
// stay comparable between runs of different length.
BENCHMARK(BM_QuestTrackerRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BestiaryKillUpdate)->Unit(benchmark::kMicrosecond);
