/*
 * Builds the window's rail of page buttons and its trade page inside a dialog that already exists,
 * then keeps both in step with that dialog. The build pass reads the dialog's panel and tab pages,
 * moves the dialog's own controls into new containers and frees what is left of the old page.
 * Afterwards sync_navigation pulls the available and shown pages from the dialog, while counts and
 * totals are handed in as arguments. Widgets made here are kept as object references and tested
 * before use, so an update skips a widget that was not built.
 */
#include "src/ui/overlays/npc_service_layout.h"

#include <algorithm>
#include <cstdio>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HSeparator.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/overlays/npc_dialog.h"
#include "src/ui/overlays/npc_dialog_style.h"
#include "src/ui/overlays/npc_service_style.h"

namespace game {

using engine::Control;

engine::Label* NpcServiceLayout::_caption(Control* parent, const std::string& text) {
    auto* label = parent->add_new<engine::Label>("Caption");
    label->set_text(text);
    NpcServiceStyle::caption(label);
    return label;
}

engine::HBoxContainer* NpcServiceLayout::_row(Control* parent, int gap) {
    auto* row = parent->add_new<engine::HBoxContainer>("Row");
    row->add_theme_constant_override("separation", gap);
    return row;
}

engine::VBoxContainer* NpcServiceLayout::_column(Control* parent, int gap) {
    auto* column = parent->add_new<engine::VBoxContainer>("Column");
    column->add_theme_constant_override("separation", gap);
    return column;
}

// Ownership travels through the unique_ptr: the old parent gives the control up and the new one
// takes it, so the object, its signal connections and raw pointers to it stay valid. A control
// with no parent cannot be taken and is left as it is. The final show matters for controls that
// were hidden on the old page.
void NpcServiceLayout::_move(Control* control, Control* parent) {
    if (!control || !parent) return;
    engine::Node* old_parent = control->get_parent();
    std::unique_ptr<engine::Node> taken = old_parent ? old_parent->remove_child(control) : nullptr;
    if (!taken) return;
    parent->add_child(std::move(taken));
    control->show();
}

// The noted pointers are compared by address with the page's present children before any is
// touched. With A, B and C noted and B moved into the new workspace, A and C are queued for
// freeing and B lives on. Only direct children are compared, so a control nested deeper must be
// moved out first or it goes with its parent.
void NpcServiceLayout::_discard_old(const std::vector<engine::Node*>& noted, Control* page) {
    for (engine::Node* child : noted) {
        bool still_here = false;
        for (const auto& present : page->children()) still_here = still_here || present.get() == child;
        if (still_here) child->queue_free();
    }
}

// The dialog's tab pages must exist before this runs, since the rail gets one button for each tab.
// A second call would append further buttons to service_buttons and break the rule that a button's
// position is its page index.
void NpcServiceLayout::build() {
    _build_rail();
    _build_trade();
    _build_travel();
    _style_close();
}

void NpcServiceLayout::_build_rail() {
    engine::Panel* panel = _dialog.panel();
    engine::TabContainer* pages = _dialog.pages();
    if (!panel || !pages) return;
    // On the window panel beside the content column: from the content top to 2 px above the bottom.
    auto* backdrop = panel->add_new<engine::Panel>("NavigationRail");
    backdrop->set_position({0.0f, WindowSkin::CONTENT_TOP});
    backdrop->set_size({NAVIGATION_WIDTH, NPCDialog::PANEL_SIZE.y - WindowSkin::CONTENT_TOP - 2.0f});
    // The backdrop is decoration, so the pointer passes through it.
    backdrop->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto box = NpcDialogStyle::surface({1.0f, 1.0f, 1.0f, 0.025f});
    box->set_border_color({WindowSkin::BRONZE_DIM.r, WindowSkin::BRONZE_DIM.g, WindowSkin::BRONZE_DIM.b, 0.9f});
    box->set_border_width_all(0);
    // The right edge is set after all sides were cleared to 0; in the other order the dividing
    // line would vanish.
    box->set_border_width(engine::SIDE_RIGHT, 1);
    backdrop->add_theme_stylebox_override("panel", box);
    navigation_backdrop = backdrop;
    auto* column = panel->add_new<engine::VBoxContainer>("ServiceNavigation");
    column->set_position({8.0f, WindowSkin::CONTENT_TOP + 8.0f});
    // An inset of 8 px on each side leaves 112 - 16 = 96 px for the buttons.
    column->set_size({NAVIGATION_WIDTH - 16.0f, 0.0f});
    column->add_theme_constant_override("separation", 6);
    navigation = column;
    // Pages the NPC does not offer get a button too. It is merely hidden later, which keeps button
    // i matched to page i.
    for (int index = 0; index < pages->get_tab_count(); ++index) {
        auto* button = column->add_new<engine::Button>("Service" + std::to_string(index));
        button->set_toggle_mode(true);
        button->set_text(pages->get_tab_title(index));
        button->set_custom_minimum_size({NAVIGATION_WIDTH - 16.0f, 32.0f});
        button->set_text_alignment(engine::HorizontalAlignment::LEFT);
        button->set_default_cursor_shape(engine::CursorShape::POINTING_HAND);
        button->pressed.connect(button, [this, index] { _select_service(index); });
        service_buttons.emplace_back(button);
    }
    // The rail stays hidden until sync_navigation finds a page that calls for it.
    backdrop->hide();
    column->hide();
}

void NpcServiceLayout::_select_service(int index) {
    if (!_dialog.page_available(index)) {
        sync_navigation();  // a toggle pressed on a hidden page goes back as it was
        return;
    }
    _dialog.show_page(index);
    // Needed even when the shown page is chosen again: the click has already flipped the toggle,
    // and this presses it back in.
    sync_navigation();
}

// Run this after anything that changes the offered pages or the shown one; nothing here listens
// for such changes.
void NpcServiceLayout::sync_navigation() {
    const int shown = _dialog.shown_page();
    bool services = false;
    for (std::size_t i = 0; i < service_buttons.size(); ++i) {
        engine::Button* button = service_buttons[i].get();
        const bool available = _dialog.page_available(static_cast<int>(i));
        // Page 0 does not count, so an NPC offering that page alone gets no rail. The test stands
        // before the null check, so a missing button does not hide the fact that its page is
        // available.
        services = services || (i > 0 && available);
        if (!button) continue;
        button->set_visible(available);
        // Setting the state without a signal keeps this from calling _select_service, which would
        // call back into here.
        button->set_pressed_no_signal(static_cast<int>(i) == shown);
    }
    if (engine::Panel* backdrop = navigation_backdrop.get()) backdrop->set_visible(services);
    if (engine::VBoxContainer* column = navigation.get()) column->set_visible(services);
    // The rail takes the place of the tab strip, so the strip is hidden whether or not the rail
    // shows.
    if (engine::TabContainer* pages = _dialog.pages()) pages->set_tabs_visible(false);
    // With the rail the content starts at 112 + 10 = 122 px, without it at 12 px.
    if (engine::Control* content = _dialog.content())
        content->set_offset(engine::SIDE_LEFT, services ? NAVIGATION_WIDTH + CONTENT_GAP : CONTENT_LEFT_ALONE);
}

// The focused button decides which list applies: rail buttons answer to Up and Down, bank
// operations to Left and Right. Any other pairing returns false and leaves the event to the
// caller. A matching key release returns true as well but moves nothing, so press and release are
// consumed alike.
bool NpcServiceLayout::handle_navigation_key(const engine::InputEvent& event, Control* focus) {
    const auto* key = dynamic_cast<const engine::InputEventKey*>(&event);
    auto* focused = dynamic_cast<engine::Button*>(focus);
    if (!key || !focused) return false;
    const bool vertical = key->keycode == engine::Key::UP || key->keycode == engine::Key::DOWN;
    const bool horizontal = key->keycode == engine::Key::LEFT || key->keycode == engine::Key::RIGHT;
    const auto in = [focused](const std::vector<engine::ObjectRef<engine::Button>>& list) {
        return std::any_of(list.begin(), list.end(), [focused](const auto& b) { return b.get() == focused; });
    };
    std::vector<engine::Button*> ring;
    if (vertical && in(service_buttons)) {
        // Hidden rail buttons are left out of the ring, so focus steps over pages that are not
        // offered.
        for (const auto& b : service_buttons)
            if (b.get() && b.get()->is_visible()) ring.push_back(b.get());
    } else if (horizontal && in(bank_operations)) {
        for (const auto& b : bank_operations)
            if (b.get()) ring.push_back(b.get());
    } else {
        return false;
    }
    if (key->pressed && !ring.empty()) {
        const auto at = std::find(ring.begin(), ring.end(), focused);
        const int n = static_cast<int>(ring.size());
        const int index = at == ring.end() ? -1 : static_cast<int>(at - ring.begin());
        const int step = key->keycode == engine::Key::UP || key->keycode == engine::Key::LEFT ? -1 : 1;
        // Adding n before the second remainder is needed because % keeps the sign of a negative
        // left side. With three buttons, Up from index 0 gives -1 % 3 = -1, then 2, the last one;
        // Down from index 2 gives 3 % 3 = 0, the first.
        ring[static_cast<std::size_t>(((index + step) % n + n) % n)]->grab_focus();
    }
    return true;
}

void NpcServiceLayout::_build_trade() {
    engine::TabContainer* pages = _dialog.pages();
    Control* page = pages ? pages->get_tab_control(NPCDialog::TRADE) : nullptr;
    if (!page) return;
    // The old children are noted before the workspace is added, so that the discard at the end
    // cannot take the new workspace with them.
    std::vector<engine::Node*> noted;
    for (const auto& child : page->children()) noted.push_back(child.get());

    engine::VBoxContainer* workspace = _column(page, 10);
    workspace->set_name("TradeWorkspace");
    workspace->set_anchors_preset(Control::LayoutPreset::FULL_RECT, true);
    workspace->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    engine::HBoxContainer* toolbar = _row(workspace);
    if (engine::Label* gold = _dialog.trade_gold.get()) {
        _move(gold, toolbar);
        gold->set_h_size_flags(Control::SIZE_EXPAND_FILL);
        gold->add_theme_font_size_override("font_size", 13);
    }
    workspace->add_new<engine::HSeparator>("TopRule");
    engine::HBoxContainer* columns = _row(workspace, 16);
    columns->set_name("TradeColumns");
    columns->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    // One row of the table below: the dialog's existing title and scroll, either of which may be
    // null, and the addresses of the members that receive the labels made for that side.
    struct Section {
        const char* name;
        engine::Label* title;
        engine::ScrollContainer* scroll;
        engine::ObjectRef<engine::Label>* count;
        engine::ObjectRef<engine::Label>* empty;
    };
    for (const Section& s : {Section{"BuySection", _dialog.offer_title.get(), _dialog.buy_scroll.get(), &buy_count, &buy_empty},
                             Section{"SellSection", _dialog.inventory_title.get(), _dialog.sell_scroll.get(), &sell_count,
                                     &sell_empty}}) {
        engine::VBoxContainer* section = _column(columns, 6);
        section->set_name(s.name);
        section->set_h_size_flags(Control::SIZE_EXPAND_FILL);
        section->set_v_size_flags(Control::SIZE_EXPAND_FILL);
        engine::HBoxContainer* header = _row(section, 8);
        if (s.title) {
            _move(s.title, header);
            s.title->set_custom_minimum_size({0.0f, 24.0f});
            s.title->set_h_size_flags(Control::SIZE_EXPAND_FILL);
            s.title->add_theme_font_size_override("font_size", 14);
        }
        *s.count = _caption(header, "");
        // Moving the scroll carries everything inside it along, so the item grid needs no move of
        // its own.
        if (s.scroll) {
            _move(s.scroll, section);
            s.scroll->set_v_size_flags(Control::SIZE_EXPAND_FILL);
        }
        engine::Label* empty = _caption(section, "");
        empty->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
        // Hidden until update_trade_counts knows whether the side is empty.
        empty->hide();
        *s.empty = empty;
    }
    workspace->add_new<engine::HSeparator>("BottomRule");
    engine::HBoxContainer* actions = _row(workspace, 10);
    auto* filter = actions->add_new<engine::Button>("SellFilter");
    filter->set_toggle_mode(true);
    filter->set_text(engine::tr("NPC_TRADE_ONLY_BUYABLE"));
    filter->set_custom_minimum_size({0.0f, 28.0f});
    filter->add_theme_font_size_override("font_size", 12);
    filter->pressed.connect(filter, [this] { _dialog._on_sell_filter_pressed(); });
    sell_filter = filter;
    engine::Label* total = _caption(actions, "");
    total->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    total->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    total->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    sell_total = total;
    if (engine::Button* sell_all = _dialog.sell_all_button.get()) {
        _move(sell_all, actions);
        NpcServiceStyle::primary(sell_all);
        sell_all->set_custom_minimum_size({0.0f, 28.0f});
    }
    // This must come last, when the gold label, titles, scrolls and sell button have been moved
    // out of the old tree.
    _discard_old(noted, page);
}

void NpcServiceLayout::_style_close() {
    engine::Button* close = _dialog.close_button();
    if (!close) return;
    close->add_theme_font_size_override("font_size", 12);
    const auto look = [](const engine::Color& fill, const engine::Color& border) {
        return WindowSkin::flat(fill, border, 1, 8, 4);
    };
    const engine::Color none{0, 0, 0, 0};
    const engine::Color faint{1, 1, 1, 0.04f};
    close->add_theme_stylebox_override("normal", look(none, none));
    close->add_theme_stylebox_override("hover", look(faint, none));
    close->add_theme_stylebox_override("pressed", look(faint, none));
    // The button has neither fill nor border at rest, so the bronze border is what shows keyboard
    // focus.
    close->add_theme_stylebox_override("focus", look(faint, WindowSkin::BRONZE_LIGHT));
}

// The count label uses all carried items, the empty text only those now visible. With 7 of 40
// slots carried and none passing the filter, the label reads "7 / 40" while the empty text shows.
void NpcServiceLayout::update_trade_counts(int offers, int carried, int capacity, int visible_carried) {
    if (engine::Label* label = buy_count.get()) label->set_text(std::to_string(offers));
    if (engine::Label* label = sell_count.get()) {
        // Two ints take at most 11 characters each, so with " / " and the terminator 26 bytes are
        // enough.
        char text[48];
        std::snprintf(text, sizeof text, "%d / %d", carried, capacity);
        label->set_text(text);
    }
    if (engine::Label* empty = buy_empty.get()) {
        empty->set_text(engine::tr("NPC_TRADE_EMPTY_OFFER"));
        empty->set_visible(offers == 0);
    }
    if (engine::Label* empty = sell_empty.get()) {
        // The wording follows the filter: nothing passing it is a different message from an empty
        // inventory.
        empty->set_text(engine::tr(_dialog.sell_only_buyable() ? "NPC_TRADE_EMPTY_BUYABLE" : "NPC_TRADE_EMPTY_INVENTORY"));
        empty->set_visible(visible_carried == 0);
    }
}

// The total enters the translated sentence as grouped text, so 12500 appears as "12 500" and the
// translation decides where it stands.
void NpcServiceLayout::update_sale_total(std::int64_t total) {
    if (engine::Label* label = sell_total.get())
        label->set_text(engine::TextFormat::format(engine::tr("NPC_TRADE_SALE_TOTAL"),
                                                   engine::Value::array({NpcServiceStyle::amount(total)})));
}

}  // namespace game
