#pragma once
// Control of the desktop window, behind an interface so headless tests use
// FakeWindowControl and the client uses SdlWindowControl. Frame-rate cap and
// content scale are settings the main loop and the renderer read from here.

#include <string>

#include "engine/core/Rect2i.h"
#include "engine/core/Signal.h"
#include "engine/core/Vector2i.h"
#include "engine/platform/WindowHitTest.h"

namespace engine {

enum class WindowMode { WINDOWED, MINIMIZED, MAXIMIZED, FULLSCREEN, EXCLUSIVE_FULLSCREEN };

[[nodiscard]] const char* window_mode_name(WindowMode mode);

class WindowControl {
public:
    static constexpr int MAX_FPS_LIMIT = 1000;
    // The cap where the display's refresh rate is not known (or vsync is off).
    static constexpr int FALLBACK_MAX_FPS = 60;
    static constexpr double MIN_CONTENT_SCALE = 0.25;
    static constexpr double MAX_CONTENT_SCALE = 8.0;

    virtual ~WindowControl() = default;

    [[nodiscard]] virtual WindowMode get_mode() const = 0;
    virtual void set_mode(WindowMode mode) = 0;
    [[nodiscard]] virtual bool is_borderless() const = 0;
    virtual void set_borderless(bool borderless) = 0;

    [[nodiscard]] virtual Vector2i get_position() const = 0;  // screen pixels
    virtual void set_position(Vector2i position) = 0;
    [[nodiscard]] virtual Vector2i get_size() const = 0;
    virtual void set_size(Vector2i size) = 0;  // at least get_min_size()
    [[nodiscard]] virtual Vector2i get_min_size() const = 0;
    virtual void set_min_size(Vector2i size) = 0;
    // The usable area (without task bars) of the screen the window is on.
    [[nodiscard]] virtual Rect2i get_usable_rect() const = 0;

    // Moves the window with the pointer until the left button is released.
    virtual void begin_move() = 0;
    // Resizes from an edge or corner with the pointer until the left button is released.
    virtual void begin_resize(WindowEdge edge) = 0;
    // Regions the window system itself treats as drag area and resize border.
    virtual void set_hit_test(WindowHitTest hit_test) = 0;
    [[nodiscard]] const WindowHitTest& get_hit_test() const { return _hit_test; }

    [[nodiscard]] virtual bool is_vsync() const = 0;
    virtual void set_vsync(bool enabled) = 0;
    [[nodiscard]] virtual bool has_focus() const = 0;
    // Refresh rate in Hz of the display the window is on; 0 when the system does not say.
    [[nodiscard]] virtual int get_refresh_rate() const { return 0; }
    [[nodiscard]] bool is_minimized() const { return get_mode() == WindowMode::MINIMIZED; }

    // Per frame, on the main thread: follows a move or resize in progress.
    virtual void update() {}

    // 0 means no cap; clamped to 0..MAX_FPS_LIMIT.
    void set_max_fps(int fps);
    [[nodiscard]] int get_max_fps() const { return _max_fps; }
    // The cap when the player chose none: frames follow the display under vsync (drawing more
    // than it shows is wasted work), FALLBACK_MAX_FPS where its rate is unknown.
    [[nodiscard]] int default_max_fps() const;
    // Factor by which everything the window draws is scaled.
    void set_content_scale(double scale);
    [[nodiscard]] double get_content_scale() const { return _content_scale; }

    Signal<> focus_entered;
    Signal<> focus_exited;
    Signal<bool> minimized_changed;
    Signal<Vector2i> size_changed;
    Signal<WindowMode> mode_changed;
    Signal<double> content_scale_changed;
    Signal<> close_requested;

protected:
    WindowHitTest _hit_test;

private:
    int _max_fps = 0;
    double _content_scale = 1.0;
};

}  // namespace engine
