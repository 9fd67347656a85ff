// The runner: the tool runs once at the first idle frame, after the services stopped their
// own work, and its status ends the run.

#include "tools/dev/tool_main_loop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/SceneTree.h"
#include "engine/core/Timer.h"
#include "engine/render/Node2D.h"
#include "tools/dev/tool_registry.h"

namespace {

// A service that counts its frames.
class Ticking : public engine::Node {
public:
    Ticking() : engine::Node("Ticking") {}
    // Frames are counted only while processing is on, so the counter shows whether the runner has
    // switched this node off.
    void _ready() override { set_process(true); }
    void _process(double) override { ++frames; }
    int frames = 0;
};

// A tool that notes what the world looked like when it ran.
class Probe : public tools::DevTool {
public:
    // The runner owns the probe, so a test cannot ask it anything afterwards. What it saw is
    // written through pointers to the test's own variables, which must outlive the run.
    Probe(int status, int* runs, std::vector<std::string>* seen) : _status(status), _runs(runs), _seen(seen) {}
    // A failing probe goes through run.fail, as a real tool would, which also writes a line. Any
    // other status is returned unchanged.
    int run(tools::ToolRun& run) override {
        ++*_runs;
        *_seen = run.args;
        return _status == tools::TOOL_FAILED ? run.fail("PROBE", "it broke") : _status;
    }

private:
    int _status;
    int* _runs;
    std::vector<std::string>* _seen;
};

// A tree with one service, a picture below the service and a running timer below the picture.
// Switching off must therefore reach down through the nodes and not stop at the service itself.
// The tree owns the nodes; the pointers here only look at them.
struct World {
    engine::SceneTree tree;
    Ticking* service = nullptr;
    engine::Node2D* picture = nullptr;
    engine::Timer* timer = nullptr;
    int runs = 0;
    std::vector<std::string> seen;

    explicit World(int status) {
        service = static_cast<Ticking*>(tree.add_autoload(std::make_unique<Ticking>()));
        picture = service->add_new<engine::Node2D>();
        timer = picture->add_new<engine::Timer>();
        // Five seconds is far more than the one or two steps of 1/60 second a test takes, so a
        // stopped timer was stopped by the runner and did not run out.
        timer->start(5.0);
        tree.get_root()->add_child(std::make_unique<tools::ToolMainLoop>(std::make_unique<Probe>(status, &runs, &seen),
                                                                         std::vector<std::string>{"/out", "x"}));
    }
};

TEST(ToolMainLoopTest, RunsOnceAtTheFirstFrameWithTheServicesSwitchedOff) {
    World world(tools::TOOL_DONE);
    ASSERT_FALSE(world.timer->is_stopped());
    EXPECT_FALSE(world.tree.step(1.0 / 60.0));
    EXPECT_EQ(world.runs, 1);
    EXPECT_EQ(world.seen, (std::vector<std::string>{"/out", "x"}));
    EXPECT_EQ(world.tree.exit_code(), tools::TOOL_DONE);
    EXPECT_FALSE(world.picture->is_visible());
    EXPECT_TRUE(world.timer->is_stopped());
    // The count is taken after the first step, so a frame the service had before it was switched
    // off does no harm. What matters is that the second step adds none, and that it does not run
    // the tool again.
    const int frames = world.service->frames;
    world.tree.step(1.0 / 60.0);
    EXPECT_EQ(world.service->frames, frames) << "the service still works every frame";
    EXPECT_EQ(world.runs, 1);
}

TEST(ToolMainLoopTest, TheToolsStatusEndsTheRun) {
    // The values 3 and 4 show that a tool's own codes pass through as they are. Each status needs
    // a new world, since the run of the previous one has ended.
    for (const int status : {tools::TOOL_DONE, tools::TOOL_FAILED, tools::TOOL_USAGE, 3, 4}) {
        SCOPED_TRACE(status);
        World world(status);
        world.tree.step(1.0 / 60.0);
        EXPECT_TRUE(world.tree.is_quitting());
        EXPECT_EQ(world.tree.exit_code(), status);
    }
}

TEST(ToolMainLoopTest, AFailureIsOneTaggedLine) {
    engine::SceneTree tree;
    std::vector<std::string> lines;
    // There is no normal output here, so the failure line has to go to the error output. As fail
    // also returns TOOL_FAILED, a tool can report and leave in one statement.
    tools::ToolRun run{tree, {}, nullptr, [&](std::string_view line) { lines.emplace_back(line); }};
    EXPECT_EQ(run.fail("ACTUAL_MAP", "no review spot harbour"), tools::TOOL_FAILED);
    EXPECT_EQ(lines, (std::vector<std::string>{"ACTUAL_MAP FAIL: no review spot harbour"}));
}

TEST(ToolRegistryTest, KnowsItsToolsAndRefusesOthers) {
    const tools::ToolRegistry registry = tools::ToolRegistry::standard();
    EXPECT_TRUE(registry.has("generate_sprite_object_heights"));
    EXPECT_NE(registry.make("generate_sprite_object_heights"), nullptr);
    EXPECT_FALSE(registry.has("no_such_tool"));
    // An unknown name gives a null pointer, so a caller must check has() or the result before
    // using the tool.
    EXPECT_EQ(registry.make("no_such_tool"), nullptr);
}

}  // namespace
