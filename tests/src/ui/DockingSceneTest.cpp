// The docking test scene on a manual clock: where its windows land.
#include <gtest/gtest.h>

#include "src/ui/components/docking_test_scene.h"
#include "src/ui/components/docking_test_window.h"
#include "src/ui/components/window_docking.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

// Runs the docking scene in its reflow variant on a manual clock and prints where each window
// ended up, with its scale and alpha.
class DockingSceneTest : public engine::testing::UiTest {};

TEST_F(DockingSceneTest, Debug) {
    engine::Viewport::of_tree(&tree)->set_size({1152, 648});
    auto* scene = add<game::DockingTestScene>(true);
    // Sixty steps of 1/60 s advance the scene by one second before the windows are read.
    for (int i = 0; i < 60; ++i) step(1.0 / 60.0);
    for (auto* w : scene->windows())
        printf("%s %f %f %f %f scale %f a %f\n", std::string(w->get_name()).c_str(), w->get_global_position().x, w->get_global_position().y,
               w->get_size().x, w->get_size().y, w->get_scale().x, w->get_modulate().a);
}

}  // namespace
