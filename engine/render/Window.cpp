/*
 * Opens an SDL window with an OpenGL 3.3 core context, shows frames in it and turns its events
 * into input for a scene tree. Creation goes from video subsystem to window to context, as each
 * needs the one before, and gives null with a reason on failure. Sizes come in two units, window
 * units for events and drawable pixels for GL, and the methods convert between them. The frame
 * limiter measures from a start time that creation sets first and each limiter call renews.
 */
#include "engine/render/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <string_view>
#include <thread>

#include "engine/core/SceneTree.h"
#include "engine/input/InputEventScreenDrag.h"
#include "engine/input/InputEventScreenTouch.h"
#include "engine/platform/SdlQuitAtExit.h"
#include "engine/render/SdlInput.h"
#include "engine/render/Viewport.h"
#include "engine/render/WindowSubBuffer.h"

namespace engine {
namespace {

// A steady clock never steps back, so the unsigned differences taken from it cannot wrap when the
// system time is changed.
std::uint64_t now_ns() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

std::unique_ptr<Window> Window::create(const WindowSettings& settings, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("no video: ") + SDL_GetError();
        return nullptr;
    }
    sdl_quit_at_exit();
    // With no display answering, SDL falls back to a driver that draws nowhere: the window would
    // run unseen. Only a driver asked for by name is taken.
    if (const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        driver == "offscreen" || driver == "dummy") {
        // The variable may list several drivers, so the name is searched for inside it:
        // "x11,dummy" accepts dummy, while "x11" or an unset variable refuses it.
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (!asked || std::string_view(asked).find(driver) == std::string_view::npos) {
            const char* display = SDL_getenv("DISPLAY");
            if (error)
                *error = "no display answers" + (display ? std::string(" at DISPLAY=") + display : std::string()) +
                         " (only SDL's " + std::string(driver) + " driver started)";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // With high DPI allowed, the drawable may have more pixels than the window has units;
    // get_content_scale gives the ratio.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.borderless) flags |= SDL_WINDOW_BORDERLESS;
    // The desktop kind of fullscreen keeps the display's current mode instead of switching it.
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::unique_ptr<Window> window(new Window());
    window->_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       settings.size.x, settings.size.y, flags);
    if (!window->_window) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    window->_context = SDL_GL_CreateContext(window->_window);
    if (!window->_context) {
        if (error) *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        // Returning destroys the half-built window: its destructor skips the null context, closes
        // the window and releases the video subsystem.
        return nullptr;
    }
    // The swap interval set by set_vsync applies to the current context, so this comes first.
    window->make_current();
    window->_shows_parts = window_sub_buffer::available(window->_window);
    window->set_vsync(settings.vsync);
    window->set_max_fps(settings.max_fps);
    // Starts the clock here, so the first limit_frame_rate call measures from the end of creation.
    window->_frame_start_ns = now_ns();
    return window;
}

Window::~Window() {
    // The context goes before the window it draws into; either can be null when creation failed
    // part way.
    if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::make_current() { return SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context)) == 0; }

void Window::present() { SDL_GL_SwapWindow(_window); }

void Window::present_parts(std::span<const Rect2i> parts) {
    // Without support for parts the whole back buffer is swapped, and the rectangles have no
    // effect.
    if (!_shows_parts) {
        present();
        return;
    }
    window_sub_buffer::show(parts, get_drawable_size().y);
}

Vector2i Window::get_drawable_size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

Vector2i Window::get_size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {w, h};
}

float Window::get_content_scale() const {
    const Vector2i points = get_size();
    const Vector2i pixels = get_drawable_size();
    // A drawable 2560 pixels wide in a window 1280 units wide gives 2. A zero width gives 1 rather
    // than a division by zero.
    return points.x > 0 ? static_cast<float>(pixels.x) / static_cast<float>(points.x) : 1.0f;
}

void Window::set_vsync(bool enabled) {
    // Adaptive sync first; plain sync when the driver lacks it.
    if (enabled && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!enabled) SDL_GL_SetSwapInterval(0);
    // Keeps what was asked for, not what the driver granted: both interval calls may fail and this
    // still says true.
    _vsync = enabled;
}

void Window::set_fullscreen(bool fullscreen) {
    SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::is_fullscreen() const { return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::limit_frame_rate() {
    if (_max_fps > 0) {
        // At 60 frames a second the budget is 16,666,666 ns; a frame that took 10,000,000 sleeps
        // for the other 6,666,666. A cap of zero or less skips this, and with it the division.
        const std::uint64_t budget = 1'000'000'000ull / static_cast<std::uint64_t>(_max_fps);
        const std::uint64_t spent = now_ns() - _frame_start_ns;
        if (spent < budget) std::this_thread::sleep_for(std::chrono::nanoseconds(budget - spent));
    }
    // The next frame counts from now, sleep included, so time lost in a late frame is not made up
    // by shortening later ones.
    _frame_start_ns = now_ns();
}

void Window::poll_events(SceneTree& tree) {
    Viewport* view = Viewport::of_tree(&tree);
    const Vector2i points = get_size();
    // Both sizes are read once per call, so a resize met in the loop below changes the scaling
    // only from the next call. A 1152 x 648 view in a 2304 x 1296 window scales by 0.5, which puts
    // a mouse at (1000, 500) at (500, 250).
    const Vector2 view_size = view->get_size().to_float();
    // Window units to view pixels (the view is stretched over the whole window).
    const Vector2 scale = points.x > 0 && points.y > 0 ? view_size / points.to_float() : Vector2{1, 1};
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The observer gets the raw event ahead of all handling, including events that never
        // become input.
        if (event_observer) event_observer(event);
        if (event.type == SDL_QUIT) {
            close_requested.emit();
            tree.quit();
            // Quitting does not end the loop; events still queued are handled too.
            continue;
        }
        if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                // Listeners get drawable pixels, not the window units the event carries.
                case SDL_WINDOWEVENT_SIZE_CHANGED: resized.emit(get_drawable_size()); break;
                case SDL_WINDOWEVENT_EXPOSED: exposed.emit(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: focus_changed.emit(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: focus_changed.emit(false); break;
                default: break;
            }
            continue;
        }
        std::unique_ptr<InputEvent> input = translate_sdl_event(event, scale);
        if (!input) continue;
        // SDL reports fingers as fractions of the window, so they are multiplied by the view's
        // size and not by scale: 0.5 across a view 1152 wide is 576.
        if (auto* touch = dynamic_cast<InputEventScreenTouch*>(input.get())) touch->position = touch->position * view_size;
        if (auto* drag = dynamic_cast<InputEventScreenDrag*>(input.get())) {
            drag->position = drag->position * view_size;
            drag->relative = drag->relative * view_size;
        }
        // The view's mouse position is set before the event is pushed, so a handler that asks the
        // view already finds the new place.
        if (event.type == SDL_MOUSEMOTION)
            view->set_mouse_position(Vector2{float(event.motion.x), float(event.motion.y)} * scale);
        // A converted finger event takes the mouse event's place, and with null the mouse event
        // goes on as it is. This comes after the touch scaling above, so a finger made from the
        // mouse is not multiplied by the view size.
        if (_mouse_as_touch)
            if (std::unique_ptr<InputEvent> finger = _mouse_as_touch->convert(*input)) input = std::move(finger);
        tree.push_input(*input);
    }
}

}  // namespace engine
