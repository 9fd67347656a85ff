#pragma once
// The HUD's phone layout while a touch screen is upright: the world in a framed view near the
// top, a header with the own status panel and a box of gold and carried weight, a bar of seven
// tabs opening one window at a time into the area below it, the hotbar in one row and the
// stick's deck at the bottom. Opaque covers hide everything outside the view. Every control it
// moves is remembered once and gets its landscape placement back on release.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Rect2.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Control.h"

namespace engine {
class Button;
class Label;
}  // namespace engine

namespace game {

class HUD;

class PortraitLayout : public engine::Control {
public:
    static constexpr float PAD = 6.0f;
    static constexpr float TAB_BAR_HEIGHT = 64.0f;
    static constexpr float ROW_HEIGHT = 88.0f;
    static constexpr float DECK_HEIGHT = 220.0f;
    static constexpr float BOTTOM_STRIP = 22.0f;
    static constexpr float CONTENT_MIN = 300.0f;
    static constexpr float RESOURCES_W = 200.0f;
    static constexpr float VIEW_FRAME = 2.0f;
    static constexpr engine::Color BACKGROUND{0.075f, 0.058f, 0.045f};

    struct Tab {
        std::string_view id, icon, caption;
    };
    static constexpr std::array<Tab, 7> TABS{{{"equipment", "shield-halved", "HUD_TOOLTIP_EQUIPMENT"},
                                              {"backpack", "bag-shopping", "INVENTORY_TAB_BACKPACK"},
                                              {"skills", "wand-sparkles", "LIBRARY_TAB_SKILLS"},
                                              {"character", "user", "LIBRARY_TAB_CHARACTER"},
                                              {"quests", "clipboard-list", "LIBRARY_TAB_QUESTS"},
                                              {"guild", "users", "COMMUNITY_TAB_GUILD"},
                                              {"chat", "comments", "HUD_TAB_CHAT"}}};
    struct LibraryTab {
        std::string_view id;
        int index;
    };
    static constexpr std::array<LibraryTab, 3> LIBRARY_TABS{{{"character", 0}, {"skills", 1}, {"quests", 4}}};

    // The screen rectangles of one layout.
    struct Frame {
        engine::Rect2 view, tab_bar, deck, row, content, sheet, resources;
    };
    [[nodiscard]] static float view_height(engine::Vector2 screen, float header);
    [[nodiscard]] static Frame frame(engine::Vector2 screen, float status_panel_height);
    // The tabs that cover the thumbs' controls while shown.
    [[nodiscard]] static bool is_large(std::string_view tab);

    PortraitLayout();

    void setup(HUD& hud);
    void apply(engine::Vector2 screen);
    void release();
    // Called every frame: while inactive, the places of the windows the layout moves,
    // so that a turn keeps where they stood before the new size clamped them.
    void note_landscape();
    void select(const std::string& id);
    [[nodiscard]] bool docks_chat() const { return _active && _tab == "chat"; }
    [[nodiscard]] bool active() const { return _active; }
    [[nodiscard]] const std::string& tab() const { return _tab; }
    [[nodiscard]] const Frame& current() const { return _frame; }
    [[nodiscard]] engine::Label* gold_label() const { return _gold; }
    [[nodiscard]] engine::Label* weight_label() const { return _weight; }

protected:
    void _exit_tree() override;

private:
    struct Placement {
        engine::ObjectRef<engine::Control> control;
        std::array<float, 4> anchors{}, offsets{};
        engine::Vector2 scale, pivot, min_size;
    };
    void _remember(engine::Control* control);
    [[nodiscard]] static Placement _placement_of(engine::Control* control);
    void _put(engine::Control* control, engine::Rect2 rect);
    void _close_tab(const std::string& id);
    void _dock_equipment(bool doll);
    void _centre(engine::Control* window);
    // Tab captions and resource rows in the current language.
    void _apply_texts();
    void _on_stats(const engine::Value& stats);
    void _set_camera_view(const engine::Rect2& rect);
    [[nodiscard]] engine::Control* _hud_node(const char* path) const;

    HUD* _hud = nullptr;
    bool _active = false;
    std::string _tab = "equipment";
    Frame _frame;
    std::vector<Placement> _saved;
    std::vector<Placement> _landscape;  // the last inactive frame's places
    // The landscape health and mana bars: the header's status panel shows both in portrait.
    engine::ObjectRef<engine::Control> _hidden_bars;
    bool _bars_were_visible = false;
    std::array<engine::Control*, 4> _covers{};
    engine::Control* _view_frame = nullptr;
    engine::Control* _resources = nullptr;
    engine::Control* _tabs = nullptr;
    std::vector<engine::Button*> _tab_buttons;
    engine::Label* _gold = nullptr;
    engine::Label* _weight = nullptr;
};

}  // namespace game
