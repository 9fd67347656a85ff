#include "tools/dev/window_chrome_test.h"

#include "engine/core/SceneTree.h"
#include "engine/platform/FakeWindowControl.h"
#include "src/dev/review/window_chrome_check.h"
#include "src/ui/components/window_frame.h"

namespace tools {

WindowChromeTest::WindowChromeTest() = default;

WindowChromeTest::~WindowChromeTest() { _drop_stand_in(); }

// Frees only a frame that uses _fake; the process's own frame is left alone.
void WindowChromeTest::_drop_stand_in() {
    // The stand-in frame must not outlive the window it is connected to.
    if (game::WindowFrame* frame = _frame.get(); frame && _fake && frame->window_control() == _fake.get()) frame->free();
    _frame = nullptr;
}

int WindowChromeTest::run(ToolRun&) { return TOOL_PENDING; }  // the first frame passes first

int WindowChromeTest::_start(ToolRun& run) {
    auto* frame = dynamic_cast<game::WindowFrame*>(run.tree.get_autoload(game::WindowFrame::NODE_NAME));
    if (!frame) {
        run.err("window_chrome_test: no WindowFrame service in the process");
        return NO_FRAME;
    }
    if (!frame->window_control()) {
        // Nothing to drive: a frame of the check's own over a stand-in window.
        _fake = std::make_unique<engine::FakeWindowControl>();
        auto stand_in = std::make_unique<game::WindowFrame>();
        stand_in->set_name("WindowChromeStandIn");
        stand_in->set_window_control(_fake.get());
        frame = static_cast<game::WindowFrame*>(run.tree.get_root()->add_child(std::move(stand_in)));
    }
    _frame = frame;
    _check = std::make_unique<game::WindowChromeCheck>(*frame, *frame->window_control());
    return TOOL_PENDING;
}

int WindowChromeTest::resume(ToolRun& run, double delta) {
    if (!_waited_first_frame) {
        _waited_first_frame = true;
        return _start(run);
    }
    // The frame belongs to the tree and may be freed between calls, so it is tested before the
    // check uses it.
    if (!_frame.get()) return run.fail("WINDOW_CHROME", "the window frame went away during the check");
    if (!_check->advance(delta)) return TOOL_PENDING;
    std::string line = game::WindowChromeCheck::result_line(_check->results());
    if (_fake) line += " fake=true";
    run.out(line);
    const bool passed = _check->results().all();
    // The check was built on references to the frame and its control, so it goes first.
    _check.reset();
    _drop_stand_in();
    return passed ? TOOL_DONE : CHECK_FAILED;
}

}  // namespace tools
