// The frame meter counts a frame at each draw end of the tree's renderer and keeps what it
// cost; a renderer that does not time the GPU leaves the GPU time at 0.

#include "tools/dev/frame_meter.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/ui/ColorRect.h"
#include "engine/render/Renderer.h"
#include "engine/render/SubViewport.h"

namespace {

TEST(FrameMeterTest, EveryDrawEndIsOneFrameWithItsDrawsAndNoGpuTimeWithoutTimerQueries) {
    engine::SceneTree tree;
    auto renderer = engine::Renderer::create_recording();
    renderer->attach(tree);
    auto* view = tree.get_root()->add_new<engine::SubViewport>("View");
    view->set_size({64, 64});
    view->set_update_mode(engine::SubViewport::UpdateMode::ALWAYS);
    auto* rect = view->add_new<engine::ColorRect>("Rect");
    rect->set_size({32, 32});

    tools::FrameMeter meter;
    meter.attach(tree, view);
    tree.step(1.0 / 60.0);
    EXPECT_EQ(meter.frames(), 1u);
    EXPECT_EQ(meter.last().interval_ms, 0.0) << "no interval before the first frame";
    tree.step(1.0 / 60.0);
    tree.step(1.0 / 60.0);
    EXPECT_EQ(meter.frames(), 3u);
    EXPECT_GE(meter.last().interval_ms, 0.0);
    EXPECT_GT(meter.last().draw_calls, 0.0) << "the view's rectangle was drawn";
    EXPECT_EQ(meter.last().render_gpu_ms, 0.0) << "the recording renderer has no GPU timer";

    meter.detach();
    tree.step(1.0 / 60.0);
    EXPECT_EQ(meter.frames(), 3u) << "detached, it counts no more";
    renderer->detach();
}

}  // namespace
