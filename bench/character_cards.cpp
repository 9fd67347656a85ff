// The character list of the select screen: 100 cards built, set up and laid
// out in one column, with the outfit catalog known, each drawing its tinted
// still picture once, and the first frame drawn by the GL renderer (off-screen,
// as the client draws); then frames that make no picture again. Counters: the
// pictures made per build (one per card) and in the frames after (none), the
// milliseconds of one build up to its first drawn frame, and the draw calls of a
// frame showing the cards. Run a Release build.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/CallQueue.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/render/Viewport.h"
#include "engine/ui/VBoxContainer.h"
#include "bench/frame_floor.h"
#include "bench/headless_renderer.h"
#include "src/stores/outfit_db.h"
#include "src/ui/hud/player_panel.h"

using namespace engine;

namespace {

const char* const COLOURS[] = {"#cc3333", "#33aa44", "#3366cc", "#ddcc22", "bad"};

void BM_CharacterCards(benchmark::State& state) {
    Renderer& renderer = benchkit::headless_renderer();
    SceneTree tree;
    Viewport::of_tree(&tree)->set_size({1280, 720});
    auto* outfits = tree.add_autoload_new<game::OutfitDB>("OutfitDB");
    outfits->apply_catalog(Value::array({{{"id", "Knight_Male"}, {"gender", 0}}, {{"id", "Mage_Female"}, {"gender", 1}}}));
    // Known means its sheets are in: the select screen comes long after the catalog.
    while (!outfits->poll_sheets(0)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto count = static_cast<int>(state.range(0));
    double renders = 0.0, renders_after = 0.0, build_ms = 0.0, draw_calls = 0.0;
    std::vector<double> frame_ms;  // the building frame of each pass, then its ten after
    for (auto _ : state) {
        auto* column = tree.get_root()->add_new<VBoxContainer>("PlayerContainer");
        const auto start = std::chrono::steady_clock::now();
        std::vector<game::PlayerPanel*> cards;
        for (int i = 0; i < count; ++i) {
            auto* card = column->add_new<game::PlayerPanel>();
            card->setup_player({{"id", i + 1},
                                {"name", "Character " + std::to_string(i + 1)},
                                {"level", i % 90 + 1},
                                {"created_at", 1704153600 + i * 3600},
                                {"outfit", {{"id", i % 2 ? "Mage_Female" : "Knight_Male"}, {"body", COLOURS[i % 5]}}}});
            cards.push_back(card);
        }
        CallQueue::main().drain();
        tree.step(0.0);
        renderer.draw_frame(tree);
        build_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        frame_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        int drawn = 0;
        for (auto* card : cards) drawn += card->avatar_renders();
        for (int f = 0; f < 10; ++f) {
            const auto frame_start = std::chrono::steady_clock::now();
            tree.step(1.0 / 60.0);
            renderer.draw_frame(tree);
            frame_ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frame_start).count());
        }
        draw_calls += static_cast<double>(renderer.get_stats().draw_calls);
        int drawn_after = 0;
        for (auto* card : cards) drawn_after += card->avatar_renders();
        renders += drawn;
        renders_after += drawn_after - drawn;
        state.PauseTiming();
        column->queue_free();
        tree.step(0.0);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["avatar_renders"] = renders / n;
    state.counters["avatar_renders_after"] = renders_after / n;
    state.counters["build_ms"] = build_ms / n;
    state.counters["draw_calls"] = draw_calls / n;
    benchkit::report_frames(state, renderer, frame_ms, {1280, 720});
}
BENCHMARK(BM_CharacterCards)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

