// The client's window frame as the client adds it: with a window it stands in for the
// system's decorations (the window goes borderless and the frame shows); without one it
// stays hidden.
#include <gtest/gtest.h>

#include "app/window_frame_setup.h"
#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/platform/FakeWindowControl.h"
#include "src/ui/components/window_frame.h"

namespace {

TEST(WindowFrameSetup, TheFrameAddedWithAWindowIsActiveAndWithoutOneHidden) {
    engine::Paths::set_data_root(SOURCE_ROOT);
    for (const bool with_window : {true, false}) {
        SCOPED_TRACE(with_window ? "a desktop window" : "no window");
        engine::SceneTree tree;
        engine::FakeWindowControl window;
        game::WindowFrame* frame = client::add_window_frame(tree, with_window ? &window : nullptr);
        ASSERT_NE(frame, nullptr);
        tree.step(1.0 / 60.0);
        tree.step(1.0 / 60.0);
        EXPECT_EQ(frame->is_visible(), with_window);
        EXPECT_EQ(window.is_borderless(), with_window);
    }
    engine::Paths::set_data_root({});
}

}  // namespace
