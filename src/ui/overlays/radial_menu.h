#pragma once
// The world's context menu: a ring of segments around the point where it opened,
// one per option clockwise from the top, each with an icon, and a round close
// button in the middle whose label names the hovered option. Every listener of
// `option_selected` hears every pick; one that opened the menu for itself checks
// that the target is its own node. Lives at Game/UI/RadialMenu.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/render/Texture.h"
#include "engine/ui/Control.h"

namespace engine {
class Font;
class IconFont;
class InputEvent;
class Label;
}  // namespace engine

namespace game {

struct NoticeFonts;

// What a pick hands its listeners: a node, a record (a tile action's target), or neither.
struct RadialMenuTarget {
    engine::ObjectRef<engine::Node> node;
    engine::Value record;  // null unless the target is a record

    [[nodiscard]] static RadialMenuTarget of(engine::Node* target) { return {target, engine::Value()}; }
    [[nodiscard]] static RadialMenuTarget of(engine::Value target) { return {nullptr, std::move(target)}; }
    [[nodiscard]] engine::Node* object() const { return node.get(); }
    [[nodiscard]] bool is_record() const { return !node.get() && record.is_object(); }
    [[nodiscard]] bool is_null() const { return !node.get() && !record.is_object(); }
};

struct RadialMenuOption {
    std::string label;   // shown in the centre while hovered, passed through translation
    std::string action;  // what `option_selected` names
    // "fa:" + style + "/" + name for a glyph; a packaged picture path (".png", ".jpg"); else drawn as text.
    std::string icon;
    engine::TextureRef picture;                   // an icon given as a picture (takes precedence)
    std::optional<RadialMenuTarget> target;       // present: replaces the menu's target, even when null
};

class RadialMenu : public engine::Control {
public:
    static constexpr std::string_view NODE_NAME = "RadialMenu";
    static constexpr float RADIUS = 80.0f;
    static constexpr float INNER_RADIUS = 32.0f;
    static constexpr float HOVER_EXPAND = 5.0f;
    static constexpr float GAP_SIZE = 6.0f;
    static constexpr double ANIMATION_DURATION = 0.15;
    static constexpr int POLY_SEGMENTS = 64;
    static constexpr float SIZE = 200.0f;
    static constexpr double JUST_CLOSED_S = 0.2;
    // Below this opening progress the menu ignores the pointer.
    static constexpr double INPUT_PROGRESS = 0.9;
    static constexpr std::size_t MAX_ICON_CACHE = 64;
    static constexpr std::size_t MAX_OPTIONS = 16;
    static constexpr std::array<std::string_view, 8> ICON_PATHS = {
        "assets/ui/icons/icon_eye.png",   "assets/ui/icons/icon_hand.png", "assets/ui/icons/icon_sword.png",
        "assets/ui/icons/icon_shirt.png", "assets/ui/icons/icon_boots.png", "assets/ui/icons/icon_pin.png",
        "assets/ui/icons/icon_tree.png",  "assets/ui/icons/icon_arrow_down.png"};
    static constexpr std::string_view CLOSE_ICON_PATH = "assets/ui/radial_close.png";
    static constexpr std::string_view PROMPT_KEY = "RADIAL_SELECT";

    static constexpr engine::Color COLOR_SEGMENT_NORMAL{0.09f, 0.08f, 0.07f, 0.92f};
    static constexpr engine::Color COLOR_SEGMENT_HOVER{0.24f, 0.19f, 0.12f, 0.95f};
    static constexpr engine::Color COLOR_EDGE{0.62f, 0.51f, 0.30f, 0.85f};
    static constexpr engine::Color COLOR_EDGE_HOVER{0.98f, 0.84f, 0.48f, 1.0f};
    static constexpr engine::Color COLOR_ICON{0.90f, 0.82f, 0.60f, 1.0f};
    static constexpr engine::Color COLOR_ICON_HOVER{1.0f, 0.95f, 0.76f, 1.0f};
    static constexpr engine::Color COLOR_CENTER_NORMAL{0.11f, 0.10f, 0.09f, 0.95f};
    static constexpr engine::Color COLOR_CENTER_HOVER{0.34f, 0.13f, 0.11f, 0.96f};
    static constexpr engine::Color COLOR_CLOSE_X{0.96f, 0.86f, 0.62f, 1.0f};
    static constexpr engine::Color COLOR_LABEL_OPTION{1.0f, 0.88f, 0.55f, 1.0f};
    static constexpr engine::Color COLOR_LABEL_PROMPT{0.70f, 0.67f, 0.60f, 1.0f};

    explicit RadialMenu(std::string name = std::string(NODE_NAME));
    ~RadialMenu() override;

    void show_menu(engine::Vector2 menu_position, RadialMenuTarget target, std::vector<RadialMenuOption> options);
    void hide_menu();
    engine::Signal<const std::string&, const RadialMenuTarget&> option_selected;

    [[nodiscard]] const std::vector<RadialMenuOption>& options() const { return _options; }
    [[nodiscard]] const RadialMenuTarget& target_object() const { return _target; }
    [[nodiscard]] int hovered_option() const { return _hovered_option; }
    [[nodiscard]] bool hovered_close_button() const { return _hovered_close; }
    [[nodiscard]] double animation_progress() const { return _progress; }
    [[nodiscard]] bool just_closed() const { return _just_closed_left > 0.0; }
    // Where the ring's centre is on screen (the view's pixels).
    [[nodiscard]] engine::Vector2 screen_centre() const;
    [[nodiscard]] engine::Label* center_label() const;
    [[nodiscard]] std::size_t icon_cache_size() const { return _icon_cache.size(); }

    // The option index under a point given relative to the centre (-1 for none), by radius and
    // clockwise angle from the top; nullopt when the point is on the close button.
    [[nodiscard]] static std::optional<int> option_at(engine::Vector2 from_centre, int option_count);
    // An icon naming a packaged picture rather than a glyph or a text.
    [[nodiscard]] static bool is_picture_reference(std::string_view icon);

    engine::TextureRef center_texture;
    engine::TextureRef segment_texture;
    engine::TextureRef close_icon;

    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;
    void _draw() override;

private:
    void _load_icons();
    void _update_hover(engine::Vector2 local);
    void _handle_click(engine::Vector2 local);
    void _update_center_label();
    void _draw_segment(int index, float start, float span, float s);
    void _draw_icon(const RadialMenuOption& option, engine::Vector2 at, bool hovered, float s);
    bool _draw_glyph(std::string_view reference, engine::Vector2 at, const engine::Color& color, bool hovered, float s);
    void _draw_text_icon(std::string_view text, engine::Vector2 at, const engine::Color& color, bool hovered, float s);
    void _draw_centre(float s);
    [[nodiscard]] engine::TextureRef _picture(const std::string& path);
    [[nodiscard]] engine::Vector2 _local(engine::Vector2 screen) const;

    std::vector<RadialMenuOption> _options;
    RadialMenuTarget _target;
    int _hovered_option = -1;
    bool _hovered_close = false;
    double _progress = 0.0;
    double _from = 0.0;         // the progress the running animation started at
    double _elapsed = -1.0;     // < 0: no animation running
    bool _opening = false;
    bool _input_on = false;
    double _just_closed_left = 0.0;
    std::map<std::string, engine::TextureRef, std::less<>> _icon_cache;
    // The icon font the notices read at the client's start: one parse of its table for both.
    std::shared_ptr<const NoticeFonts> _fonts;
    const engine::IconFont* _icons = nullptr;
    std::shared_ptr<engine::Font> _bold;
};

}  // namespace game
