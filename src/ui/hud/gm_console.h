#pragma once
// The staff log console (node Control/GMConsole): a small window over the game in
// which a game master reads the tail of the client's own log file while playing.
// It moves, folds and resizes, but never docks among the HUD windows; it reads the
// file every POLL_INTERVAL while open and sends nothing.

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Panel.h"
#include "src/ui/hud/hud_window.h"

namespace engine {
class InputEvent;
class MarginContainer;
}  // namespace engine

namespace game {

class GmConsoleReader;
class HudWindowCollapse;
class LogView;
class PanelTitleBar;

class GmConsole : public engine::Panel, public HudWindow {
public:
    static constexpr const char* NODE_NAME = "GMConsole";
    static constexpr double POLL_INTERVAL = 0.25;
    static constexpr float DEFAULT_W_RATIO = 0.5f;
    static constexpr float DEFAULT_H_RATIO = 0.32f;
    static constexpr float TOP_MARGIN_RATIO = 0.08f;
    static constexpr engine::Vector2 MIN_SIZE{260.0f, 130.0f};
    static constexpr float GRAB_SIZE = 14.0f;
    static constexpr float SCROLL_STEP_PX = 48.0f;
    static constexpr engine::Color GRIP_COLOR{0.5f, 0.4f, 0.28f, 0.5f};

    // The file read: the client's log unless a test names another.
    explicit GmConsole(std::optional<std::filesystem::path> file = std::nullopt);
    ~GmConsole() override;

    // --- HudWindow ---
    bool set_open(bool open, bool instant = false) override;
    [[nodiscard]] std::optional<bool> is_open() const override { return _open; }
    [[nodiscard]] bool is_collapsed() const override;
    bool toggle_open() override { return set_open(!_open); }
    bool set_collapsed(bool collapsed);

    [[nodiscard]] LogView* view() const { return _view; }
    [[nodiscard]] const GmConsoleReader& reader() const { return *_reader; }
    // The size and place the console takes in a viewport of this size.
    struct Geometry {
        engine::Vector2 position, size;
    };
    [[nodiscard]] static Geometry default_geometry(engine::Vector2 viewport);

    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;

private:
    void _build();
    void _poll();
    void _clamp_to_screen();
    [[nodiscard]] engine::Vector2 _viewport_size() const;
    bool _handle_grip(engine::InputEvent& event);

    std::unique_ptr<GmConsoleReader> _reader;
    std::unique_ptr<HudWindowCollapse> _collapse;
    PanelTitleBar* _title_bar = nullptr;
    engine::MarginContainer* _body = nullptr;
    LogView* _view = nullptr;
    engine::Control* _grip = nullptr;
    bool _open = false;
    bool _primed = false;
    bool _geometry_applied = false;
    bool _resizing = false;
    double _since_poll = 0.0;
};

}  // namespace game
