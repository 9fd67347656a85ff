#pragma once
// How every window, dialog, button, tab strip and list of the game looks:
// warm light text and bronze borders on dark translucent brown, pixel-art
// buttons drawn with nearest-neighbour filtering, flat boxes without
// anti-aliasing. Stateless: each operation styles the node it is given or
// returns a new style box. The window frame itself is a WindowFrameStyle.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Vector2.h"
#include "engine/ui/StyleBox.h"
#include "src/core/window_frame_style.h"

namespace engine {
class AcceptDialog;
class BaseButton;
class Button;
class ColorRect;
class Control;
class Label;
class Node;
class Separator;
class StyleBoxFlat;
class TabContainer;
}  // namespace engine

namespace game {

class WindowSkin {
public:
    static constexpr float HEADER_HEIGHT = 24.0f;
    static constexpr float TITLE_BAR_HEIGHT = 22.0f;
    static constexpr float PAD_SIDE = 6.0f;
    static constexpr float PAD_TOP = 1.0f;
    static constexpr float PAD_BOTTOM = 6.0f;
    static constexpr float CONTENT_TOP = 28.0f;
    static constexpr int TITLE_FONT_SIZE = 13;
    static constexpr engine::Vector2 BUTTON_SIZE{20.0f, 20.0f};

    static constexpr engine::Color WARM{0.94f, 0.86f, 0.65f};
    static constexpr engine::Color MUTED{0.62f, 0.6f, 0.55f};
    static constexpr engine::Color HOVER_TEXT{0.86f, 0.82f, 0.74f};
    static constexpr engine::Color BRONZE{0.55f, 0.36f, 0.18f};
    static constexpr engine::Color BRONZE_LIGHT{0.66f, 0.45f, 0.26f};
    static constexpr engine::Color BRONZE_DIM{0.3f, 0.2f, 0.1f};
    static constexpr engine::Color RULE{0.44f, 0.29f, 0.15f, 0.55f};
    static constexpr engine::Color BUTTON_BG{0.0f, 0.0f, 0.0f, 0.3f};
    static constexpr engine::Color BUTTON_HOVER_BG{0.3f, 0.2f, 0.1f, 0.3f};
    static constexpr engine::Color BUTTON_PRESSED_BG{0.0f, 0.0f, 0.0f, 0.42f};
    static constexpr engine::Color BUTTON_BORDER{0.36f, 0.24f, 0.12f, 0.9f};
    static constexpr engine::Color SELECTED_BG{0.55f, 0.36f, 0.18f, 0.22f};
    static constexpr engine::Color SECTION_BG{0.0f, 0.0f, 0.0f, 0.16f};
    static constexpr engine::Color INSET_BG{0.0f, 0.0f, 0.0f, 0.3f};
    static constexpr engine::Color ROW_HOVER_BG{1.0f, 0.85f, 0.6f, 0.05f};
    static constexpr engine::Color ROW_RULE{0.3f, 0.2f, 0.1f, 0.45f};
    static constexpr engine::Color BRIGHT_TEXT{1.0f, 0.95f, 0.8f};

    static constexpr const char* BUTTON_ART = "assets/images/ui/minimap_refined/buttons/";
    static constexpr const char* BUTTON_STATES[] = {"normal", "hover", "pressed", "disabled"};
    static constexpr std::string_view DIALOG_THEME = "themes/retro_game_theme";  // RetroGameTheme
    // Node metas: skip the subtree in style_tree / in the density pass of style_central.
    static constexpr const char* SKIN_IGNORE = "window_skin_ignore";
    static constexpr const char* DENSITY_IGNORE = "compact_density_ignore";
    // Replaces the toolkit's own cancel text (and only that) in style_dialog.
    static constexpr const char* CANCEL_KEY = "CANCEL_BUTTON";

    [[nodiscard]] static std::shared_ptr<engine::StyleBoxFlat> flat(const engine::Color& background,
                                                                    const engine::Color& border, int border_width = 1,
                                                                    float pad_x = 12.0f, float pad_y = 4.0f,
                                                                    bool left_bar = false);
    [[nodiscard]] static std::shared_ptr<WindowFrameStyle> frame(WindowFrameStyle::Mode mode);
    static void dock(engine::Control* panel);
    static void solid(engine::Control* panel);
    static void style_dialog(engine::AcceptDialog* dialog);
    static void inset(engine::Control* control);
    static void style_title(engine::Label* label);
    static void style_close(engine::Button* button);
    static void style_header_button(engine::Button* button);
    static void style_touch_button(engine::Button* button, const std::string& art);
    // A 20 px button drawn from BUTTON_ART + art + "_" + state + ".png" for each of BUTTON_STATES.
    static void style_pixel_button(engine::Button* button, const std::string& art);
    [[nodiscard]] static std::unique_ptr<engine::ColorRect> rule();
    static void style_section_label(engine::Label* label);
    static void style_button(engine::Button* button);
    static void style_nav_button(engine::Button* button);
    static void style_tabs(engine::TabContainer* tabs);
    static void style_separator(engine::Separator* separator);
    static void style_central(engine::Control* root);
    [[nodiscard]] static std::shared_ptr<engine::StyleBoxFlat> section(float pad = 8.0f);
    [[nodiscard]] static std::shared_ptr<engine::StyleBoxFlat> well(float pad = 6.0f);
    [[nodiscard]] static std::shared_ptr<engine::StyleBoxFlat> row(bool hovered = false, float pad_x = 10.0f,
                                                                   float pad_y = 6.0f);
    static void style_tree(engine::Node* node);

private:
    static void _density_pass(engine::Node* node, const engine::Node* root);
    static void _style_tree_button(engine::Button* button);
};

}  // namespace game
