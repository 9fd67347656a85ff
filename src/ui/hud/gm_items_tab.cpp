/*
 * Builds the item-grant form and turns its state into a give_item request. Choices arrive through
 * choose_item() and choose_player(), which both end in _after_choice(), where the selection line,
 * the amount's upper bound and the Give button are matched to the chosen item and player. give()
 * passes them to the callback received at construction, and show_reply() later writes the answer
 * into the result label. Captions are not set by the constructor, so apply_texts() has to run
 * before they appear.
 */
#include "src/ui/hud/gm_items_tab.h"

#include <cmath>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/SpinBox.h"
#include "src/stores/items_db.h"
#include "src/ui/components/player_search_field.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// Falls back to the raw id when there is no ItemsDB, so rows and the selection line still have
// something to show.
std::string display_name(const std::string& id) {
    const ItemsDB* items = ItemsDB::get();
    return items ? items->get_display_name(id) : id;
}

}  // namespace

GmItemsTab::GmItemsTab(GmSend send) : engine::VBoxContainer("ItemsSection"), _send(std::move(send)) {
    _item_search = add_new<engine::LineEdit>("ItemSearchEdit");
    _item_list = add_new<engine::ItemList>("ItemResultsList");
    _item_list->set_v_size_flags(SIZE_EXPAND_FILL);
    _item_list->set_custom_minimum_size({0.0f, 110.0f});
    _player_search = add_new<engine::LineEdit>("PlayerSearchEdit");
    _player_list = add_new<engine::ItemList>("PlayerResultsList");
    _player_list->set_custom_minimum_size({0.0f, 60.0f});
    auto* row = add_new<engine::HBoxContainer>("SelectionRow");
    _selection = row->add_new<engine::Label>("SelectionLabel");
    _selection->set_h_size_flags(SIZE_EXPAND_FILL);
    _amount_label = row->add_new<engine::Label>("AmountLabel");
    _amount = row->add_new<engine::SpinBox>("AmountSpin");
    _amount->set_min(1.0);
    _amount->set_step(1.0);
    _amount->set_rounded(true);
    _give = add_new<engine::Button>("GiveButton");
    _result = add_new<engine::Label>("ResultLabel");
    _item_search->text_changed.connect(this, [this](const std::string&) { rebuild(); });
    // The id comes from the row's metadata because a filtered list's row numbers do not match
    // positions in _ids.
    _item_list->item_selected.connect(this, [this](int index) {
        choose_item(val::get_string(_item_list->get_item_metadata(index), "id"));
    });
    _give->pressed.connect(this, [this] { give(); });
    // Sets the empty state: both names as "--", Give disabled and the amount locked at 1.
    _after_choice();
}

void GmItemsTab::attach_search(PlayerSearchField* search) {
    if (!search) return;
    search->attach(_player_search, _player_list);
    // The signal carries the name before the id, while choose_player() takes the id first.
    search->player_picked.connect(this, [this](const std::string& name, std::int64_t id, std::int64_t) {
        choose_player(id, name);
    });
}

void GmItemsTab::apply_texts() {
    _item_search->set_placeholder(engine::tr("GM_ITEMS_SEARCH_PLACEHOLDER"));
    _player_search->set_placeholder(engine::tr("GM_STATS_SEARCH_PLACEHOLDER"));
    _amount_label->set_text(engine::tr("GM_ITEMS_AMOUNT"));
    _give->set_text(engine::tr("GM_ITEMS_GIVE"));
}

void GmItemsTab::set_catalogue(const Value& ids) {
    _ids.clear();
    // A value that is not an array leaves the catalogue empty. Entries that are not strings are
    // skipped and do not count towards MAX_CATALOGUE. What is stored, and later sent as
    // item_def_id, is the result of gm_text::shown().
    if (ids.is_array())
        for (const Value& id : ids)
            if (id.is_string() && _ids.size() < MAX_CATALOGUE) _ids.push_back(gm_text::shown(id.get<std::string>()));
    rebuild();
}

void GmItemsTab::rebuild() {
    _item_list->clear();
    for (const std::string& id : gm_text::filtered(_ids, _item_search->get_text(), display_name)) {
        ItemsDB* items = ItemsDB::get();
        // Only ids accepted by plain_id() are used for an icon lookup; other rows are still
        // listed, without an icon.
        engine::TextureRef icon = items && gm_text::plain_id(id) ? items->get_icon(id) : nullptr;
        const int row = _item_list->add_item(engine::TextFormat::format("%s (%s)", Value::array({display_name(id), id})), icon);
        _item_list->set_item_metadata(row, {{"id", id}});
        // Clearing the list drops the highlight, so it is put back here. _item itself survives a
        // filter that hides its row, and give() would still send it.
        if (id == _item) _item_list->select(row);
    }
}

void GmItemsTab::choose_item(const std::string& id) {
    _item = id;
    _after_choice();
}

void GmItemsTab::choose_player(std::int64_t id, const std::string& name) {
    _player_id = id;
    _player_name = gm_text::shown(name);
    _after_choice();
}

void GmItemsTab::_after_choice() {
    // A player id of 0 means no player is chosen. A player with an id but an empty name is also
    // shown as "--", yet can be granted items, since the button depends on the id alone.
    const std::string item = _item.empty() ? "--" : display_name(_item);
    const std::string player = _player_id == 0 || _player_name.empty() ? "--" : _player_name;
    _selection->set_text(engine::TextFormat::format("%s  \u2192  %s", Value::array({item, player})));
    _give->set_disabled(_item.empty() || _player_id == 0);
    const ItemsDB* items = ItemsDB::get();
    // Stays 0 without an item, a database or a max_stack entry, which is handled like a stack size
    // of 1. With max_stack 20 the field accepts 1 to 20; with 0 or 1 it is locked.
    const std::int64_t max_stack = !_item.empty() && items ? val::get_int(items->get_def(_item), "max_stack", 0) : 0;
    if (max_stack > 1) {
        _amount->set_editable(true);
        _amount->set_max(static_cast<double>(max_stack));
    } else {
        _amount->set_editable(false);
        _amount->set_max(1.0);
        // Drops an amount left over from a stackable item: 15 typed for the previous choice
        // becomes 1.
        _amount->set_value(1.0);
    }
}

void GmItemsTab::give() {
    // Repeats the button's condition because this method is public and can be called without a
    // press.
    if (_item.empty() || _player_id == 0) return;
    // Removes the previous grant's answer, so it is not taken for the answer to this request.
    _result->set_text("");
    _send("give_item", {{"player_id", _player_id}, {"item_def_id", _item},
                        {"amount", static_cast<std::int64_t>(std::llround(_amount->get_value()))}});
}

void GmItemsTab::show_reply(const Value& result) {
    if (val::get_bool(result, "ok")) {
        // A missing amount counts as 1 and a missing requested counts as fully granted. Amount 3
        // with requested 5 gives the partial text with 3 and 5; a reply with only ok reads as one
        // item given in full.
        const std::int64_t granted = val::has(result, "amount") ? val::get_int(result, "amount") : 1;
        const std::int64_t requested = val::has(result, "requested") ? val::get_int(result, "requested") : granted;
        if (granted < requested) {
            _result->set_text(engine::TextFormat::format(engine::tr("GM_ITEMS_GIVEN_PARTIAL"), Value::array({granted, requested})));
            _result->add_theme_color_override("font_color", gm_text::PARTIAL_COLOR);
        } else {
            _result->set_text(engine::TextFormat::format(engine::tr("GM_ITEMS_GIVEN"), Value::array({granted})));
            _result->add_theme_color_override("font_color", gm_text::GIVEN_COLOR);
        }
        return;
    }
    _result->set_text(engine::tr(gm_text::item_error_key(val::get_string(result, "reason"))));
    _result->add_theme_color_override("font_color", gm_text::ERROR_COLOR);
}

}  // namespace game
