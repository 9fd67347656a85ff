// Building, laying out and freeing a skill-board window: a framed panel with a
// title and a 10 x 6 grid of 60 cells (icon, level label, tooltip), in a live
// tree with the interface and the shipped font. Run a Release build.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/CallQueue.h"
#include "engine/core/SceneTree.h"
#include "engine/io/ResourcePackSet.h"
#include "engine/render/Viewport.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/DefaultTheme.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/TextureButton.h"
#include "engine/ui/VBoxContainer.h"

using namespace engine;

namespace {

constexpr int CELLS = 60;
constexpr int COLUMNS = 10;

// Members are built in declaration order, and the constructor relies on it: the tree exists before
// the viewport and interface are looked up on it, and files comes before library, which is
// constructed from it. Destruction runs the other way, so the tree goes last.
struct Stage {
    // Two parent_path steps lead from bench/ui_layout.cpp to the folder above bench, which becomes
    // the root of the pack set; moving this source to another depth changes that root.
    Stage() : files(std::filesystem::path(__FILE__).parent_path().parent_path()), library(files) {
        Viewport::of_tree(&tree)->set_size({1280, 720});
        gui = Gui::of_tree(&tree);
        gui->set_default_theme(make_default_theme(library.font(FontLibrary::DEFAULT_FONT), 13));
        icon = make_pixel_icon({"########", "#++++++#", "#+oooo+#", "#+oooo+#", "#+oooo+#", "#+oooo+#", "#++++++#", "########"},
                               {{0, 0, 0, 1}, {0.5f, 0.4f, 0.2f, 1}, {0.8f, 0.6f, 0.3f, 1}});
    }
    SceneTree tree;
    Gui* gui = nullptr;
    ResourcePackSet files;
    FontLibrary library;
    TextureRef icon;
};

std::unique_ptr<Control> skill_board(const TextureRef& icon) {
    auto window = std::make_unique<PanelContainer>("SkillBoard");
    window->set_position({100, 80});
    auto* column = window->add_new<VBoxContainer>("Content");
    column->add_new<Label>("Title", "Skills");
    auto* grid = column->add_new<GridContainer>("Grid", COLUMNS);
    for (int i = 0; i < CELLS; ++i) {
        auto* cell = grid->add_new<TextureButton>("Slot");
        cell->set_texture_normal(icon);
        // The icon is only 8 x 8 pixels, so its size is ignored and the 40 x 40 minimum decides
        // the cell.
        cell->set_ignore_texture_size(true);
        cell->set_custom_minimum_size({40, 40});
        cell->set_tooltip_text("Skill");
        auto* level = cell->add_new<Label>("Level", "3/5");
        level->set_anchors_and_offsets_preset(Control::LayoutPreset::BOTTOM_RIGHT);
    }
    return window;
}

void BM_SkillBoardBuildLayoutFree(benchmark::State& state) {
    Stage stage;
    Node* root = stage.tree.get_root();
    for (auto _ : state) {
        Node* window = root->add_child(skill_board(stage.icon));
        CallQueue::main().drain();  // minimum sizes and container layouts settle
        benchmark::DoNotOptimize(static_cast<Control*>(window)->get_size());
        // The removed window is destroyed here, inside the timed pass, and the drain after it
        // keeps calls queued by the removal out of the next pass.
        root->remove_child(window).reset();
        CallQueue::main().drain();
    }
    // Window, column and grid make 3, each cell adds a button and its level label, and the title
    // adds 1: 3 + 120 + 1 = 124. Keep this in step with skill_board.
    state.counters["nodes"] = 3 + 2 * CELLS + 1;
}
BENCHMARK(BM_SkillBoardBuildLayoutFree)->Unit(benchmark::kMicrosecond);

// Laying out again after a change (a text that resizes a cell's label).
void BM_SkillBoardRelayout(benchmark::State& state) {
    Stage stage;
    auto* window = static_cast<Control*>(stage.tree.get_root()->add_child(skill_board(stage.icon)));
    // The first layout settles before timing starts, so the loop measures only the relayout.
    CallQueue::main().drain();
    auto* title = window->find_child("Title");
    int n = 0;
    for (auto _ : state) {
        // The first pass sets the long title, the second the short one, and so on, so each pass
        // differs from the text before it.
        static_cast<Label*>(title)->set_text((++n & 1) ? "Skills of the knight" : "Skills");
        CallQueue::main().drain();
        benchmark::DoNotOptimize(window->get_size());
    }
}
BENCHMARK(BM_SkillBoardRelayout)->Unit(benchmark::kMicrosecond);

}  // namespace
