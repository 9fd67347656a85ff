// Name plates over characters: 500 outlined, shadowed names drawn every frame from cached glyphs,
// in one size, and in the overlay's mix of sizes and faces. Drawn by the real renderer on a headless
// GL context (the recording one where no context can be made), so the time is what laying out,
// batching and submitting the text costs. Reports the draw calls of a frame, the glyph pages, and the
// glyph rasterisations done in all (once per glyph and size, in the first frame; none after).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/frame_floor.h"
#include "bench/headless_renderer.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourcePackSet.h"
#include "engine/render/Node2D.h"
#include "engine/render/Renderer.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/StyledText.h"

using namespace engine;

namespace {

class NamePlate : public Node2D {
public:
    NamePlate(std::string label, std::shared_ptr<TextFont> font, int size = 11)
        : _label(std::move(label)), _font(std::move(font)), _size(size) {}

    void _draw() override {
        TextRun run;
        run.text = _label;
        run.font_size = _size;
        run.alignment = HorizontalAlignment::CENTER;
        TextStyle style;
        style.color = Color(0.95f, 0.92f, 0.8f);
        style.outline_size = 2;
        style.outline_color = Color(0.02f, 0.02f, 0.03f, 0.96f);
        style.shadow_color = Color(0, 0, 0, 0.6f);
        draw_styled_text(*this, _font, Vector2{0, -36}, run, style);
    }

private:
    std::string _label;
    std::shared_ptr<TextFont> _font;
    int _size;
};

std::string plate_name(int i) {
    static const char* const first[] = {"Aldric", "Brienne", "Cedric", "Dagny", "Eirik", "Freya", "Gunnar", "Hilde",
                                        "Ivar", "Jorunn", "Kjell", "Liv", "Magnus", "Nanna", "Orm", "Ragna"};
    static const char* const title[] = {"the Bold", "of Stonebridge", "Ironhand", "the Quiet", "Swiftfoot"};
    return std::string(first[i % 16]) + " " + title[(i / 16) % 5] + " [" + std::to_string(1 + i % 99) + "]";
}

// The renderer CPU of every frame the benchmark draws.
std::vector<double> draw_frames(benchmark::State& state, Renderer& renderer, SceneTree& tree) {
    std::vector<double> frame_ms;
    for (auto _ : state) {
        renderer.draw_frame(tree);
        frame_ms.push_back(renderer.get_stats().cpu_usec / 1000.0);
    }
    return frame_ms;
}

void report(benchmark::State& state, Renderer& renderer, const FontLibrary& fonts, std::uint64_t warm, int count,
            const std::vector<double>& frame_ms, SceneTree& tree) {
    const std::uint64_t total = fonts.cache()->glyphs.rasterisations();
    const RenderStats& stats = renderer.get_stats();
    state.counters["draw_calls"] = static_cast<double>(stats.draw_calls);
    state.counters["glyph_rasterisations"] = static_cast<double>(total);
    state.counters["rasterisations_after_first_frame"] = static_cast<double>(total - warm);
    state.counters["glyph_quads"] = static_cast<double>(stats.primitives / 2);
    state.counters["glyph_pages"] = static_cast<double>(fonts.cache()->glyphs.page_count());
    state.counters["plates_per_second"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
    // Last: the floor draws with the same renderer.
    benchkit::report_frames(state, renderer, frame_ms, Viewport::of_tree(&tree)->get_size());
}

void BM_RenderNamePlates(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ResourcePackSet files(Paths::data_root());
    FontLibrary fonts(files);
    auto font = fonts.font(FontLibrary::BOLD_FONT);
    if (!font) {
        state.SkipWithError("interface font missing");
        return;
    }
    SceneTree tree;
    for (int i = 0; i < count; ++i) {
        auto* plate = tree.get_root()->add_new<NamePlate>(plate_name(i), font);
        plate->set_position(Vector2{static_cast<float>(20 + (i % 25) * 44), static_cast<float>(40 + (i / 25) * 30)});
    }
    Renderer* renderer = &benchkit::headless_renderer();
    renderer->draw_frame(tree);  // first frame: every glyph of every layer is rasterised here
    const std::uint64_t warm = fonts.cache()->glyphs.rasterisations();
    const std::vector<double> frame_ms = draw_frames(state, *renderer, tree);
    report(state, *renderer, fonts, warm, count, frame_ms, tree);
}

// The overlay's mix: names, guild tags, titles and floating numbers in four sizes and two
// faces, each text drawn after the one before it as the overlay's layers draw them. One glyph
// atlas across sizes and faces keeps them in one batch.
void BM_RenderMixedSizePlates(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ResourcePackSet files(Paths::data_root());
    FontLibrary fonts(files);
    auto bold = fonts.font(FontLibrary::BOLD_FONT);
    auto regular = fonts.font(FontLibrary::DEFAULT_FONT);
    if (!bold || !regular) {
        state.SkipWithError("interface font missing");
        return;
    }
    struct Kind {
        std::shared_ptr<TextFont> font;
        int size;
    };
    const Kind kinds[] = {{regular, 11}, {regular, 8}, {regular, 10}, {bold, 16}};
    SceneTree tree;
    for (int i = 0; i < count; ++i) {
        const Kind& kind = kinds[i % 4];
        auto* plate = tree.get_root()->add_new<NamePlate>(i % 4 == 3 ? std::to_string(10 + i % 90) : plate_name(i),
                                                          kind.font, kind.size);
        plate->set_position(Vector2{static_cast<float>(20 + (i % 25) * 44), static_cast<float>(40 + (i / 25) * 30)});
    }
    Renderer* renderer = &benchkit::headless_renderer();
    renderer->draw_frame(tree);
    const std::uint64_t warm = fonts.cache()->glyphs.rasterisations();
    const std::vector<double> frame_ms = draw_frames(state, *renderer, tree);
    report(state, *renderer, fonts, warm, count, frame_ms, tree);
}

}  // namespace

BENCHMARK(BM_RenderNamePlates)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderMixedSizePlates)->Arg(500)->Unit(benchmark::kMicrosecond);
