/*
 * Opens one of three displays and ties its renderer to the scene tree. Window and off-screen runs
 * own a GL context and a renderer made on it, while a logic-only run has a recording renderer and
 * no context. The main loop then works through the Display it gets back. In a window, signals keep
 * the root view's size and the shown picture up to date. The reference scene is registered here
 * too, but built when it is opened.
 */
#include "app/render_setup.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/SceneTree.h"
#include "engine/io/Paths.h"
#include "engine/platform/WindowControl.h"
#include "engine/render/ReferenceScene.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderWarmUp.h"
#include "engine/render/SplitUploads.h"
#include "engine/render/Viewport.h"
#include "engine/render/Window.h"
#include "engine/text/FontFace.h"
#include "engine/text/TextFont.h"
#include "src/menu/world_warm_up.h"

namespace client {
namespace {

// One class serves all three modes: a null _window turns event polling and frame waiting off, and
// _context is null in a logic-only run.
class RenderedDisplay : public Display {
public:
    RenderedDisplay(std::unique_ptr<engine::RenderContext> context, engine::Window* window,
                    std::unique_ptr<engine::Renderer> renderer)
        : _context(std::move(context)), _window(window), _renderer(std::move(renderer)) {}
    ~RenderedDisplay() override { _renderer.reset(); }  // GL objects go before their context

    [[nodiscard]] bool has_window() const override { return _window != nullptr; }
    void poll_events(engine::SceneTree& tree) override {
        if (_window) _window->poll_events(tree);
    }
    void end_frame(int max_fps) override {
        if (!_window) return;
        _window->set_max_fps(max_fps);
        _window->limit_frame_rate();
    }
    // An empty image counts as a failure, so no file is written for it; error may be null.
    bool capture(const std::string& path, std::string* error) override {
        const engine::Image frame = _renderer ? _renderer->capture_frame() : engine::Image{};
        if (frame.is_empty()) {
            if (error) *error = "nothing was drawn";
            return false;
        }
        if (!frame.save_png(path)) {
            if (error) *error = "cannot write " + path;
            return false;
        }
        return true;
    }
    [[nodiscard]] bool draws_pixels() const override { return _renderer && _renderer->is_gpu(); }
    [[nodiscard]] engine::Window* window() const override { return _window; }
    [[nodiscard]] const engine::Renderer* renderer() const override { return _renderer.get(); }

private:
    std::unique_ptr<engine::RenderContext> _context;
    // Not owned: in window mode it points at the same object as _context, and otherwise it is
    // null.
    engine::Window* _window;
    std::unique_ptr<engine::Renderer> _renderer;
};

// A variable set to an empty string counts as unset.
bool is_set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

// Looks at the environment and for a socket file but opens no connection, so creating the window
// can still fail after a true answer.
bool display_available(std::string* why) {
    if (is_set("DISPLAY") || is_set("WAYLAND_DISPLAY") || is_set("SDL_VIDEODRIVER")) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        // With the error code, a folder that cannot be read counts as having no socket instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::path(runtime) / "wayland-0", ec)) return true;
    }
    if (why)
        *why = "no display found (DISPLAY and WAYLAND_DISPLAY are unset); run with --headless-render to draw "
               "off-screen, or --headless for logic only";
    return false;
}

std::unique_ptr<Display> open_display(DisplayMode mode, engine::SceneTree& tree, std::string* error,
                                      bool spread_uploads) {
    std::unique_ptr<engine::RenderContext> context;
    engine::Window* window = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
    if (mode == DisplayMode::LOGIC_ONLY) {
        renderer = engine::Renderer::create_recording();
    } else {
        if (mode == DisplayMode::WINDOW) {
            engine::WindowSettings settings;
            settings.max_fps = engine::WindowControl::FALLBACK_MAX_FPS;
            auto opened = engine::Window::create(settings, error);
            // Taken before the move; moving the owner leaves the window where it is, so this
            // pointer stays valid while context lives.
            window = opened.get();
            context = std::move(opened);
        } else {
            context = engine::create_headless_context(error);
        }
        if (!context) return nullptr;
        renderer = engine::Renderer::create_gl(*context, error);
        if (!renderer) return nullptr;
        // The world's programs are made while the menus show, not in the first world frame.
        renderer->warm_up(game::world_warm_up_looks());
        // The world's first frames make tens of megabytes of new pictures: spread over frames.
        if (spread_uploads) renderer->set_upload_frame_bytes(engine::SplitUploads::FRAME_BYTES);
        if (window) {
            engine::Viewport* view = engine::Viewport::of_tree(&tree);
            view->set_size(window->get_drawable_size());
            // The root view follows the window's drawable size.
            window->resized.connect(view, [view](engine::Vector2i size) { view->set_size(size); });
            // An idle screen is not drawn again and again; captures off-screen always draw.
            renderer->set_skip_repeated_frames(true);
            // Skipping unchanged frames relies on the window still holding the last picture. An
            // exposed window may have lost it, so the renderer has to forget what it showed and
            // draw again.
            window->exposed.connect([shown = renderer.get()] { shown->forget_shown(); });
        }
    }
    renderer->attach(tree);
    return std::make_unique<RenderedDisplay>(std::move(context), window, std::move(renderer));
}

// The builder runs when the scene is opened, not here, so the tree and any display must still
// exist then. A null display, as passed for the help listing, counts as no window.
void register_reference_scene(engine::SceneTree& tree, const Display* display) {
    tree.register_scene(REFERENCE_SCENE, [&tree, display] {
        engine::Viewport* view = engine::Viewport::of_tree(&tree);
        if (!display || !display->has_window()) view->set_size(engine::REFERENCE_SCENE_SIZE);
        view->set_clear_color({0, 0, 0, 1});
        const std::string root = engine::Paths::data_root().string();
        std::shared_ptr<engine::Font> font;
        // If the font file cannot be loaded, font stays null and the scene is built without it.
        if (auto face = engine::FontFace::load_file(root + "/assets/fonts/DejaVuSans.ttf", nullptr))
            font = engine::TextFont::create({std::shared_ptr<const engine::FontFace>(std::move(face))}, nullptr);
        return engine::build_reference_scene({font, root + "/shaders"});
    });
}

}  // namespace client
