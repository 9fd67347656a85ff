// The docking scene drawn by the headless renderer, both variants: the lane
// guides show over the backdrop, the three windows sit on their lanes, and
// after the reflow the fourth fills the middle lane while the window it
// displaced sits below the left one. DOCKING_CAPTURE_DIR names where the two
// captures are written for review.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/CallQueue.h"
#include "engine/render/Viewport.h"
#include "src/ui/components/docking_grid_overlay.h"
#include "src/ui/components/docking_test_scene.h"
#include "tests/src/ui/look_test_kit.h"
#include "tests/support/render/RenderTestKit.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;

class DockingCaptureTest : public look_test::LookFixture {
public:
    engine::Image capture_scene(bool reflow) {
        engine::testkit::HeadlessGL gl = engine::testkit::make_headless_gl();
        if (!gl.ok()) {
            ADD_FAILURE() << gl.error;
            return {};
        }
        engine::CallQueue::main().clear();
        engine::Viewport* view = engine::Viewport::of_tree(&tree);
        view->set_size({1152, 648});
        view->set_default_texture_filter(engine::TextureFilter::NEAREST);
        auto* scene = tree.get_root()->add_new<game::DockingTestScene>(reflow);
        gl.renderer->attach(tree);
        for (int i = 0; i < 60; ++i) tree.step(1.0 / 60.0);
        engine::Image out = gl.renderer->capture_frame();
        gl.renderer->detach();
        scene->free();
        engine::CallQueue::main().clear();
        return out;
    }
};

int channel(float v) { return static_cast<int>(v * 255.0f + 0.5f); }

// Captures, one per test.
engine::Image captured(DockingCaptureTest& test, bool reflow, engine::Image (DockingCaptureTest::*capture)(bool)) {
    engine::Image image = (test.*capture)(reflow);
    const char* dir = std::getenv("DOCKING_CAPTURE_DIR");
    const fs::path out = (dir && *dir ? fs::path(dir) : fs::path(::testing::TempDir())) /
                         (reflow ? "dock_reflow.png" : "dock.png");
    EXPECT_TRUE(image.save_png(out.string()));
    std::printf("docking capture: %s\n", out.string().c_str());
    return image;
}

float reddest_near(const engine::Image& image, int x, int y) {
    float best = 0;
    for (int dx = -2; dx <= 2; ++dx) best = std::max(best, image.get_pixel(x + dx, y).r);
    return best;
}

TEST_F(DockingCaptureTest, ThreeWindowsOnTheirLanesUnderTheGuides) {
    const engine::Image image = captured(*this, false, &DockingCaptureTest::capture_scene);
    ASSERT_EQ(image.get_size(), engine::Vector2i(1152, 648));
    // Between two guides the backdrop is bare; a guide tints it, and its centre line is bright red.
    const Color bare = image.get_pixel(212, 540);
    EXPECT_EQ(channel(bare.g), channel(0.27f));
    const Color fill = image.get_pixel(60, 540);
    EXPECT_GT(fill.r, bare.r);
    EXPECT_GT(reddest_near(image, 108, 540), bare.r + 0.3f);
    // The middle lane is open below the map window; the window's veil darkens its own lane.
    EXPECT_GT(image.get_pixel(560, 400).g, 0.22f);
    EXPECT_LT(image.get_pixel(560, 200).g, 0.2f);
    EXPECT_GT(image.get_pixel(60, 400).g, 0.22f);
}

TEST_F(DockingCaptureTest, AfterTheReflowTheFourthFillsTheMiddleAndTheDisplacedOneSitsBelowTheLeft) {
    const engine::Image image = captured(*this, true, &DockingCaptureTest::capture_scene);
    ASSERT_EQ(image.get_size(), engine::Vector2i(1152, 648));
    EXPECT_LT(image.get_pixel(560, 400).g, 0.2f);
    EXPECT_LT(image.get_pixel(560, 560).g, 0.2f);
    EXPECT_LT(image.get_pixel(60, 400).g, 0.2f);
    EXPECT_GT(image.get_pixel(60, 540).g, 0.22f);  // below the displaced one the lane is open again
}

}  // namespace
