#pragma once
// Drives the process's window frame through minimise, restore, maximise and restore and
// prints what each step left. A run without a window (off-screen drawing) checks a frame of
// its own against a stand-in window, and says so with "fake=true" on the result line.
//
//   client --tool window_chrome_test
//
// Prints "window_chrome_test minimized=… maximized=… restored=… borderless=…"; exit 0 all
// four true, 2 no window frame, 3 any of them false.

#include <memory>

#include "engine/core/ObjectRef.h"
#include "tools/dev/dev_tool.h"

namespace engine {
class FakeWindowControl;
}

namespace game {
class WindowChromeCheck;
class WindowFrame;
}  // namespace game

namespace tools {

class WindowChromeTest : public DevTool {
public:
    static constexpr std::string_view NAME = "window_chrome_test";
    static constexpr int NO_FRAME = 2;
    static constexpr int CHECK_FAILED = 3;

    WindowChromeTest();
    ~WindowChromeTest() override;

    [[nodiscard]] int run(ToolRun& run) override;
    [[nodiscard]] int resume(ToolRun& run, double delta) override;
    [[nodiscard]] bool keeps_services() const override { return true; }

private:
    [[nodiscard]] int _start(ToolRun& run);
    void _drop_stand_in();

    bool _waited_first_frame = false;
    std::unique_ptr<engine::FakeWindowControl> _fake;  // declared before the frame that uses it
    engine::ObjectRef<game::WindowFrame> _frame;
    std::unique_ptr<game::WindowChromeCheck> _check;
};

}  // namespace tools
