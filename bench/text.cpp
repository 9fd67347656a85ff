// Name plates over characters: 500 outlined, shadowed names drawn every frame from cached glyphs.
// Drawn by the real renderer on a headless GL context (the recording one where no context can be
// made), so the time is what laying out, batching and submitting the text costs. Reports the draw calls of a frame and
// the glyph rasterisations done in all (once per glyph and size, in the first frame; none after).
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
    NamePlate(std::string label, std::shared_ptr<TextFont> font) : _label(std::move(label)), _font(std::move(font)) {}

    void _draw() override {
        TextRun run;
        run.text = _label;
        run.font_size = 11;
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
};

std::string plate_name(int i) {
    static const char* const first[] = {"Aldric", "Brienne", "Cedric", "Dagny", "Eirik", "Freya", "Gunnar", "Hilde",
                                        "Ivar", "Jorunn", "Kjell", "Liv", "Magnus", "Nanna", "Orm", "Ragna"};
    static const char* const title[] = {"the Bold", "of Stonebridge", "Ironhand", "the Quiet", "Swiftfoot"};
    return std::string(first[i % 16]) + " " + title[(i / 16) % 5] + " [" + std::to_string(1 + i % 99) + "]";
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

    std::vector<double> frame_ms;
    for (auto _ : state) {
        renderer->draw_frame(tree);
        frame_ms.push_back(renderer->get_stats().cpu_usec / 1000.0);
    }
    const std::uint64_t total = fonts.cache()->glyphs.rasterisations();
    const RenderStats& stats = renderer->get_stats();
    state.counters["draw_calls"] = static_cast<double>(stats.draw_calls);
    state.counters["glyph_rasterisations"] = static_cast<double>(total);
    state.counters["rasterisations_after_first_frame"] = static_cast<double>(total - warm);
    state.counters["glyph_quads"] = static_cast<double>(stats.primitives / 2);
    state.counters["plates_per_second"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
    benchkit::report_frames(state, *renderer, frame_ms, Viewport::of_tree(&tree)->get_size());
}

}  // namespace

BENCHMARK(BM_RenderNamePlates)->Arg(500)->Unit(benchmark::kMicrosecond);
