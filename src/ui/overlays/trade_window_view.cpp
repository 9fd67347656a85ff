// The trade window's node tree and how it renders the last offers: headers,
// both grids (entries placed by their slot field), the gold rows, the purse,
// and the status line with the Accept button.
#include "src/ui/overlays/trade_window.h"

#include <algorithm>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/ColorRect.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/packaged_asset.h"
#include "src/stores/items_db.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/handlers/item_tooltip_button.h"
#include "src/ui/handlers/trade_offer_slot.h"

namespace game {

using engine::Value;
namespace val = engine::val;

namespace {

// The placeholder covers three cases: no catalog, an id the catalog lacks, and an item without an
// icon. Callers can therefore set the result without a null check of their own.
engine::TextureRef item_icon(const std::string& item_id) {
    // The catalog alone turns an id into a file; anything it lacks shows the placeholder.
    ItemsDB* items = ItemsDB::get();
    engine::TextureRef icon = items ? items->get_icon(item_id) : nullptr;
    if (!icon) {
        // The static loads the placeholder at the first miss and later misses share that one
        // texture.
        static const engine::TextureRef fallback = PackagedAsset::load_texture(TradeWindow::FALLBACK_ICON);
        icon = fallback;
    }
    return icon;
}

// The name is filled in after translation, so each language can place it where its own sentence
// needs it.
std::string with_name(const char* key, const std::string& name) {
    return engine::TextFormat::format(engine::tr(key), Value::array({name}));
}

}  // namespace

// Builds the nodes from top to bottom and keeps the ones that _render() or other methods need
// later. Texts that depend on the offers are left out here, since _render() fills them at the end.
void TradeWindow::_build() {
    auto* panel = add_new<engine::PanelContainer>("Panel");
    WindowSkin::solid(panel);
    panel->set_custom_minimum_size(MIN_PANEL);
    panel->set_mouse_filter(MouseFilter::STOP);
    _panel = panel;
    auto* rows = panel->add_new<engine::VBoxContainer>("Rows");
    rows->add_theme_constant_override("separation", 6);

    auto* title = rows->add_new<PanelTitleBar>("TitleBar");
    title->set_title_text(engine::tr("TRADE_TITLE"));
    title->close_requested.connect(this, [this] { cancel(); });
    title->drag_input.connect(this, [this](engine::InputEvent* event) { _drag.bar_input(event); });
    _title = title;
    auto* hint = rows->add_new<engine::Label>("Hint", engine::tr("TRADE_HINT"));
    hint->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    hint->add_theme_color_override("font_color", WindowSkin::MUTED);
    _hint = hint;

    auto* halves = rows->add_new<engine::HBoxContainer>("Halves");
    halves->add_theme_constant_override("separation", 12);
    halves->set_v_size_flags(SIZE_EXPAND_FILL);
    // The own half is added first, then the divider and the partner's half; the row shows its
    // children in that order.
    _build_half(halves, true);
    auto* divider = halves->add_new<engine::ColorRect>("Rule", WindowSkin::RULE);
    divider->set_custom_minimum_size({1.0f, 0.0f});
    _build_half(halves, false);

    rows->add_child(WindowSkin::rule());
    auto* status = rows->add_new<engine::Label>("Status");
    status->set_horizontal_alignment(engine::HorizontalAlignment::CENTER);
    status->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    _status = status;
    auto* buttons = rows->add_new<engine::HBoxContainer>("Buttons");
    buttons->set_alignment(engine::BoxContainer::AlignmentMode::CENTER);
    auto* ok = buttons->add_new<engine::Button>("AcceptButton", engine::tr("TRADE_ACCEPT"));
    ok->pressed.connect(this, [this] { accept(); });
    auto* no = buttons->add_new<engine::Button>("CancelButton", engine::tr("TRADE_CANCEL"));
    no->pressed.connect(this, [this] { cancel(); });
    // Both buttons get the same skin here, but only Accept changes later, in _render_status().
    for (engine::Button* button : {ok, no}) WindowSkin::style_button(button);
    _accept = ok;
    _cancel = no;
    // Has to come last: the headers, purse and status were created without text, and _render()
    // finds them through the members set above.
    _render();
}

// Builds one side of the trade. Both sides share the header and grid code, and "own" picks which
// members are filled, whether the slots can be edited and which kind of gold row is made.
void TradeWindow::_build_half(engine::Control* parent, bool own) {
    auto* half = parent->add_new<engine::VBoxContainer>(own ? "Mine" : "Theirs");
    half->set_h_size_flags(SIZE_EXPAND_FILL);
    half->add_theme_constant_override("separation", 6);
    auto* header = half->add_new<engine::Label>("Header");
    WindowSkin::style_section_label(header);
    header->set_clip_text(true);
    (own ? _own_header : _their_header) = header;
    auto* grid = half->add_new<engine::GridContainer>("Grid");
    grid->set_columns(SLOT_COLUMNS);
    grid->set_h_size_flags(SIZE_SHRINK_CENTER);
    for (int i = 0; i < SLOTS; ++i) {
        auto* slot = grid->add_new<TradeOfferSlot>("Slot" + std::to_string(i));
        // Each slot gets its window and its index. The index is the same number that offer entries
        // carry in their "slot" field, so the order of creation must match the order in the array.
        slot->trade_window = this;
        slot->slot_index = i;
        slot->editable = own;
        (own ? _own_slots : _their_slots)[static_cast<std::size_t>(i)] = slot;
    }
    auto* gold_row = half->add_new<engine::HBoxContainer>("GoldRow");
    gold_row->add_new<engine::Label>("Caption", engine::tr("TRADE_GOLD"));
    // Only the own side has a field to type in and a purse line. The partner's gold is a plain
    // label that _render() rewrites from their offer.
    if (own) {
        auto* field = gold_row->add_new<engine::LineEdit>("GoldField");
        // "0" is only the starting text. _render() never writes this field, so a refresh of the
        // offers does not replace what is being typed.
        field->set_text("0");
        field->set_h_size_flags(SIZE_EXPAND_FILL);
        // Enter and leaving the field both submit, so an amount counts even if the player just
        // clicks elsewhere. submit_gold() can thus run twice for the same text.
        field->text_submitted.connect(this, [this](const std::string&) { (void)submit_gold(); });
        field->focus_exited.connect(this, [this] { (void)submit_gold(); });
        _gold_field = field;
        auto* purse = half->add_new<engine::Label>("Purse");
        purse->add_theme_color_override("font_color", WindowSkin::WARM);
        _purse = purse;
    } else {
        auto* gold = gold_row->add_new<engine::Label>("Gold", "0");
        gold->add_theme_color_override("font_color", WindowSkin::WARM);
        _their_gold = gold;
    }
}

// Gives null for an index outside 0 to SLOTS - 1, and also when the stored slot reference is
// empty, so callers check the result before use.
TradeOfferSlot* TradeWindow::own_slot(int i) const {
    return i >= 0 && i < SLOTS ? _own_slots[static_cast<std::size_t>(i)].get() : nullptr;
}

TradeOfferSlot* TradeWindow::their_slot(int i) const {
    return i >= 0 && i < SLOTS ? _their_slots[static_cast<std::size_t>(i)].get() : nullptr;
}

// --- render ---

void TradeWindow::_render() {
    // Each node is fetched through its reference and skipped when that gives null, so rendering
    // also works while parts of the tree do not exist.
    if (engine::Label* header = _own_header.get()) header->set_text(engine::tr("TRADE_YOUR_OFFER"));
    if (engine::Label* header = _their_header.get()) header->set_text(with_name("TRADE_THEIR_OFFER", partner_name));
    if (engine::Label* gold = _their_gold.get()) gold->set_text(std::to_string(val::get_int(_theirs, "gold")));
    if (engine::Label* purse = _purse.get())
        purse->set_text(engine::TextFormat::format(engine::tr("TRADE_YOUR_GOLD"), Value::array({_carried})));
    // An entry the grid cannot show would change hands unseen.
    _hidden = false;
    // Checks both offers before anything is drawn, because _render_status() below relies on
    // _hidden. An entry counts as hidden if its slot is missing (read as -1), out of range or
    // already taken: with two items both in slot 3, the second insert fails and sets the flag.
    for (const Value* offer : {&_mine, &_theirs}) {
        // The set is new for each offer, since both sides may use the same slot number in their
        // own grids.
        std::set<std::int64_t> seen;
        for (const Value& entry : val::get_array(*offer, "slots")) {
            // An entry without an item id is drawn as an empty slot, so it hides nothing and does
            // not occupy its slot number either.
            if (val::get_string(entry, "item_id").empty()) continue;
            const std::int64_t slot = val::get_int(entry, "slot", -1);
            if (slot < 0 || slot >= SLOTS || !seen.insert(slot).second) _hidden = true;
        }
    }
    _render_side(_mine, true);
    _render_side(_theirs, false);
    _render_status();
}

// Redraws all slots of one side from the offer, including the empty ones, so nothing from the
// previous offer stays behind.
void TradeWindow::_render_side(const Value& offer, bool own) {
    ItemsDB* items = ItemsDB::get();
    for (int i = 0; i < SLOTS; ++i) {
        TradeOfferSlot* slot = own ? own_slot(i) : their_slot(i);
        if (!slot) continue;
        // Only the partner's slots are marked, and only while the lock is on. Passing false in the
        // other cases clears an earlier mark.
        slot->set_highlighted(!own && _lock_on && _changed.contains(i));
        const Value* entry = _entry_at(offer, i);
        const std::string item_id = entry ? val::get_string(*entry, "item_id") : std::string();
        // A missing entry and one without an item id are treated alike. Icon, tooltip, metas, both
        // labels and the quality look are each reset, as the slot node is reused from render to
        // render.
        if (item_id.empty()) {
            slot->icon()->set_texture(nullptr);
            slot->set_tooltip_text("");
            ItemTooltipButton::set_item_metas(*slot, "", 0, 0, Value::array(), "");
            slot->count_label()->set_text("");
            slot->sockets_label()->set_text("");
            if (items) items->apply_item_slot_visuals(slot, Value::object());
            continue;
        }
        const std::int64_t count = val::get_int(*entry, "count", 1);
        // The socket count is held to 0 to 6 before it reaches the tooltip and the marker: 9
        // becomes 6 and -2 becomes 0.
        const std::int64_t sockets = std::clamp<std::int64_t>(val::get_int(*entry, "sockets"), 0, 6);
        const Value socketed = ItemsDB::normalize_socketed(val::get(*entry, "socketed"));
        slot->icon()->set_texture(item_icon(item_id));
        // Without the catalog the raw item id serves as the tooltip, so the item can still be told
        // apart.
        slot->set_tooltip_text(items ? items->get_display_name(item_id) : item_id);
        ItemTooltipButton::set_item_metas(*slot, item_id, val::get_int(*entry, "iid"), sockets, socketed, "");
        // A single item shows no number: a count of 1, or a missing count that defaults to 1,
        // leaves the label blank.
        slot->count_label()->set_text(count > 1 ? std::to_string(count) : "");
        slot->sockets_label()->set_text(ItemsDB::socket_marker(Value{{"sockets", sockets}, {"socketed", socketed}}));
        if (items)
            items->apply_item_slot_visuals(
                slot, Value{{"item_id", item_id}, {"quality", val::get_string(*entry, "quality", "common")}});
    }
}

// Picks the status line and the state of the Accept button from both confirmed flags, _hidden, the
// lock and a pending cancel.
void TradeWindow::_render_status() {
    const bool own = val::get_bool(_mine, "confirmed");
    const bool theirs = val::get_bool(_theirs, "confirmed");
    std::string line;
    // The hidden entry warning comes first and replaces even the line for both sides having
    // accepted, because it also explains why Accept is disabled.
    if (_hidden) line = engine::tr("TRADE_HIDDEN_ENTRIES");
    else if (own && theirs) line = engine::tr("TRADE_STATUS_BOTH");
    else if (own) line = with_name("TRADE_STATUS_WAITING_THEM", partner_name);
    else if (theirs) line = with_name("TRADE_STATUS_WAITING_YOU", partner_name);
    else line = engine::tr("TRADE_STATUS_NONE");
    if (engine::Label* status = _status.get()) status->set_text(line);
    if (engine::Button* button = _accept.get()) {
        button->set_text(engine::tr(own ? "TRADE_ACCEPTED" : "TRADE_ACCEPT"));
        // One of these four is enough to disable the button: already accepted, an entry that
        // cannot be shown, the lock still on, or a cancel under way. The Cancel button is not
        // touched.
        button->set_disabled(own || _hidden || _lock_on || cancel_pending());
    }
}

}  // namespace game
