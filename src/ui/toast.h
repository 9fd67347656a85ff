#pragma once
// Short coloured messages at the top-right corner for results of the
// player's own actions (a copied link, a refused command): each fades in,
// stays for its duration, fades out and is freed. The newest is on top and
// pushes the older ones down. Drawn on a canvas layer above the notice cards;
// takes no pointer input.

#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/render/CanvasLayer.h"
#include "src/core/toast_links.h"

namespace engine {
class VBoxContainer;
}

namespace game {

class Toast : public engine::CanvasLayer, public ToastLinks {
public:
    enum class Level { INFO, SUCCESS, WARN, ERROR };

    static constexpr std::string_view SERVICE_NAME = "Toast";
    static constexpr int LAYER = 121;  // above the notice cards
    static constexpr double DEFAULT_DURATION = 3.5;
    static constexpr double FADE_IN = 0.15;
    static constexpr double FADE_OUT = 0.3;
    static constexpr float WIDTH = 360.0f;
    static constexpr float MARGIN = 16.0f;  // from the top and right edges
    static constexpr int SPACING = 8;
    static constexpr int CORNER_RADIUS = 6;
    static constexpr int FONT_SIZE = 14;
    // Server messages can raise toasts: past this many at once, the oldest go.
    static constexpr int MAX_TOASTS = 8;

    Toast();
    ~Toast() override;

    [[nodiscard]] static Toast* get();
    [[nodiscard]] static engine::Color level_color(Level level);

    // The text is shown as it is (never read as markup). A negative or
    // non-number duration counts as 0: the toast still fades in and out.
    void show_toast(std::string_view text, Level level = Level::INFO, double duration = DEFAULT_DURATION);
    void info(std::string_view text, double duration = DEFAULT_DURATION) { show_toast(text, Level::INFO, duration); }
    void success(std::string_view text, double duration = DEFAULT_DURATION) {
        show_toast(text, Level::SUCCESS, duration);
    }
    void warn(std::string_view text, double duration = DEFAULT_DURATION) { show_toast(text, Level::WARN, duration); }
    void error(std::string_view text, double duration = DEFAULT_DURATION) { show_toast(text, Level::ERROR, duration); }
    void success_toast(std::string_view text) override { success(text); }
    void warn_toast(std::string_view text) override { warn(text); }

    // The column of toasts, newest first.
    [[nodiscard]] engine::VBoxContainer* column() const { return _column; }
    [[nodiscard]] int toast_count() const;

    void _ready() override;

private:
    engine::VBoxContainer* _column = nullptr;
};

}  // namespace game
