#pragma once
// How the client shows its tree: a window, an off-screen GL context, or no
// drawing at all (logic only), behind one small interface for the main loop.

#include <memory>
#include <string>

namespace engine {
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
    // After the frame was drawn: frame-rate cap.
    virtual void end_frame() = 0;
    // Writes the last drawn frame as PNG.
    [[nodiscard]] virtual bool capture(const std::string& path, std::string* error) = 0;
    [[nodiscard]] virtual bool draws_pixels() const = 0;
    // The desktop window, or null when headless.
    [[nodiscard]] virtual engine::Window* window() const = 0;
};

// Creates the display and attaches its renderer to the tree; null (reason in *error) on failure.
[[nodiscard]] std::unique_ptr<Display> open_display(DisplayMode mode, engine::SceneTree& tree, std::string* error);
// Sizes the root view to the reference scene and adds it (with text from the packaged fonts).
void show_reference_scene(engine::SceneTree& tree, Display& display);

}  // namespace client
