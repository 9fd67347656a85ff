// The chat on the HUD's real path: lines appended to the shown game log (one a frame
// and in bursts of 50) with the frame drawn, a hidden tab of 100 lines opened and
// backfilled under the frame budget, and one line of ten styled runs with two links
// written into its label. Counters: frame times, the lines a tab keeps built, the
// draw calls, lines per frame and the longest backfill frame, entries per second; the
// frame benchmarks also give the frame floor (`floor_ms`, `over_floor`).
// Run a Release build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/frame_floor.h"
#include "bench/headless_renderer.h"
#include "bench/thread_clock.h"
#include "engine/core/SceneTree.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/io/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/stores/items_db.h"
#include "src/core/log.h"
#include "src/stores/quest_state.h"
#include "src/ui/components/chat_log_box.h"
#include "src/ui/components/chat_text.h"
#include "src/ui/hud/hud.h"
#include "src/ui/hud/hud_chat.h"
#include "src/ui/hud/hud_chat_buffer.h"
#include "src/ui/hud/hud_chat_tabs.h"
#include "src/ui/hud/hud_game_log.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

double usec_since(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

using benchkit::thread_cpu_usec;

// The HUD in a tree with the stores its lines read, English texts, a 1280x720 view.
struct ChatScene {
    SceneTree tree;
    game::HUD* hud = nullptr;
    ChatScene() {
        Paths::set_user_data_dir(std::filesystem::temp_directory_path() / "bench_chat");
        auto& translations = TranslationServer::get();
        translations.load_folder(engine::Paths::data_root() / "translations");
        Viewport::of_tree(&tree)->set_size({1280, 720});
        tree.add_autoload_new<game::Log>("Log");
        tree.add_autoload_new<game::Global>("Global");
        tree.add_autoload_new<game::ItemsDB>("ItemsDB");
        tree.add_autoload_new<game::QuestState>("QuestState");
        tree.step(0.0);
        translations.set_locale("en");
        hud = tree.get_root()->add_new<game::HUD>();
        tree.step(0.0);
    }
    game::HudChat& chat() const { return hud->chat(); }
    void show(std::string_view channel) {
        chat().chat_panel()->show();
        auto* tab = chat().tabs()._find_channel_tab(channel);
        chat().chat_tabs()->set_current_tab(chat().chat_tabs()->get_tab_idx_from_control(tab));
    }
};

const std::string QUEST = "[[quest:v1|1|a|1|3|5|3]]";
const std::string ITEM = "[[item:v1|dawn_blade|common|epic|0|1||-1|0]]";

// Arg: lines appended per frame. 5,000 frames.
void BM_ChatAppendScroll(benchmark::State& state) {
    Renderer& renderer = benchkit::headless_renderer();
    ChatScene scene;
    scene.show(game::HudChatTabs::LOG_CHANNEL);
    renderer.draw_frame(scene.tree);
    const auto per_frame = static_cast<int>(state.range(0));
    std::vector<double> frame_us, step_cpu_us;
    int line = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpu_start = thread_cpu_usec();
        for (int i = 0; i < per_frame; ++i)
            scene.chat().game_log().add_game_log("Picked up " + std::to_string(++line) + " arrows", "success", false);
        scene.tree.step(1.0 / 60.0);
        step_cpu_us.push_back(thread_cpu_usec() - cpu_start);
        renderer.draw_frame(scene.tree);
        frame_us.push_back(usec_since(start));
    }
    std::sort(frame_us.begin(), frame_us.end());
    std::sort(step_cpu_us.begin(), step_cpu_us.end());
    state.counters["p50_us"] = frame_us[frame_us.size() / 2];
    state.counters["p95_us"] = frame_us[frame_us.size() * 95 / 100];
    // The chat's own part: the lines appended and the step, in the thread's CPU time.
    state.counters["step_cpu_p95_us"] = step_cpu_us[step_cpu_us.size() * 95 / 100];
    state.counters["built_lines"] =
        static_cast<double>(scene.chat().buffer().built_lines(scene.chat().tabs()._log_box()));
    state.counters["draw_calls"] = static_cast<double>(renderer.get_stats().draw_calls);
    if (auto* log = dynamic_cast<game::ChatLogBox*>(scene.chat().tabs()._log_box()))
        state.counters["laid_out_lines"] = static_cast<double>(log->laid_out_lines());
    state.SetLabel(renderer.get_info().renderer_name);
    benchkit::report_floor(state, renderer, renderer.get_drawn_quads(), {1280, 720},
                           frame_us[frame_us.size() * 95 / 100] / 1000.0);
}
BENCHMARK(BM_ChatAppendScroll)->Arg(1)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatAppendScroll)->Arg(50)->Iterations(100)->Unit(benchmark::kMicrosecond);

// 100 lines waiting in the hidden trade tab; the tab is opened: 20 built at once, the
// other 80 backfilled under the budget, from the same frame on. Arg 1: each frame drawn.
// Frames run until no job is left and every line of the tab has its height at the tab's
// width. `max_frame_us` is the longest step (the logic), `max_frame_cpu_us` the same in
// the thread's own CPU time (what a busy machine's waits leave out), `max_drawn_frame_us`
// the longest step and drawing together, each drawn frame's pixels finished (untimed) before the
// next, as the window's present does; the floor is that of the drawn frames' quads, drawn alike.
void BM_ChatBackfill(benchmark::State& state) {
    Renderer& renderer = benchkit::headless_renderer();
    const bool drawn = state.range(0) != 0;
    ChatScene scene;
    double frames = 0, exact_frames = 0, backfilled = 0, max_frame_us = 0, max_cpu_us = 0, max_drawn_us = 0;
    std::vector<engine::Rect2> quads;  // of the frame that drew the most
    for (auto _ : state) {
        state.PauseTiming();
        scene.chat().chat_panel()->hide();
        scene.tree.step(0.0);
        auto* box = game::HudChatTabs::messages_of(scene.chat().tabs()._find_channel_tab("trade"));
        while (box->get_child_count() > 0) box->get_child(0)->free();
        for (int i = 0; i < 100; ++i)
            scene.chat().buffer()._add_chat_message(box, "Selling " + ITEM + " for " + std::to_string(i) + " gold",
                                                    "#FFFFFF", "Brann", "10:00", "#FFD84A");
        const std::size_t built_before = scene.chat().buffer().lines_built_total();
        const auto* log = dynamic_cast<const game::ChatLogBox*>(box);
        if (drawn) renderer.draw_frame(scene.tree);
        state.ResumeTiming();
        scene.show("trade");
        bool jobs_left = true, jobs_done = false;
        do {
            const auto start = Clock::now();
            const double cpu_start = thread_cpu_usec();
            scene.tree.step(1.0 / 60.0);
            max_cpu_us = std::max(max_cpu_us, thread_cpu_usec() - cpu_start);
            max_frame_us = std::max(max_frame_us, usec_since(start));
            if (drawn) {
                renderer.draw_frame(scene.tree);
                max_drawn_us = std::max(max_drawn_us, usec_since(start));
                if (auto kept = renderer.get_drawn_quads(); kept.size() > quads.size()) quads = std::move(kept);
                // The window's present waits for each frame's pixels, so there frames never queue up
                // behind one another, and a page written in a frame waits at most for that frame.
                renderer.finish();
            }
            jobs_left = scene.chat().buffer().job_count() > 0;
            if (!jobs_done) ++frames;
            jobs_done = !jobs_left;
            ++exact_frames;
        } while (jobs_left || (log && log->unmeasured_lines() > 0));
        backfilled += static_cast<double>(scene.chat().buffer().lines_built_total() - built_before) -
                      static_cast<double>(game::HudChatBuffer::CHAT_SHOW_AT_ONCE);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["lines_per_frame"] = backfilled / std::max(frames, 1.0);
    state.counters["max_frame_us"] = max_frame_us;
    state.counters["max_frame_cpu_us"] = max_cpu_us;
    state.counters["frames"] = frames / n;
    state.counters["frames_to_exact_range"] = exact_frames / n;
    if (!drawn) return;
    state.counters["max_drawn_frame_us"] = max_drawn_us;
    benchkit::report_floor(state, renderer, quads, {1280, 720}, max_drawn_us / 1000.0, benchkit::FloorFrames::finished);
}
BENCHMARK(BM_ChatBackfill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One entry of ten runs, two of them links, written into a label.
void BM_ChatEntryRender(benchmark::State& state) {
    ChatScene scene;
    Value runs = Value::array();
    const char* kinds[] = {"text", "secondary", "value", "subject", "keycap", "coordinate", "identifier", "command", "item", "text"};
    for (int i = 0; i < 10; ++i) {
        std::string text = std::string(" piece ") + std::to_string(i);
        if (i == 0) text = "see " + QUEST;
        if (i == 9) text = " or " + ITEM;
        Value run{{"kind", kinds[i]}, {"text", text}};
        if (std::string(kinds[i]) == "item") run["grade"] = "rare";
        runs.push_back(run);
    }
    const Value entry = game::ChatText::system_entry("", "#AEB8C8", "• ", "10:00", "System", runs);
    RichTextLabel label;
    for (auto _ : state) {
        game::ChatText::render(label, entry);
        benchmark::DoNotOptimize(label.get_paragraph_count());
    }
    state.counters["entries_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["links"] = static_cast<double>(label.metas().size());
}
BENCHMARK(BM_ChatEntryRender)->Unit(benchmark::kMicrosecond);

}  // namespace

