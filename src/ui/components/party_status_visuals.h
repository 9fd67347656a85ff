#pragma once
// The status-panel look shared by the player status panel, the party window
// and the HUD's experience readouts: the bold interface font, a palette and
// makers of the smoothed track, fill, avatar and badge boxes. Stateless.

#include <memory>
#include <string_view>

#include "engine/core/Color.h"

namespace engine {
class Font;
class Label;
class StyleBoxFlat;
}  // namespace engine

namespace game {

class PartyStatusVisuals {
public:
    static constexpr std::string_view UI_FONT = "assets/fonts/OpenSans-Bold.ttf";
    static constexpr engine::Color TEXT_OUTLINE_COLOR{0.008f, 0.012f, 0.02f, 0.96f};
    static constexpr engine::Color NAME_COLOR{0.94f, 0.86f, 0.65f, 1.0f};
    static constexpr engine::Color MUTED_COLOR{0.68f, 0.65f, 0.58f, 0.92f};
    static constexpr engine::Color VALUE_COLOR{0.98f, 0.98f, 0.96f, 1.0f};
    static constexpr engine::Color GOLD_COLOR{0.78f, 0.63f, 0.29f, 1.0f};
    static constexpr engine::Color HP_COLOR{0.82f, 0.16f, 0.09f, 1.0f};
    static constexpr engine::Color MANA_COLOR{0.08f, 0.44f, 0.82f, 1.0f};
    static constexpr engine::Color LEVEL_COLOR{0.95f, 0.64f, 0.16f, 1.0f};
    static constexpr engine::Color JOB_COLOR{0.63f, 0.38f, 0.82f, 1.0f};
    static constexpr engine::Color TRACK_COLOR{0.012f, 0.018f, 0.027f, 0.76f};
    static constexpr engine::Color TRACK_BORDER_COLOR{0.55f, 0.31f, 0.09f, 0.72f};

    // The bold face; null when the file is missing.
    [[nodiscard]] static std::shared_ptr<engine::Font> ui_font();
    static void style_label(engine::Label* label, const engine::Color& color, int font_size, int outline_size = 2);
    [[nodiscard]] static std::shared_ptr<engine::StyleBoxFlat> track_style(int radius = 3);
    [[nodiscard]] static std::shared_ptr<engine::StyleBoxFlat> fill_style(const engine::Color& color, int radius = 2);
    // state: "hover", "focus", "pressed" or anything else for the idle look.
    [[nodiscard]] static std::shared_ptr<engine::StyleBoxFlat> avatar_style(int radius, std::string_view state = "normal",
                                                                            int border_width = 1);
    [[nodiscard]] static std::shared_ptr<engine::StyleBoxFlat> badge_style();
};

}  // namespace game
