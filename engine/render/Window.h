#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context (through libepoxy),
// vertical sync, a frame-rate cap, fullscreen and the content scale of HiDPI
// screens. Its events become the engine's input events, pushed into a tree.
// The SDL window is exposed for the platform layer's window control.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Signal.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector2i.h"
#include "engine/input/MouseAsTouch.h"
#include "engine/render/RenderContext.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class SceneTree;

struct WindowSettings {
    std::string title = "Client";
    Vector2i size{1152, 648};
    bool vsync = true;
    bool fullscreen = false;
    bool resizable = true;
    bool borderless = false;
    int max_fps = 0;  // 0: no cap
};

class Window : public RenderContext {
public:
    // Opens the window and makes its context current; null (reason in *error) without a display or GL 3.3.
    [[nodiscard]] static std::unique_ptr<Window> create(const WindowSettings& settings, std::string* error = nullptr);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool make_current() override;
    void present() override;
    [[nodiscard]] bool keeps_back_buffer() const override { return _shows_parts; }
    void present_parts(std::span<const Rect2i> parts) override;
    [[nodiscard]] bool has_window() const override { return true; }
    [[nodiscard]] Vector2i get_drawable_size() const override;

    [[nodiscard]] Vector2i get_size() const;  // in window units (points)
    // Drawable pixels per window unit (2 on a HiDPI screen).
    [[nodiscard]] float get_content_scale() const;
    void set_vsync(bool enabled);
    [[nodiscard]] bool is_vsync_enabled() const { return _vsync; }
    void set_fullscreen(bool fullscreen);
    [[nodiscard]] bool is_fullscreen() const;
    void set_max_fps(int fps) { _max_fps = fps < 0 ? 0 : fps; }
    [[nodiscard]] int get_max_fps() const { return _max_fps; }
    // Waits out the rest of the frame when a cap is set; call once per frame.
    void limit_frame_rate();

    // Drains pending events: input goes to tree.push_input (the root view's mouse
    // position follows the pointer), a close request asks the tree to quit.
    void poll_events(SceneTree& tree);
    // The left mouse button acts as finger 0 (a desktop stand-in for one finger).
    void set_mouse_as_touch(bool on) { _mouse_as_touch = on ? std::make_unique<MouseAsTouch>() : nullptr; }

    [[nodiscard]] SDL_Window* get_sdl_window() const { return _window; }
    // Sees every SDL event first (the platform's window control follows focus,
    // minimise and size through it); the window still handles the event after.
    std::function<void(const SDL_Event&)> event_observer;

    Signal<Vector2i> resized;      // new drawable size
    Signal<> exposed;              // the system lost the window's picture (uncovered, restored)
    Signal<bool> focus_changed;
    Signal<> close_requested;

private:
    Window() = default;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;  // SDL_GLContext
    bool _vsync = true;
    bool _shows_parts = false;  // WindowSubBuffer.h
    int _max_fps = 0;
    std::uint64_t _frame_start_ns = 0;
    std::unique_ptr<MouseAsTouch> _mouse_as_touch;
};

}  // namespace engine
