#pragma once
// The HUD's control layer for touch screens: the stick bottom left, the hotbar's buttons laid out
// for the thumbs (landscape: a large main button with two arcs around it bottom right; portrait:
// one row and a deck below it), held buttons for sprint, sneak, sit and jump, and the zoom pair
// beside the minimap. It acts only through input actions, so a touch counts like a bound key.
//
// The layer is over the whole HUD and lets the pointer through wherever no control lies.

#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Rect2.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Control.h"

namespace engine {
class BaseButton;
class Button;
}  // namespace engine

namespace game {

class TouchActionButton;
class TouchJoystick;
struct NoticeFonts;

class TouchControls : public engine::Control {
public:
    // Landscape placements, from the corner they name.
    static constexpr engine::Vector2 JOYSTICK_CENTER{180.0f, -193.0f};  // bottom left
    static constexpr engine::Vector2 MAIN_CENTER{-123.0f, -147.0f};    // bottom right
    static constexpr float MAIN_SIZE = 144.0f;  // its half is every hotbar button's corner radius
    static constexpr float SLOT_SIZE = 64.0f;
    struct Arc {
        float radius, from_degrees, to_degrees;
        int slots;
    };
    static constexpr Arc INNER_ARC{160.0f, 172.0f, 276.0f, 5};
    static constexpr Arc OUTER_ARC{247.0f, 175.0f, 275.0f, 7};
    static constexpr float RIGHT_CLEARANCE = 414.0f;
    static constexpr float LANDSCAPE_CHAT_BOTTOM = -20.0f;
    // The chat keeps at least this half width on a narrow screen.
    static constexpr float MIN_CHAT_HALF = 120.0f;
    static constexpr float ZOOM_SIZE = 40.0f;
    static constexpr float ZOOM_GAP = 8.0f;
    static constexpr float ZOOM_TOP = 50.0f;
    // Portrait.
    static constexpr float ROW_SLOT = 48.0f;
    static constexpr float ROW_MAIN = 80.0f;  // also the size from which an icon is stretched
    static constexpr float ROW_GAP = 4.0f;
    static constexpr float MOVE_SIZE = 80.0f;
    static constexpr float MOVE_GAP = 10.0f;

    struct Move {
        std::string_view action, icon, tooltip;
    };
    static constexpr std::array<Move, 4> MOVES{{{"sprint", "person-running", "HOTKEY_SPRINT"},
                                                {"sneak", "shoe-prints", "HOTKEY_SNEAK"},
                                                {"sit", "chair", "HOTKEY_SIT"},
                                                {"jump", "arrow-up", "HOTKEY_JUMP"}}};
    // The project setting a desktop run sets to get the layer (the client's --force-touch).
    static constexpr std::string_view FORCE_TOUCH_SETTING = "input/force_touch";

    enum class Corner { TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT };

    TouchControls();
    ~TouchControls() override;

    // A touch device: the Android build, or a run with the force-touch setting.
    [[nodiscard]] static bool is_touch();
    // Lets the screen follow the device's sensor, or locks it to landscape. The desktop has no
    // orientation to lock, so it does nothing there.
    static void allow_portrait(bool on);
    [[nodiscard]] static bool is_portrait(engine::Vector2 screen) { return screen.y > screen.x; }
    // The landscape chat on touch screens: its half width and its bottom offset.
    [[nodiscard]] static std::pair<float, float> chat_box(engine::Vector2 screen, float desktop_half);
    // The 13 landscape hotbar centres from the bottom-right corner: the main one, then both arcs.
    [[nodiscard]] static std::vector<engine::Vector2> arc_centres();
    // Where the zoom pair's top goes, given the minimap's rectangle (none when hidden).
    [[nodiscard]] static float zoom_top(float layer_right, const engine::Rect2* minimap);

    // Builds the layer around the HUD's hotbar buttons (slot 1 first: it becomes the main button).
    void setup(const std::vector<engine::BaseButton*>& buttons);
    void layout_arcs();
    void layout_portrait(const engine::Rect2& row, const engine::Rect2& deck);
    // The zoom pair follows this minimap (null: none).
    void attach_zoom(engine::Control* minimap);
    void place_zoom();

    TouchJoystick* joystick = nullptr;
    engine::Button* zoom_in = nullptr;
    engine::Button* zoom_out = nullptr;
    std::array<TouchActionButton*, 4> move_buttons{};
    std::vector<engine::ObjectRef<engine::BaseButton>> hotbar_buttons;

    // Puts `control` at `centre` from `corner` as a square of `diameter`.
    static void place(engine::Control* control, Corner corner, engine::Vector2 centre, float diameter);

protected:
    void _on_resized() override;
    // A dragged or docked minimap moves without resizing: its rectangle is checked each frame.
    void _process(double delta) override;

private:
    void _release_all();
    void _place_hotbar(engine::BaseButton* button, Corner corner, engine::Vector2 centre, float diameter);

    engine::ObjectRef<engine::Control> _minimap;
    engine::Rect2 _minimap_seen;  // the minimap's rectangle when the pair was last placed
    std::shared_ptr<const NoticeFonts> _fonts;  // the notice service's set: one copy of the font files
};

}  // namespace game
