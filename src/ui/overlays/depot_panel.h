#pragma once
// The depot window: the character's depot, the account's depot and the guild
// stash in three tabs, a search, a sort menu and a grid that grows with its
// contents. The server opens and closes it (DepotState's signals); items move by
// drag and drop with the backpack, each drop only sends `inventory_move`, and the
// next snapshot shows the result. One instance lives in the HUD, hidden; outside
// its panel the pointer reaches the backpack and the world.
//
//   DepotPanel (full screen, pointer passes)
//     Panel: TitleBar, Tabs (3 toggles), GuildPermissionLabel,
//            ToolRow (SearchEdit, SortButton), Scroll/Grid, SearchEmpty, Overflow

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Control.h"
#include "src/ui/overlays/safe_area_title_drag.h"
#include "src/ui/overlays/depot_entries.h"

namespace engine {
class Button;
class GridContainer;
class InputEvent;
class Label;
class LineEdit;
class MenuButton;
class Panel;
class ScrollContainer;
}  // namespace engine

namespace game {

class DepotSlotHandler;
class PanelTitleBar;

class DepotPanel : public engine::Control {
public:
    using Value = engine::Value;

    static constexpr std::string_view NODE_NAME = "DepotPanel";
    static constexpr int TAB_GUILD = 2;
    static constexpr int TABS = 3;
    static constexpr float SLOT_SIZE = 32.0f;
    static constexpr int SLOT_SEPARATION = 4;
    static constexpr double HOVER_FETCH_DELAY = 0.15;
    // A close the server never answers is ended here after this long.
    static constexpr double CLOSE_ANSWER_WAIT = 5.0;
    static constexpr const char* EMPTY_SLOT_PICTURE = "assets/images/sloty/slotbg.png";
    static constexpr const char* FILLED_SLOT_PICTURE = "assets/images/skills/slotbg.png";

    DepotPanel();
    ~DepotPanel() override;

    void render();
    void choose_tab(int tab);
    void set_search(const std::string& text);
    void choose_sort(int mode);
    // The title bar's close button and Escape.
    void close_by_player();

    [[nodiscard]] int current_tab() const { return _tab; }
    [[nodiscard]] int sort_mode() const { return _sort; }
    [[nodiscard]] bool stash_requested() const { return _stash_requested; }
    [[nodiscard]] int button_count() const { return static_cast<int>(_buttons.size()); }
    [[nodiscard]] DepotSlotHandler* slot_button(int index) const;
    [[nodiscard]] std::int64_t buttons_created() const { return _created; }
    [[nodiscard]] std::int64_t buttons_freed() const { return _freed; }
    [[nodiscard]] engine::Control* panel() const;
    [[nodiscard]] engine::Button* tab_button(int tab) const;
    [[nodiscard]] engine::Label* permission_label() const;
    [[nodiscard]] engine::Label* search_empty_label() const;
    [[nodiscard]] engine::Label* overflow_label() const;
    [[nodiscard]] engine::Control* scroll_area() const;
    [[nodiscard]] engine::MenuButton* sort_button() const;

    // What the slot buttons ask of their window.
    [[nodiscard]] Value drag_data_for(DepotSlotHandler& slot);
    [[nodiscard]] static bool accepts_drop(const DepotSlotHandler& slot, const Value& data);
    void drop_on(DepotSlotHandler& slot, const Value& data);
    void on_slot_hover(DepotSlotHandler* slot, bool entered);
    [[nodiscard]] std::unique_ptr<engine::Control> make_item_drag_preview(engine::Control* source,
                                                                          const Value& item_data) const;

    void _ready() override;
    void _process(double delta) override;
    void _input(engine::InputEvent& event) override;
    void _unhandled_input(engine::InputEvent& event) override;

private:
    void _build();
    void _apply_texts();
    void _rebuild_sort_menu();
    void _connect_services();
    void _on_opened();
    void _on_closed();
    void _on_guild_changed();
    void _close_stash_view();
    void _fit_panel();
    void _render_slot(DepotSlotHandler& button, const DepotEntries::Entry& entry);
    void _scroll_to_top();
    void _end_hover();
    [[nodiscard]] const Value& _item_of(const DepotSlotHandler& slot) const;

    int _tab = 0;
    int _sort = DepotEntries::SLOT;
    bool _stash_requested = false;
    std::string _search;
    SafeAreaTitleDrag _drag;
    double _hover_left = -1.0;
    double _close_wait = -1.0;  // counting down after the player closed an open depot
    std::int64_t _created = 0;
    std::int64_t _freed = 0;
    bool _services_connected = false;

    std::vector<engine::ObjectRef<DepotSlotHandler>> _buttons;
    engine::ObjectRef<DepotSlotHandler> _hover;
    engine::ObjectRef<engine::Panel> _panel;
    engine::ObjectRef<engine::Control> _content;
    engine::ObjectRef<PanelTitleBar> _title;
    engine::ObjectRef<engine::Button> _tabs[TABS];
    engine::ObjectRef<engine::Label> _permission;
    engine::ObjectRef<engine::LineEdit> _search_edit;
    engine::ObjectRef<engine::MenuButton> _sort_button;
    engine::ObjectRef<engine::ScrollContainer> _scroll;
    engine::ObjectRef<engine::GridContainer> _grid;
    engine::ObjectRef<engine::Label> _search_empty;
    engine::ObjectRef<engine::Label> _overflow;
};

}  // namespace game
