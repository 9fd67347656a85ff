#pragma once
// Window control of an SDL window created elsewhere (the renderer owns it and
// outlives this object). The main loop forwards SDL events through
// handle_event, so focus, minimise and size changes become signals, and calls
// update() once per frame to follow a move or resize started with the pointer.

#include "engine/platform/WindowControl.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class SdlWindowControl : public WindowControl {
public:
    explicit SdlWindowControl(SDL_Window* window);
    ~SdlWindowControl() override;
    SdlWindowControl(const SdlWindowControl&) = delete;
    SdlWindowControl& operator=(const SdlWindowControl&) = delete;

    [[nodiscard]] WindowMode get_mode() const override;
    void set_mode(WindowMode mode) override;
    [[nodiscard]] bool is_borderless() const override;
    void set_borderless(bool borderless) override;
    [[nodiscard]] Vector2i get_position() const override;
    void set_position(Vector2i position) override;
    [[nodiscard]] Vector2i get_size() const override;
    void set_size(Vector2i size) override;
    [[nodiscard]] Vector2i get_min_size() const override;
    void set_min_size(Vector2i size) override;
    [[nodiscard]] Rect2i get_usable_rect() const override;
    void begin_move() override;
    void begin_resize(WindowEdge edge) override;
    void set_hit_test(WindowHitTest hit_test) override;
    [[nodiscard]] bool is_vsync() const override { return _vsync; }
    // Applies to the GL context current on this thread (the renderer's).
    void set_vsync(bool enabled) override;
    [[nodiscard]] bool has_focus() const override;
    [[nodiscard]] int get_refresh_rate() const override;
    void update() override;

    // Returns true when the event concerned this window.
    bool handle_event(const SDL_Event& event);

private:
    enum class Grab { NONE, MOVE, RESIZE };
    [[nodiscard]] static Vector2i global_mouse(bool* left_held);

    SDL_Window* _window;
    bool _vsync = true;
    bool _minimized = false;
    Grab _grab = Grab::NONE;
    WindowEdge _grab_edge = WindowEdge::BOTTOM_RIGHT;
    Vector2i _grab_mouse;
    Rect2i _grab_rect;
};

}  // namespace engine
