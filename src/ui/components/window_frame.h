#pragma once
// The desktop window's own frame (the window has no system decorations): a
// drag area that moves the window and maximizes or restores on a double
// click, minimize, maximize-or-restore and close buttons, eight resize edges,
// and, only while the game scene is shown and no menu covers it, a top bar
// and a frame around the game. One layer for the whole process, created
// before the first screen. Restoring spreads over three frames so that the
// window system takes the borderless flag and the rectangle in turn.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Vector2i.h"
#include "engine/render/CanvasLayer.h"

namespace engine {
class Button;
class Control;
class InputEvent;
class Panel;
class PanelContainer;
class WindowControl;
enum class WindowEdge;
}  // namespace engine

namespace game {

class WindowFrame : public engine::CanvasLayer {
public:
    static constexpr std::string_view NODE_NAME = "WindowFrame";
    static constexpr int MAXIMIZED_GEOMETRY_TOLERANCE = 8;
    static constexpr int BASE_LAYER = 1000;
    static constexpr std::string_view MAXIMIZE_ICON = "assets/retro_ui/icons/maximize.png";
    static constexpr std::string_view RESTORE_ICON = "assets/retro_ui/icons/restore.png";
    static constexpr std::string_view GAME_SCENE_NAME = "Game";
    static constexpr engine::Vector2i DEFAULT_WINDOWED_SIZE{1280, 720};
    static constexpr engine::Vector2i SMALLEST_RESTORE{960, 540};

    WindowFrame();
    ~WindowFrame() override;

    // The frame under the running tree's root, or nullptr.
    [[nodiscard]] static WindowFrame* get();

    // The window this frame drives (the client's, or a fake in tests); before
    // the frame enters the tree. Without one the frame hides and does nothing.
    // The frame's connections to it are its own and end with the frame.
    void set_window_control(engine::WindowControl* window) { _window = window; }
    [[nodiscard]] engine::WindowControl* window_control() const { return _window; }
    // The system the client runs on ("macOS" minimizes in two steps).
    std::string system_name;
    // When set, the full-screen setting is on (it counts as maximized).
    std::function<bool()> fullscreen_setting;

    // Above 0: the chrome goes above a menu cover at `cover_layer` + 1 and the
    // game chrome hides; 0 lifts the cover.
    void set_menu_cover(int cover_layer);
    [[nodiscard]] bool has_menu_cover() const { return _menu_cover; }

    void _toggle_maximize();
    void _on_minimize_pressed();
    void _on_close_pressed();
    void _restore_borderless();
    void _remember_windowed_rect();
    [[nodiscard]] bool _window_looks_maximized() const;

    bool _restore_borderless_on_focus = false;
    [[nodiscard]] bool restore_in_progress() const { return _restore_in_progress; }
    [[nodiscard]] bool maximized_by_chrome() const { return _maximized_by_chrome; }
    [[nodiscard]] engine::Vector2i windowed_position() const { return _windowed_position; }
    [[nodiscard]] engine::Vector2i windowed_size() const { return _windowed_size; }
    [[nodiscard]] bool game_chrome_visible() const;
    [[nodiscard]] bool resize_edges_visible() const;
    [[nodiscard]] bool shows_restore_icon() const { return _shows_restore_icon; }

    void _ready() override;
    void _process(double delta) override;

private:
    void _on_drag_input(engine::InputEvent* event);
    void _on_edge_input(engine::InputEvent* event, engine::WindowEdge edge);
    void _on_size_changed();
    void _restore();
    void _apply_restore_rect(bool borderless);
    void _sync_icon();
    void _sync_scene_chrome();
    // Runs `step` in the frame `frames` frames from now (0 or 1: the next one).
    void _after_frames(int frames, std::function<void()> step);

    engine::WindowControl* _window = nullptr;
    bool _inactive = false;
    engine::PanelContainer* _top_bar = nullptr;
    engine::Panel* _game_frame = nullptr;
    engine::Control* _root = nullptr;
    engine::Control* _drag_area = nullptr;
    engine::Control* _resize_handles = nullptr;
    engine::Button* _close = nullptr;
    engine::Button* _minimize = nullptr;
    engine::Button* _maximize = nullptr;
    const void* _last_scene = nullptr;
    std::string _last_scene_path;
    engine::Vector2i _windowed_position{0, 0};
    engine::Vector2i _windowed_size = DEFAULT_WINDOWED_SIZE;
    engine::Vector2i _restore_size;
    engine::Vector2i _restore_position;
    bool _has_windowed_rect = false;
    bool _maximized_by_chrome = false;
    bool _maximize_transition_in_progress = false;
    bool _restore_in_progress = false;
    bool _menu_cover = false;
    bool _shows_restore_icon = false;
    struct Pending {
        int frames;
        std::function<void()> step;
    };
    std::vector<Pending> _pending;
};

}  // namespace game
