#pragma once
// The NPC window: the NPC's name and portrait in the title bar, its speech and numbered
// topics on the talk page, and the service pages behind a side rail (the shop here).
// The server decides what is said, which topics and services exist, the prices and the
// gold; the window shows that and sends the player's choices. It places itself centred
// above the hotbar, can be dragged by its title bar, and takes its keys before the HUD.
//
//   NPCDialog (full screen, pointer passes)
//     Panel: TitleBar (Bar/Row: NPCPortrait, Title, ...), NavigationRail, ServiceNavigation,
//            Content: Pages (Rozmowa, Handel, Bank, Podroz, Lochy), CloseButton
//     BuyQuantityDialog, SellAllConfirm (modal layers)

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Control.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HSeparator.h"
#include "engine/ui/HSlider.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/systems/npc_dialog_view.h"


namespace game {

class NpcBankLayout;
class NpcDungeonLayout;
class NpcServiceLayout;
class TravelMapPanel;

class NPCDialog : public engine::Control, public NPCDialogView {
public:
    static constexpr engine::Vector2 PANEL_SIZE{660.0f, 372.0f};
    static constexpr float HOTBAR_CLEARANCE = 92.0f;
    static constexpr float VIEWPORT_MARGIN_PHYSICAL = 24.0f;
    static constexpr std::size_t MAX_TOPICS = 32;
    static constexpr int TOPIC_COLUMNS = 2;
    static constexpr std::int64_t MAX_BUY_QUANTITY = 999;
    static constexpr float SLOT_SIZE = 32.0f;
    // A shop answer's lists past this are dropped: no NPC sells more.
    static constexpr std::size_t MAX_OFFERS = 64;
    static constexpr const char* PLACEHOLDER_ICON = "assets/images/skills/noneicon.png";
    enum Page { TALK = 0, TRADE, BANK, TRAVEL, DUNGEONS, PAGE_COUNT };

    struct Placement {
        float fit = 1.0f;
        engine::Vector2 position;
    };
    // Where the panel goes on a physical screen of `physical` pixels at interface scale `scale`.
    [[nodiscard]] static Placement placement_for(engine::Vector2 physical, float scale);

    struct Offer {
        std::string item_id;
        std::int64_t price = 0;
        std::int64_t sockets = 0;
        engine::Value socketed = engine::Value::array();
    };

    NPCDialog();
    ~NPCDialog() override;

    // --- what the talk manager calls ---
    void open_for(NPCEntity* npc) override;
    void apply_talk_response(const engine::Value& data) override;
    [[nodiscard]] NPCEntity* current_npc() const override;
    [[nodiscard]] bool is_dialog_shown() const override { return is_visible(); }
    void close() { _on_close_pressed(); }
    void _on_close_pressed();

    // The speech as shown: our translation filled with the plain parameters; a template whose
    // placeholders do not match the parameters in number and kind is shown as it stands.
    [[nodiscard]] static std::string render_server_text(const std::string& text_key, const engine::Value& params);
    // `%s` and `%d` (and `%%`) filled in order; false when the parameters do not fit.
    [[nodiscard]] static bool fill_placeholders(const std::string& pattern, const engine::Value& params,
                                                std::string& out);

    [[nodiscard]] std::string shown_name() const;
    [[nodiscard]] std::string shown_text() const;
    [[nodiscard]] std::size_t topic_count() const { return _topic_ids.size(); }
    [[nodiscard]] std::vector<engine::Button*> topic_buttons() const;
    // Chooses the topic at `index`, as its button would.
    void choose_topic(std::size_t index);

    // --- pages ---
    void show_page(int page);
    [[nodiscard]] int shown_page() const;
    [[nodiscard]] bool page_available(int page) const;
    void apply_placement();
    [[nodiscard]] bool was_dragged() const { return _panel_was_dragged; }

    // --- the shop ---
    std::vector<Offer> sells, buys;
    std::int64_t trade_available_gold = 0;
    [[nodiscard]] static std::int64_t buy_price(const std::vector<Offer>& buys, const std::string& def);
    // The carried stacks over the four tabs up to each tab's capacity, and that capacity.
    [[nodiscard]] static std::vector<engine::Value> carried_items();
    [[nodiscard]] static int inventory_capacity();
    [[nodiscard]] std::int64_t sell_all_total() const;
    void _populate_buy_grid();
    void _populate_sell_grid();
    void _set_gold_label(std::int64_t gold);
    void _on_buy_slot_pressed(const std::string& item_id, std::int64_t unit_price);
    void _on_buy_quantity_changed(double value);
    void _on_buy_quantity_accepted();
    void _on_sell_filter_pressed();
    void _on_sell_all_pressed();
    void _on_sell_all_confirmed();
    void _on_sell_slot_input(std::int64_t iid, engine::InputEvent* event);
    void _on_npc_trade_response(const engine::Value& data);
    void _on_npc_trade_result(const engine::Value& data);
    void _on_inventory_changed();
    [[nodiscard]] const std::string& pending_buy_item() const { return _pending_buy_item_id; }
    [[nodiscard]] bool sell_only_buyable() const { return _sell_only_buyable; }
    [[nodiscard]] bool is_modal_open() const;

    // --- the travel page ---
    // An answer's destinations past this are dropped.
    static constexpr std::size_t MAX_DESTINATIONS = 64;
    engine::Value travel_destinations = engine::Value::array();
    engine::Value travel_origin = engine::Value::object();
    int selected_travel_index = -1;
    std::int64_t travel_available_gold = 0;
    // Just before a journey is asked for: the NPC and the destination.
    engine::Signal<std::int64_t, const std::string&> travel_requested;
    void _clear_travel_destinations();
    void _update_travel_selection();
    [[nodiscard]] std::string _travel_price_text(const engine::Value& dest) const;
    [[nodiscard]] bool _is_current_travel_destination(const engine::Value& dest) const;
    // A destination that may be travelled to: not the current place, priced within the gold.
    [[nodiscard]] bool _travel_selectable(int index) const;
    void _on_travel_destination_selected(int index);
    void _on_travel_destination_hovered(int index);
    void _on_travel_pressed();
    void _on_npc_travel_response(const engine::Value& data);
    void _on_npc_travel_result(const engine::Value& data);
    [[nodiscard]] std::vector<engine::Button*> travel_row_buttons() const;
    // The travel page's controls the service frame makes.
    engine::ObjectRef<TravelMapPanel> travel_map;
    engine::ObjectRef<engine::VBoxContainer> travel_rows;
    engine::ObjectRef<engine::Label> travel_empty, travel_selection;
    engine::ObjectRef<engine::Button> travel_button;

    // --- parts (the layout, the styles, tests and scripted scenes) ---
    [[nodiscard]] engine::Panel* panel() const { return _panel.get(); }
    [[nodiscard]] PanelTitleBar* title_bar() const { return _title_bar.get(); }
    [[nodiscard]] engine::TabContainer* pages() const { return _pages.get(); }
    [[nodiscard]] engine::Control* content() const { return _content.get(); }
    [[nodiscard]] engine::Button* close_button() const { return _close.get(); }
    [[nodiscard]] engine::TextureRect* portrait() const { return _portrait.get(); }
    [[nodiscard]] engine::RichTextLabel* speech() const { return _speech.get(); }
    [[nodiscard]] engine::Control* topics_caption() const;
    [[nodiscard]] engine::Control* topics_scroll() const;
    [[nodiscard]] engine::Control* topics_rule() const;
    [[nodiscard]] NpcServiceLayout* layout() const { return _layout.get(); }
    [[nodiscard]] NpcDungeonLayout* dungeon_layout() const { return _dungeons.get(); }
    [[nodiscard]] NpcBankLayout* bank_layout() const { return _bank.get(); }
    [[nodiscard]] engine::Control* buy_dialog() const { return _buy_dialog.get(); }
    [[nodiscard]] engine::HSlider* buy_slider() const { return _buy_slider.get(); }
    [[nodiscard]] engine::Button* buy_accept() const { return _buy_accept.get(); }
    [[nodiscard]] engine::Label* buy_total_line() const { return _buy_total.get(); }
    [[nodiscard]] engine::Control* sell_all_dialog() const { return _sell_all_dialog.get(); }
    [[nodiscard]] engine::Label* sell_all_text() const { return _sell_all_text.get(); }
    [[nodiscard]] engine::Button* sell_all_confirm() const { return _sell_all_confirm.get(); }
    // The trade page's scene controls the layout moves into its rows.
    engine::ObjectRef<engine::Label> trade_gold, offer_title, inventory_title;
    engine::ObjectRef<engine::GridContainer> buy_grid, sell_grid;
    engine::ObjectRef<engine::ScrollContainer> buy_scroll, sell_scroll;
    engine::ObjectRef<engine::Button> sell_all_button;
    engine::ObjectRef<engine::Label> buy_item_line, buy_quantity_line;
    engine::ObjectRef<engine::PanelContainer> buy_panel;

    void _ready() override;
    void _input(engine::InputEvent& event) override;

private:
    void _build();
    void _build_talk_page(engine::Control* page);
    void _build_trade_scene(engine::Control* page);
    void _build_dialogs();
    void _connect_services();
    void _on_page_changed(int page);
    void _update_portrait(NPCEntity* npc);
    void _set_page_hidden(int page, bool hidden);
    void _clear_topics();
    void _focus_topic_after_reply();
    void _select_topic(std::size_t index);
    void _reset_shop();
    void _hide_modals();
    void _report_trade_refusal(const std::string& reason);
    void _rebuild_travel_rows();
    void _clamp_panel();
    [[nodiscard]] engine::Vector2 _logical_size() const;
    // A pointer position of the view in the window's own (logical) units.
    [[nodiscard]] engine::Vector2 _pointer(engine::Vector2 view_position) const;
    [[nodiscard]] float _interface_scale() const;
    [[nodiscard]] bool _handle_key(engine::InputEvent& event);
    [[nodiscard]] bool _handle_topic_key(const engine::InputEvent& event, engine::Control* focus);
    [[nodiscard]] std::unique_ptr<engine::Control> _make_slot(const std::string& def, const engine::Value& item,
                                                              const std::string& context, bool with_count);

    engine::ObjectRef<NPCEntity> _current_npc;
    engine::ObjectRef<engine::Panel> _panel;
    engine::ObjectRef<PanelTitleBar> _title_bar;
    engine::ObjectRef<engine::TextureRect> _portrait;
    engine::ObjectRef<engine::Control> _content;
    engine::ObjectRef<engine::TabContainer> _pages;
    engine::ObjectRef<engine::Button> _close;
    engine::ObjectRef<engine::RichTextLabel> _speech;
    engine::ObjectRef<engine::Label> _topics_caption;
    engine::ObjectRef<engine::ScrollContainer> _topics_scroll;
    engine::ObjectRef<engine::HSeparator> _topics_rule;
    engine::ObjectRef<engine::GridContainer> _topics;
    engine::ObjectRef<engine::Control> _buy_dialog, _sell_all_dialog;
    engine::ObjectRef<engine::HSlider> _buy_slider;
    engine::ObjectRef<engine::Button> _buy_accept, _sell_all_confirm;
    engine::ObjectRef<engine::Label> _buy_total, _sell_all_text;
    std::unique_ptr<NpcServiceLayout> _layout;
    std::unique_ptr<NpcDungeonLayout> _dungeons;
    std::unique_ptr<NpcBankLayout> _bank;
    std::vector<engine::ObjectRef<engine::Button>> _travel_rows;
    std::int64_t _travel_asked_npc = 0;  // the carrier the last journey was asked of
    std::vector<std::string> _topic_ids;
    std::string _selected_topic_id;
    bool _page_hidden[PAGE_COUNT] = {false, true, true, true, true};
    bool _dragging = false;
    bool _panel_was_dragged = false;
    engine::Vector2 _drag_offset;
    bool _connected = false;
    bool _suppress_page_request = false;
    std::string _pending_buy_item_id;
    std::int64_t _pending_buy_unit_price = 0;
    bool _sell_only_buyable = false;
};

}  // namespace game
