#pragma once
// How the client shows its tree: a window, an off-screen GL context, or no
// drawing at all (logic only), behind one small interface for the main loop.

#include <memory>
#include <string>

namespace engine {
class Renderer;
class SceneTree;
class Window;
}

namespace client {

enum class DisplayMode { WINDOW, OFFSCREEN, LOGIC_ONLY };

class Display {
public:
    virtual ~Display() = default;
    [[nodiscard]] virtual bool has_window() const = 0;
    // Input and window events (nothing without a window).
    virtual void poll_events(engine::SceneTree& tree) = 0;
    // After the frame was drawn: waits out the rest of the frame under a cap of `max_fps`
    // frames a second (0: no cap); only a window waits.
    virtual void end_frame(int max_fps) = 0;
    // Writes the last drawn frame as PNG.
    [[nodiscard]] virtual bool capture(const std::string& path, std::string* error) = 0;
    [[nodiscard]] virtual bool draws_pixels() const = 0;
    // The desktop window, or null when headless.
    [[nodiscard]] virtual engine::Window* window() const = 0;
    // The renderer drawing the tree (null when none).
    [[nodiscard]] virtual const engine::Renderer* renderer() const { return nullptr; }
};

// True when a window can be opened: a display or Wayland socket is set (or SDL's video driver is
// chosen by hand); otherwise *why says so and what to run instead.
[[nodiscard]] bool display_available(std::string* why);

// Creates the display and attaches its renderer to the tree; null (reason in *error) on failure.
// With `spread_uploads` large new pictures reach the GL over several frames (SplitUploads.h); a
// capture run leaves it off, so the frame it captures shows every picture it draws.
[[nodiscard]] std::unique_ptr<Display> open_display(DisplayMode mode, engine::SceneTree& tree, std::string* error,
                                                    bool spread_uploads = true);
// Registers the renderer's reference scene under REFERENCE_SCENE: without a window the root view
// takes the scene's size; its text uses the packaged fonts.
inline constexpr const char* REFERENCE_SCENE = "reference";
void register_reference_scene(engine::SceneTree& tree, const Display* display);

}  // namespace client
