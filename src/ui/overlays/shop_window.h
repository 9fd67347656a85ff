#pragma once
// The stall window: the owner's manage tab (a grid of slots into which items are
// dropped and priced) and the browse tab (a stall's offers, each with a Buy
// button). It holds one stall record, the own stall's (`shop_opened`) or a
// browsed one's (`shop_view`), and shows only what the server sent: listing,
// unlisting, buying and closing are requests, and the next snapshot or world
// update shows their outcome. The world stays clickable around its panel; the
// price prompt is modal.
//
//   ShopWindow (full screen, pointer passes)
//     Panel / Rows: TitleBar, Tabs (ManageTab, ShopTab),
//                   ManagePage (Hint, Grid, CloseStall), ShopPage (Scroll / List), Rule, Gold
//     PricePrompt (backdrop) / Panel / Rows: TitleBar, PriceField, Buttons (Ok, Unlist, Cancel)

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Value.h"
#include "engine/ui/Button.h"
#include "engine/ui/Control.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/overlays/overlay_title_drag.h"

namespace engine {
class GridContainer;
class Label;
}  // namespace engine

namespace game {

class ShopManageSlot;

class ShopWindow : public engine::Control {
public:
    static constexpr std::string_view NODE_NAME = "ShopWindow";
    static constexpr int SLOT_COLUMNS = 4;
    static constexpr float SLOT_SIZE = 40.0f;
    static constexpr int INITIAL_SLOTS = 12;
    // A snapshot's entries past this are dropped: no server stall needs more.
    static constexpr std::size_t MAX_SLOTS = 64;
    static constexpr std::size_t MAX_REASON_CHARS = 64;
    // Stall names as the name dialog takes them; longer ones from the server are cut.
    static constexpr std::size_t MAX_NAME_CHARS = 24;
    static constexpr std::string_view FALLBACK_ICON = "assets/images/skills/noneicon.png";
    static constexpr std::string_view TAB_MANAGE = "manage";
    static constexpr std::string_view TAB_SHOP = "shop";
    static constexpr engine::Vector2 LIST_SIZE{300.0f, 220.0f};

    ShopWindow();

    // --- what the HUD, the signs and the slots call ---
    void open_manage();
    void open_browse(std::int64_t target_owner_id);
    void on_slot_drop(int slot_index, std::int64_t iid);
    void on_slot_clicked(int slot_index);
    void on_sign_clicked(std::int64_t owner_id);
    // Title bar close and Escape: hidden, drag ended, prompt hidden; nothing sent.
    void close_window();
    // The manage tab's close-stall button.
    void close_stall();
    void select_tab(std::string_view tab);

    // --- the server's messages ---
    void apply_shop_opened(const engine::Value& data);
    void apply_shop_view(const engine::Value& data);
    void apply_shop_result(const engine::Value& data);
    void apply_player_shop_updated(std::int64_t player_id, const engine::Value& shop);

    // --- the price prompt ---
    void open_price_prompt(int slot_index, std::int64_t iid, std::int64_t price);
    void confirm_price();
    void unlist_from_prompt();
    void cancel_price();
    [[nodiscard]] bool is_price_prompt_shown() const;

    // --- buying: a Buy asks first, naming item, count and price ---
    void request_buy(const engine::Value& entry);
    // Sends `shop_buy` when the latest view still offers exactly what was asked about.
    void confirm_buy();
    void cancel_buy();
    [[nodiscard]] bool is_buy_prompt_shown() const;
    [[nodiscard]] engine::Label* buy_prompt_text() const;

    // --- state ---
    std::int64_t owner_id = 0;
    bool is_owner = false;
    std::string shop_name;
    engine::Value slots = engine::Value::array();
    bool own_shop_open = false;
    [[nodiscard]] const std::string& current_tab() const { return _tab; }
    [[nodiscard]] std::int64_t pending_browse_owner() const { return _pending_owner; }

    // --- parts (tests and scripted scenes) ---
    [[nodiscard]] engine::PanelContainer* panel() const { return _panel.get(); }
    [[nodiscard]] PanelTitleBar* title_bar() const { return _title.get(); }
    [[nodiscard]] engine::Button* manage_tab_button() const { return _manage_tab.get(); }
    [[nodiscard]] std::vector<ShopManageSlot*> grid_slots() const;
    [[nodiscard]] engine::VBoxContainer* browse_list() const { return _list.get(); }
    // The browse rows' Buy buttons, in row order.
    [[nodiscard]] std::vector<engine::Button*> buy_buttons() const;
    [[nodiscard]] std::vector<std::string> browse_names() const;
    [[nodiscard]] engine::LineEdit* price_field() const { return _price_field.get(); }
    [[nodiscard]] engine::Button* unlist_button() const { return _unlist.get(); }

    // A typed price as exchange_text reads amounts; 0 (nothing to list) when the text does not read.
    [[nodiscard]] static std::int64_t parse_price(std::string_view text);
    // Centres `panel` (shrunk to its content) in a parent of `size`, on whole pixels.
    static void centre_panel(engine::Control* panel, engine::Vector2 size);

    void _ready() override;
    void _input(engine::InputEvent& event) override;

private:
    // shop_window_view.cpp
    void _build();
    void _build_price_prompt();
    void _build_buy_prompt();
    void _apply_texts();
    void _render();
    void _render_gold();
    void _render_grid();
    void _render_list();
    void _rebuild_grid(std::size_t count);
    void _add_browse_row(const engine::Value& entry);

    void _connect_services();
    void _show_centred();
    [[nodiscard]] const engine::Value* _entry_at(int slot_index) const;
    void _store_record(const engine::Value& data);
    void _log_warning(const std::string& line) const;

    // The last `shop_opened`: what the manage view shows again after another stall was browsed.
    engine::Value _own_record = engine::Value::object();
    std::string _tab = std::string(TAB_MANAGE);
    std::int64_t _pending_owner = 0;
    int _prompt_slot = -1;
    std::int64_t _prompt_iid = 0;
    bool _connected = false;
    OverlayTitleDrag _drag;
    OverlayTitleDrag _prompt_drag;
    // The offer a Buy asked about, and whose stall it was.
    engine::Value _buy_entry = engine::Value::object();
    std::int64_t _buy_owner = 0;
    engine::ObjectRef<engine::Control> _buy_prompt;
    engine::ObjectRef<engine::PanelContainer> _buy_panel;
    engine::ObjectRef<engine::Label> _buy_text;
    engine::ObjectRef<engine::Button> _buy_ok;
    engine::ObjectRef<engine::Button> _buy_cancel;
    engine::ObjectRef<PanelTitleBar> _buy_title;

    engine::ObjectRef<engine::PanelContainer> _panel;
    engine::ObjectRef<PanelTitleBar> _title;
    engine::ObjectRef<engine::Button> _manage_tab;
    engine::ObjectRef<engine::Button> _shop_tab;
    engine::ObjectRef<engine::Control> _manage_page;
    engine::ObjectRef<engine::Control> _shop_page;
    engine::ObjectRef<engine::GridContainer> _grid;
    engine::ObjectRef<engine::VBoxContainer> _list;
    engine::ObjectRef<engine::Label> _gold;
    engine::ObjectRef<engine::Label> _hint;
    engine::ObjectRef<engine::Button> _close_stall;
    engine::ObjectRef<PanelTitleBar> _prompt_title;
    engine::ObjectRef<engine::Button> _prompt_ok;
    engine::ObjectRef<engine::Button> _prompt_cancel;
    engine::ObjectRef<engine::Control> _prompt;
    engine::ObjectRef<engine::PanelContainer> _prompt_panel;
    engine::ObjectRef<engine::LineEdit> _price_field;
    engine::ObjectRef<engine::Button> _unlist;
};

}  // namespace game
