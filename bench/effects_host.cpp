// The effect host's budget under pressure, and the swing's ribbon.
//
// BM_AdmitTransient_FullBudget: a host in a running tree at the default cap of 24,
// full, admitting one configured effect after another; each admission makes room
// by hiding the trail stamp laid every fourth admission, then by evicting the
// oldest ordinary effect, which is freed at once. Two area telegraphs stay in the
// list throughout and are spared. Time per admission (building the effects is
// outside the timing); counters: evictions and stamps_released per admission.
//
// BM_SwooshRibbon: one redraw of a fully revealed 19-point swing, 8 px wide: the
// revealed path, three tapered ribbons and their strips. Counters: the draw
// submissions it records (3) and the triangles they hold.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/render/Node2D.h"
#include "src/effects/aoe_indicator_vfx.h"
#include "src/effects/effect_node.h"
#include "src/effects/melee_swoosh.h"
#include "src/effects/swift_foot_trail_link.h"
#include "src/effects/transient_vfx_host.h"

namespace {

class Flash : public game::EffectNode {
public:
    Flash() : game::EffectNode("Flash") {}
    void configure(std::int64_t source) {
        source_id = source;
        duration = 10.0;
        _place({100, 100}, 0, AIR_Z_OFFSET);
        _finish_configure(effect_name("Flash", {source}));
    }
};

class Trail : public engine::Node, public game::SwiftFootTrailLink {
public:
    [[nodiscard]] int active_stamp_count(std::int64_t) const override { return stamps; }
    bool release_oldest_stamp() override {
        if (stamps <= 0) return false;
        --stamps;
        return true;
    }
    void clear_all() override { stamps = 0; }
    int stamps = 0;
};

void BM_AdmitTransient_FullBudget(benchmark::State& state) {
    engine::SceneTree tree;
    auto* host = tree.get_root()->add_new<game::TransientVFXHost>();
    auto* trail = host->add_new<Trail>();
    host->set_swift_foot_trail(trail);
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<engine::Node2D> telegraph = std::make_unique<game::AoEIndicatorVFX>();
        auto* area = static_cast<game::AoEIndicatorVFX*>(telegraph.get());
        area->configure_aim_preview("frost_nova", {0, 0}, 0, "area_enemies", 2);
        area->is_cast_countdown = true;
        host->admit_transient(telegraph);
    }
    constexpr int BATCH = 256;
    std::vector<std::unique_ptr<engine::Node2D>> batch(BATCH);
    std::int64_t admitted = 0;
    const auto before = host->admission_stats();
    while (state.KeepRunningBatch(BATCH)) {
        state.PauseTiming();
        for (auto& effect : batch) {
            auto flash = std::make_unique<Flash>();
            flash->configure(admitted + 1);
            effect = std::move(flash);
        }
        state.ResumeTiming();
        for (auto& effect : batch) {
            if ((++admitted & 3) == 0) ++trail->stamps;
            benchmark::DoNotOptimize(host->admit_transient(effect));
        }
    }
    const auto& after = host->admission_stats();
    state.counters["evictions"] =
        benchmark::Counter(static_cast<double>(after.evictions - before.evictions) / static_cast<double>(admitted));
    state.counters["stamps_released"] = benchmark::Counter(
        static_cast<double>(after.stamps_released - before.stamps_released) / static_cast<double>(admitted));
    state.counters["active"] = host->combined_active_effect_count();
}
BENCHMARK(BM_AdmitTransient_FullBudget);

class Swing : public engine::Node2D {
public:
    Swing() {
        for (int i = 0; i < 19; ++i) {
            const float t = static_cast<float>(i) / 18.0f;
            path.push_back(engine::Vector2{-40, 20} * ((1 - t) * (1 - t)) + engine::Vector2{0, -50} * (2 * (1 - t) * t) +
                           engine::Vector2{40, 20} * (t * t));
        }
    }
    void _draw() override { game::MeleeSwoosh::draw(*this, path, 1.0, 1.0, 8.0f, {0.9f, 0.3f, 0.2f, 1}); }
    std::vector<engine::Vector2> path;
};

void BM_SwooshRibbon(benchmark::State& state) {
    Swing swing;
    for (auto _ : state) {
        swing.queue_redraw();
        swing.update_draw();
        benchmark::DoNotOptimize(swing.get_draw_commands().data());
    }
    std::size_t triangles = 0;
    for (const auto& command : swing.get_draw_commands())
        if (const auto* strip = std::get_if<engine::CmdTriangles>(&command)) triangles += strip->indices.size() / 3;
    state.counters["draw_submissions"] = static_cast<double>(swing.get_draw_commands().size());
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_SwooshRibbon);

}  // namespace
