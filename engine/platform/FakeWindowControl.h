#pragma once
// A window for headless tests: behaves like a simple window manager
// (maximise fills the usable area, full screen the screen, windowed gives the
// earlier rectangle back), records every call, and lets the test play the
// system's part (focus, restoring a minimised window, moving it by hand).

#include <string>
#include <vector>

#include "engine/platform/WindowControl.h"

namespace engine {

class FakeWindowControl : public WindowControl {
public:
    FakeWindowControl();

    [[nodiscard]] WindowMode get_mode() const override { return _mode; }
    void set_mode(WindowMode mode) override;
    [[nodiscard]] bool is_borderless() const override { return _borderless; }
    void set_borderless(bool borderless) override;
    [[nodiscard]] Vector2i get_position() const override { return _rect.position; }
    void set_position(Vector2i position) override;
    [[nodiscard]] Vector2i get_size() const override { return _rect.size; }
    void set_size(Vector2i size) override;
    [[nodiscard]] Vector2i get_min_size() const override { return _min_size; }
    void set_min_size(Vector2i size) override;
    [[nodiscard]] Rect2i get_usable_rect() const override { return _usable; }
    void begin_move() override;
    void begin_resize(WindowEdge edge) override;
    void set_hit_test(WindowHitTest hit_test) override;
    [[nodiscard]] bool is_vsync() const override { return _vsync; }
    void set_vsync(bool enabled) override;
    [[nodiscard]] bool has_focus() const override { return _focus; }
    [[nodiscard]] int get_refresh_rate() const override { return _refresh_rate; }

    // --- the system's part ---
    void set_screen(Rect2i screen, Rect2i usable);
    void simulate_focus(bool focused);
    // The screen's refresh rate in Hz (0: the system does not say, the default).
    void set_refresh_rate(int hz) { _refresh_rate = hz; }
    // The system brings a minimised window back to the mode it had.
    void simulate_restore();
    // The user or the system moved and sized the window (it is windowed afterwards).
    void simulate_geometry(Rect2i rect);
    void simulate_close_request() { close_requested.emit(); }

    // --- what happened ---
    [[nodiscard]] const std::vector<std::string>& calls() const { return _calls; }
    void clear_calls() { _calls.clear(); }
    [[nodiscard]] int move_requests() const { return _move_requests; }
    [[nodiscard]] const std::vector<WindowEdge>& resize_requests() const { return _resize_requests; }

private:
    void apply_rect(Rect2i rect);
    void change_mode(WindowMode mode);

    WindowMode _mode = WindowMode::WINDOWED;
    WindowMode _mode_before_minimize = WindowMode::WINDOWED;
    bool _borderless = false;
    bool _vsync = true;
    bool _focus = true;
    int _refresh_rate = 0;
    Rect2i _rect{100, 100, 1280, 720};
    Rect2i _restore_rect{100, 100, 1280, 720};
    Vector2i _min_size{1, 1};
    Rect2i _screen{0, 0, 1920, 1080};
    Rect2i _usable{0, 0, 1920, 1040};
    std::vector<std::string> _calls;
    int _move_requests = 0;
    std::vector<WindowEdge> _resize_requests;
};

}  // namespace engine
