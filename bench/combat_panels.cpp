// The battle list's frame and the boss bar's choice over a game scene of N monsters
// around the own character. The list's steady frame rewrites health and moves rows
// to the other order (the sort switches every frame) without building any: the
// counters show rows built after the first frame (0) and reorders per frame. The
// boss choice is one pass that allocates nothing (allocations counted by this
// program's operator new). Run a Release build.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include "engine/core/Clock.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/render/Node2D.h"
#include "engine/render/Viewport.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/entities/local_player.h"
#include "src/entities/monster.h"
#include "src/ui/combat_view_links.h"
#include "src/ui/hud/battle_list_panel.h"
#include "src/ui/hud/boss_health_bar.h"

namespace {

std::atomic<std::size_t> allocations{0};

class BenchRoot : public engine::Node2D, public game::CombatViewLinks {
public:
    BenchRoot() : engine::Node2D("Game") { local = add_new<game::LocalPlayer>(); }
    // N monsters over a 40 x 40 cell square around the character, one in twenty a boss.
    void populate(int count) {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> cell(-20.0f, 20.0f);
        for (int i = 1; i <= count; ++i) {
            auto* m = add_new<game::Monster>();
            m->monster_id = i;
            m->monster_name = i % 2 ? "Wolf " + std::to_string(i) : "Slime";
            m->level = i % 13;
            m->classification = i % 20 == 0 ? "boss" : "normal";
            m->max_hp = 100;
            m->current_hp = static_cast<double>(i % 100);
            m->set_position(local->get_position() + engine::Vector2{cell(random) * 32.0f, cell(random) * 32.0f});
            monsters[i] = m;
        }
    }
    engine::Node* combat_root_node() override { return this; }
    game::Entity* combat_local_player() const override { return local; }
    const MonsterMap* combat_monsters() const override { return &monsters; }
    game::Entity* combat_target() const override { return nullptr; }
    bool follow_target_enabled() const override { return false; }
    void set_follow_target_enabled(bool) override {}
    void _on_monster_clicked(std::int64_t, const std::string&) override {}

    game::LocalPlayer* local = nullptr;
    MonsterMap monsters;
};

void load_texts() {
    engine::Clock::set_manual(true);
    auto& texts = engine::TranslationServer::get();
    if (texts.get_loaded_locales().empty()) texts.load_folder(engine::Paths::data_root() / "translations");
}

// Args: monsters in the scene.
void BM_BattleListFrame(benchmark::State& state) {
    load_texts();
    engine::SceneTree tree;
    engine::Viewport::of_tree(&tree)->set_size({1280, 720});
    tree.add_autoload_new<game::Log>("Log");
    tree.add_autoload_new<game::Global>("Global");
    auto* root = tree.get_root()->add_new<BenchRoot>();
    root->populate(static_cast<int>(state.range(0)));
    auto* panel = tree.get_root()->add_new<game::BattleListPanel>();
    tree.step(0.0);
    panel->_on_open_pressed();
    tree.step(1.0 / 60.0);
    const int built = panel->rows_built();
    const int reorders = panel->reorders();
    bool far = false;
    double hp = 10.0;
    for (auto _ : state) {
        far = !far;
        hp = hp > 90.0 ? 10.0 : hp + 1.0;
        panel->set_sort_mode(far ? game::BattleListPanel::SortMode::DISTANCE_FAR
                                 : game::BattleListPanel::SortMode::DISTANCE_NEAR);
        for (auto& [id, ref] : root->monsters)
            if (id % 3 == 0) ref->current_hp = hp;
        panel->_process(1.0 / 60.0);
    }
    state.counters["listed"] = static_cast<double>(panel->rows().size());
    state.counters["rows_built"] = static_cast<double>(panel->rows_built() - built);
    state.counters["reorders"] =
        benchmark::Counter(static_cast<double>(panel->reorders() - reorders), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BattleListFrame)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BossBarFindNearest(benchmark::State& state) {
    load_texts();
    engine::SceneTree tree;
    tree.add_autoload_new<game::Log>("Log");
    auto* root = tree.get_root()->add_new<BenchRoot>();
    root->populate(static_cast<int>(state.range(0)));
    tree.step(0.0);
    const game::Monster* shown = nullptr;
    const std::size_t before = allocations.load();
    for (auto _ : state) {
        shown = game::BossHealthBar::find_nearest_boss(root->local, root->monsters, shown);
        benchmark::DoNotOptimize(shown);
    }
    state.counters["allocs"] = static_cast<double>(allocations.load() - before);
    state.counters["found"] = shown ? 1.0 : 0.0;
}
BENCHMARK(BM_BossBarFindNearest)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

// Counts every allocation of this program; the pair hands out and takes back malloc's blocks.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    // Through a volatile pointer: the compiler cannot pair this free with the new above and warn.
    void* volatile block = p;
    std::free(block);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
