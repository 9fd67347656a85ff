// Name plates over characters: 500 outlined, shadowed names drawn every frame from cached glyphs.
// Reports the draw calls a frame costs (batches of one texture and state, as the GPU batcher
// issues them) and the glyph rasterisations done in all (they happen once per glyph and size, in
// the first frame; none in the timed frames).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourcePackSet.h"
#include "engine/render/CanvasGeometry.h"
#include "engine/render/Node2D.h"
#include "engine/render/RecordingCanvas.h"
#include "engine/render/Viewport.h"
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

// Counts batches the way the GPU batcher flushes them: a new draw when triangles arrive under a
// state other than the current batch's.
class DrawCallCounter : public GeometrySink {
public:
    void set_state(const BatchState& state) override { _pending = state; }
    void add_triangles(std::span<const CanvasVertex>, std::span<const std::uint32_t> indices) override {
        if (!_open || !(_pending == _batch)) {
            ++draw_calls;
            _batch = _pending;
            _open = true;
        }
        triangles += indices.size() / 3;
    }
    void new_frame() {
        draw_calls = triangles = 0;
        _open = false;
    }
    std::uint64_t draw_calls = 0;
    std::uint64_t triangles = 0;

private:
    BatchState _pending, _batch;
    bool _open = false;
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
    Viewport* view = Viewport::of_tree(&tree);
    for (int i = 0; i < count; ++i) {
        auto* plate = tree.get_root()->add_new<NamePlate>(plate_name(i), font);
        plate->set_position(Vector2{static_cast<float>(20 + (i % 25) * 44), static_cast<float>(40 + (i / 25) * 30)});
    }
    CanvasDrawList list;
    DrawCallCounter counter;
    CanvasGeometry geometry(counter);
    auto frame = [&] {
        list.build(*view);
        counter.new_frame();
        for (const DrawItem& item : list.items()) geometry.draw_item(item);
    };
    frame();  // first frame: every glyph of every layer is rasterised here
    const std::uint64_t warm = fonts.cache()->glyphs.rasterisations();

    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(counter.triangles);
    }
    const std::uint64_t total = fonts.cache()->glyphs.rasterisations();
    state.counters["draw_calls"] = static_cast<double>(counter.draw_calls);
    state.counters["glyph_rasterisations"] = static_cast<double>(total);
    state.counters["rasterisations_after_first_frame"] = static_cast<double>(total - warm);
    state.counters["glyph_quads"] = static_cast<double>(counter.triangles / 2);
    state.counters["plates_per_second"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_RenderNamePlates)->Arg(500)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
