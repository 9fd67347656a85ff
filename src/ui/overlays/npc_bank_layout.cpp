/*
 * Builds the bank page inside the NPC dialog once, then runs deposits, withdrawals and transfers
 * from it. A press reads the sum from the operation's field, holds it to the balance last shown
 * and either logs a refusal or sends a request; a transfer first stops at a confirm layer that
 * keeps its own copy of name and sum. Sending changes no balance here: the figures move when a
 * result message reaches _on_npc_bank_result. build() has to come first, since the other methods
 * work on the nodes it stores, and reset_for_opening() then clears the figures and the recipient
 * of an earlier visit.
 */
#include "src/ui/overlays/npc_bank_layout.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/Font.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/HSeparator.h"
#include "engine/ui/MarginContainer.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/StyleBoxFlat.h"
#include "engine/ui/TabContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/core/ui_fonts.h"
#include "src/entities/hud_links.h"
#include "src/entities/npc_entity.h"
#include "src/services/web_socket_service_new.h"
#include "src/ui/components/modal_dialog_frame.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/overlays/npc_dialog.h"
#include "src/ui/overlays/npc_dialog_style.h"
#include "src/ui/overlays/npc_service_layout.h"
#include "src/ui/overlays/npc_service_style.h"

namespace game {

using engine::Control;
using engine::Label;
using engine::Value;
namespace val = engine::val;
using Style = NpcDialogStyle;

namespace {

constexpr const char* DASH = "\u2014";

// A pointer can still be set while its entity waits for deletion, so both cases count as gone.
bool live(const NPCEntity* npc) { return npc && !npc->is_queued_for_deletion(); }

// The key is translated first and the arguments are filled in afterwards, so a player's name or a
// sum is never itself looked up as a key.
std::string formatted(const char* key, const Value& args) { return engine::TextFormat::format(engine::tr(key), args); }

std::string gold_text(std::int64_t gold) {
    return formatted("NPC_SERVICE_GOLD_AMOUNT", Value::array({NpcServiceStyle::amount(gold)}));
}

// Drops one trailing colon, so a text written as a field label can serve as a heading: "Deposit:"
// becomes "Deposit". The empty check comes first because back() on an empty string is undefined.
std::string without_colon(std::string text) {
    if (!text.empty() && text.back() == ':') text.pop_back();
    return text;
}

// The picker's looks: idle transparent with muted text, hover the row hover, selected the
// selected ground with a 2 px gold line at its foot and gold text.
void style_picker(engine::Button* b) {
    // Builds one ground with the same margins for each state, so the text does not shift when the
    // state changes. The foot is the thickness of the bottom line; 0 leaves the border as the
    // surface made it.
    const auto box = [](const engine::Color& fill, int foot) {
        auto made = Style::surface(fill, {0, 0, 0, 0}, 0.0f);
        made->set_content_margin(engine::SIDE_LEFT, 12.0f);
        made->set_content_margin(engine::SIDE_RIGHT, 12.0f);
        made->set_content_margin(engine::SIDE_TOP, 8.0f);
        made->set_content_margin(engine::SIDE_BOTTOM, 8.0f);
        if (foot > 0) {
            made->set_border_color(Style::GOLD);
            made->set_border_width(engine::SIDE_BOTTOM, foot);
        }
        return made;
    };
    b->add_theme_stylebox_override("normal", box({0, 0, 0, 0}, 0));
    b->add_theme_stylebox_override("hover", box(WindowSkin::ROW_HOVER_BG, 0));
    b->add_theme_stylebox_override("pressed", box(WindowSkin::SELECTED_BG, 2));
    // Hovering a selected toggle is a state of its own; it gets the pressed look again so the
    // selection stays visible under the pointer.
    b->add_theme_stylebox_override("hover_pressed", box(WindowSkin::SELECTED_BG, 2));
    b->add_theme_color_override("font_color", Style::MUTED);
    b->add_theme_color_override("font_hover_color", Style::INK);
    b->add_theme_color_override("font_pressed_color", Style::GOLD);
    b->add_theme_color_override("font_hover_pressed_color", Style::GOLD);
}

}  // namespace

// Turns typed text into a sum from 1 to most, or nothing if the text is no whole number or most is
// below 1. Numbers outside the range are pulled in, not refused: with most at 250, "900" gives
// 250, and both "0" and "-5" give 1. Spaces and tabs around the number are ignored.
std::optional<std::int64_t> NpcBankLayout::parse_amount(const std::string& text, std::int64_t most) {
    std::size_t from = text.find_first_not_of(" \t");
    std::size_t to = text.find_last_not_of(" \t");
    // This has to precede the pointer arithmetic: for blank text both positions are npos. It also
    // keeps the clamp below valid, which needs an upper bound of at least 1.
    if (from == std::string::npos || most < 1) return std::nullopt;
    const char* first = text.data() + from;
    const char* last = text.data() + to + 1;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole trimmed text must be used up. A leading plus is not accepted by from_chars, so
    // "+5" stops here too. An overflowing number passes, because from_chars still moves end behind
    // its last digit, and is then settled by the range check that follows.
    if (end != last) return std::nullopt;  // "12abc", "abc", "1.5"
    // A number past 64 bits asks for more than anyone holds: the most there is.
    if (error == std::errc::result_out_of_range) return *first == '-' ? std::int64_t{1} : most;
    if (error != std::errc()) return std::nullopt;
    return std::clamp<std::int64_t>(value, 1, most);
}

// Maps the server's reason to a translation key. The reason is put in upper case and looked up in
// KNOWN_REFUSALS, so a code outside that list gives NPC_BANK_ERR_INVALID and not a key without a
// translation. A reason longer than 32 characters is replaced by an empty one before the lookup.
std::string NpcBankLayout::refusal_key(const std::string& reason) {
    std::string code = reason.size() <= 32 ? reason : std::string();
    // The lambda takes an unsigned char because toupper is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const bool known = std::find_if(std::begin(KNOWN_REFUSALS), std::end(KNOWN_REFUSALS),
                                    [&](const char* k) { return code == k; }) != std::end(KNOWN_REFUSALS);
    return "NPC_BANK_ERR_" + (known ? code : std::string("INVALID"));
}

// --- the layout ---

engine::LineEdit* NpcBankLayout::_amount_field(Control* parent) {
    // The caption and the field share this row. Only the field is returned, and callers reach the
    // row as its parent when they move the pair into a form.
    auto* row = NpcServiceLayout::_row(parent, 12);
    row->set_name("AmountField");
    Label* caption = NpcServiceLayout::_caption(row, engine::tr("NPC_BANK_AMOUNT"));
    caption->set_custom_minimum_size({54.0f, 0.0f});
    caption->set_vertical_alignment(engine::VerticalAlignment::CENTER);
    auto* field = row->add_new<engine::LineEdit>("Amount");
    field->set_custom_minimum_size({140.0f, 30.0f});
    field->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    field->set_alignment(engine::HorizontalAlignment::RIGHT);
    // 24 characters leave room for more digits than the 19 of the largest 64-bit number, so
    // parse_amount's overflow case can be reached by typing.
    field->set_max_length(24);
    field->set_text("1");
    field->set_tooltip_text(engine::tr("NPC_BANK_AMOUNT"));
    return field;
}

// Makes the form for a deposit or a withdrawal around a field and a button that already exist.
// Children are added from top to bottom, so the order of the calls is the order on screen: title,
// direction, gap, amount, button.
Control* NpcBankLayout::_cash_form(Control* parent, const char* name, const char* title_key, const std::string& direction,
                                   engine::LineEdit* field, engine::Button* action) {
    auto* form = NpcServiceLayout::_column(parent, 8);
    form->set_name(name);
    auto* title = form->add_new<Label>("Title");
    title->set_text(without_colon(engine::tr(title_key)));
    NpcServiceStyle::heading(title, 17);
    Label* way = NpcServiceLayout::_caption(form, direction);
    way->set_autowrap_mode(Label::AutowrapMode::WORD);
    form->add_new<Control>("Spacer")->set_custom_minimum_size({0.0f, 6.0f});
    // Moves the row that holds the field, not the field alone, so its caption comes along.
    if (field) NpcServiceLayout::_move(field->get_parent_control(), form);
    auto* margin = form->add_new<engine::MarginContainer>("Action");
    margin->add_theme_constant_override("margin_top", 8);
    auto* end = NpcServiceLayout::_row(margin, 8);
    end->set_alignment(engine::BoxContainer::AlignmentMode::END);
    if (action) NpcServiceLayout::_move(action, end);
    return form;
}

void NpcBankLayout::build() {
    // A second call returns here; otherwise the nodes would be added twice and one press or one
    // result would be handled twice.
    if (_built) return;
    _built = true;
    engine::TabContainer* pages = _dialog.pages();
    Control* page = pages ? pages->get_tab_control(NPCDialog::BANK) : nullptr;
    if (!page) return;
    const std::string carried_caption = engine::tr("NPC_SERVICE_CARRIED"), vault_caption = engine::tr("NPC_BANK_VAULT");

    auto* workspace = NpcServiceLayout::_row(page, 24);
    workspace->set_name("BankWorkspace");
    workspace->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    workspace->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    auto* accounts = NpcServiceLayout::_column(workspace, 24);
    accounts->set_name("Accounts");
    accounts->set_custom_minimum_size({180.0f, 0.0f});
    // Adds one captioned balance to the left column and returns its amount label. The label
    // expands and is cut with an ellipsis, so a long sum does not widen the column.
    const auto account = [&](const char* name, const std::string& caption) {
        auto* column = NpcServiceLayout::_column(accounts, 6);
        column->set_name(name);
        (void)NpcServiceLayout::_caption(column, caption);
        auto* amount = column->add_new<Label>("Amount");
        amount->set_h_size_flags(Control::SIZE_EXPAND_FILL);
        amount->set_clip_text(true);
        amount->set_text_overrun_behavior(Label::OverrunBehavior::TRIM_ELLIPSIS);
        // A new width may call for another font size. The fit is deferred and so does not change
        // the label's theme in the middle of the resize, and the reference to the dialog is
        // checked again when the call runs, because the dialog may be gone by then.
        amount->resized.connect(amount, [this] {
            if (engine::SceneTree* tree = _dialog.get_tree()) {
                engine::ObjectRef<NPCDialog> self(&_dialog);
                tree->call_deferred([this, self] {
                    if (self.get()) fit_balances();
                });
            }
        });
        return amount;
    };
    carried_amount = account("Carried", carried_caption);
    accounts->add_new<engine::HSeparator>("Rule");
    vault_amount = account("Vault", vault_caption);

    auto* operations = NpcServiceLayout::_column(workspace, 18);
    operations->set_name("Operations");
    operations->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    auto* picker = NpcServiceLayout::_row(operations, 4);
    picker->set_name("OperationPicker");
    const char* names[OPERATION_COUNT] = {"Deposit", "Withdraw", "Transfer"};
    const char* actions[OPERATION_COUNT] = {"NPC_BANK_DEPOSIT", "NPC_BANK_WITHDRAW", "NPC_BANK_TRANSFER"};
    // The position in operation_buttons is the operation's index, which select_operation compares.
    // The names, the actions and the order in which operation_panels is filled further down must
    // keep to the same order.
    for (int i = 0; i < OPERATION_COUNT; ++i) {
        auto* b = picker->add_new<engine::Button>(names[i]);
        b->set_toggle_mode(true);
        b->set_text(engine::tr(actions[i]));
        b->set_custom_minimum_size({0.0f, 30.0f});
        b->set_h_size_flags(Control::SIZE_EXPAND_FILL);
        b->set_default_cursor_shape(engine::CursorShape::POINTING_HAND);
        style_picker(b);
        b->pressed.connect(b, [this, i] { select_operation(i, true); });
        operation_buttons.emplace_back(b);
    }
    // The action buttons and the fields, made here and moved into their forms.
    const auto action = [&](const char* name, const char* key) {
        // The buttons start as children of the page and are moved later, because _cash_form
        // expects its button to exist already.
        auto* b = page->add_new<engine::Button>(name);
        b->set_text(engine::tr(key));
        b->set_custom_minimum_size({150.0f, 30.0f});
        return b;
    };
    deposit_button = action("DepositButton", "NPC_BANK_DEPOSIT");
    withdraw_button = action("WithdrawButton", "NPC_BANK_WITHDRAW");
    transfer_button = action("TransferButton", "NPC_BANK_TRANSFER");
    deposit_button.get()->pressed.connect(page, [this] { _on_deposit_pressed(); });
    withdraw_button.get()->pressed.connect(page, [this] { _on_withdraw_pressed(); });
    transfer_button.get()->pressed.connect(page, [this] { _on_transfer_pressed(); });
    deposit_field = _amount_field(page);
    withdraw_field = _amount_field(page);
    transfer_field = _amount_field(page);

    // The first of three panels; deposit, withdraw and transfer must be added in this order to
    // match the operation indices. The direction line reads from the source to the destination of
    // the gold.
    operation_panels.emplace_back(_cash_form(operations, "DepositForm", "NPC_BANK_DEPOSIT_LABEL",
                                             carried_caption + "  \u2192  " + vault_caption, deposit_field.get(),
                                             deposit_button.get()));
    operation_panels.emplace_back(_cash_form(operations, "WithdrawForm", "NPC_BANK_WITHDRAW_LABEL",
                                             vault_caption + "  \u2192  " + carried_caption, withdraw_field.get(),
                                             withdraw_button.get()));
    auto* transfer = NpcServiceLayout::_column(operations, 8);
    transfer->set_name("TransferForm");
    auto* title = transfer->add_new<Label>("Title");
    title->set_text(engine::tr("NPC_BANK_TRANSFER_LABEL"));
    NpcServiceStyle::caption(title);
    title->add_theme_color_override("font_color", Style::INK);
    title->add_theme_font_size_override("font_size", 14);
    auto* query = transfer->add_new<engine::LineEdit>("Search");
    query->set_placeholder(engine::tr("NPC_BANK_TRANSFER_SEARCH"));
    query->set_custom_minimum_size({0.0f, 30.0f});
    query->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    query->set_max_length(32);
    search_field = query;
    auto* results = transfer->add_new<engine::ItemList>("Results");
    results->set_custom_minimum_size({0.0f, 76.0f});
    results->add_theme_stylebox_override("panel", Style::surface(WindowSkin::INSET_BG, Style::BORDER, 6.0f));
    search_results = results;
    auto* recipient = transfer->add_new<Label>("Recipient");
    recipient->set_autowrap_mode(Label::AutowrapMode::WORD);
    transfer_to_line = recipient;
    // As in _cash_form, the row moves with its caption. It is placed after the recipient line, so
    // the form reads search, results, recipient, amount.
    NpcServiceLayout::_move(transfer_field.get()->get_parent_control(), transfer);
    auto* margin = transfer->add_new<engine::MarginContainer>("Action");
    margin->add_theme_constant_override("margin_top", 8);
    auto* end = NpcServiceLayout::_row(margin, 8);
    end->set_alignment(engine::BoxContainer::AlignmentMode::END);
    NpcServiceLayout::_move(transfer_button.get(), end);
    operation_panels.emplace_back(transfer);

    // The finder drives the query field and the result list through attach(). A pick sets the
    // recipient, while a change of the query's text drops it again, so a name chosen for an
    // earlier search is not kept.
    auto* finder = _dialog.add_new<PlayerSearchField>();
    finder->attach(query, results);
    finder->player_picked.connect(page, [this](const std::string& name, std::int64_t id, std::int64_t level) {
        _on_transfer_result_picked(name, id, level);
    });
    query->text_changed.connect(page, [this](const std::string& text) { _on_transfer_search_text_changed(text); });
    search = finder;
    // Handed over only now, after the loop above has filled the list with its three buttons.
    if (NpcServiceLayout* frame = _dialog.layout()) frame->bank_operations = operation_buttons;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get())
        ws->npc_bank_result.connect(page, [this](const Value& data) { _on_npc_bank_result(data); });
    _build_confirm();
    NpcServiceStyle::bank(*this);
    // The forms were all added to the same column, so this call leaves only the deposit form
    // showing. Focus is not taken, since no one has pressed anything yet.
    select_operation(DEPOSIT, false);
    // Gives the recipient line its dash and starts with the transfer button disabled.
    _clear_transfer_target();
}

// Builds the question shown before a transfer, as a hidden layer on the dialog. The close button
// and Cancel only hide it; Confirm alone leads to sending.
void NpcBankLayout::_build_confirm() {
    auto* layer = _dialog.add_new<Control>("TransferConfirm");
    modal_dialog_frame::Parts parts = modal_dialog_frame::build(*layer, 420.0f, engine::tr("NPC_BANK_TRANSFER_CONFIRM_TITLE"));
    parts.panel->set_custom_minimum_size({420.0f, 140.0f});
    parts.title->close_requested.connect(layer, [this] { hide_confirm(); });
    auto* text = parts.rows->add_new<Label>("Text");
    text->set_autowrap_mode(Label::AutowrapMode::WORD);
    confirm_text = text;
    auto* row = parts.rows->add_new<engine::HBoxContainer>("Buttons");
    row->set_alignment(engine::BoxContainer::AlignmentMode::END);
    auto* no = row->add_new<engine::Button>("Cancel");
    no->set_text(engine::tr("NPC_BANK_CONFIRM_NO"));
    no->pressed.connect(layer, [this] { hide_confirm(); });
    auto* yes = row->add_new<engine::Button>("Confirm");
    yes->set_text(engine::tr("NPC_BANK_CONFIRM_YES"));
    yes->pressed.connect(layer, [this] { _on_transfer_confirmed(); });
    WindowSkin::style_button(no);
    NpcServiceStyle::primary(yes);
    confirm_yes = yes;
    parts.panel->set_anchors_preset(Control::LayoutPreset::CENTER);
    // The offsets are half the panel's minimum size on each side of the centre anchor: 210 of 420
    // across and 70 of 140 down.
    parts.panel->set_offset(engine::SIDE_LEFT, -210.0f);
    parts.panel->set_offset(engine::SIDE_TOP, -70.0f);
    parts.panel->set_offset(engine::SIDE_RIGHT, 210.0f);
    parts.panel->set_offset(engine::SIDE_BOTTOM, 70.0f);
    layer->hide();
    confirm_dialog = layer;
}

// Shows one form and marks its button; an index outside the operations changes nothing. With focus
// set, the cursor goes to the field filled in first, which for a transfer is the search and not
// the amount.
void NpcBankLayout::select_operation(int index, bool focus) {
    if (index < 0 || index >= OPERATION_COUNT) return;
    selected_operation = index;
    for (std::size_t i = 0; i < operation_panels.size(); ++i)
        if (Control* form = operation_panels[i].get()) form->set_visible(static_cast<int>(i) == index);
    // The buttons are toggles, so pressing the selected one would switch it off; setting the state
    // for each button puts it back on. The no-signal setter keeps this from reporting further
    // presses.
    for (std::size_t i = 0; i < operation_buttons.size(); ++i)
        if (engine::Button* b = operation_buttons[i].get()) b->set_pressed_no_signal(static_cast<int>(i) == index);
    if (!focus) return;
    engine::LineEdit* target = index == DEPOSIT ? deposit_field.get() : index == WITHDRAW ? withdraw_field.get() : search_field.get();
    // Selecting the whole text lets the next key replace the old sum, such as the initial "1".
    if (target && target->is_visible_in_tree()) {
        target->grab_focus();
        target->select_all();
    }
}

// Picks for each balance the largest font size, from BALANCE_FONT_SIZE down to
// BALANCE_MIN_FONT_SIZE, at which its text fits. The search restarts at the top on each call, so a
// sum that gets shorter also gets its larger size back. A text too wide even at the minimum is cut
// by the label's ellipsis.
void NpcBankLayout::fit_balances() {
    const std::shared_ptr<engine::Font> font = UiFonts::get(UiFonts::BOLD);
    if (!font) return;
    for (Label* label : {carried_amount.get(), vault_amount.get()}) {
        // A label that has not been laid out has no width to measure against; its resized signal
        // brings it back here later.
        if (!label || label->get_size().x <= 0.0f) continue;
        // Two pixels are held back from the width: a label 180 wide leaves 178 for the text.
        const float room = label->get_size().x - 2.0f;
        int size = BALANCE_FONT_SIZE;
        const auto wide = [&](int at) {
            engine::TextRun run;
            run.text = label->get_text();
            run.font_size = at;
            return font->get_string_size(run).x > room;
        };
        while (size > BALANCE_MIN_FONT_SIZE && wide(size)) --size;
        // The override is written only when the size differs, so a fit that changes nothing does
        // not touch the theme.
        if (label->get_theme_font_size("font_size") != size) label->add_theme_font_size_override("font_size", size);
    }
}

// --- behaviour ---

std::int64_t NpcBankLayout::_carried() const {
    const Global* global = Global::get();
    return global ? global->player_gold : 0;
}

// Prepares the page for a new visit. The vault counts as empty until a result reports it, so a
// withdrawal is refused until then. The label call comes last because it draws bank_gold, which
// has to be 0 by that time.
void NpcBankLayout::reset_for_opening() {
    bank_gold = 0;
    hide_confirm();
    select_operation(DEPOSIT, false);
    _reset_transfer_picker();
    _set_balance_label(_carried());
}

// Asks for the balances of the bank at the current NPC. Nothing is sent when there is no NPC or it
// is being deleted.
void NpcBankLayout::request() {
    NPCEntity* npc = _dialog.current_npc();
    if (!live(npc)) return;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) (void)ws->send_npc_bank_request(npc->npc_external_id);
}

// Besides drawing, this stores the carried sum that deposits and transfers are capped by, so the
// limit is the figure the player sees. The vault's figure comes from bank_gold, which callers
// update beforehand.
void NpcBankLayout::_set_balance_label(std::int64_t gold) {
    _shown_carried = gold;
    if (Label* l = carried_amount.get()) {
        l->set_text(gold_text(gold));
        // The tooltip holds the full sum for when the label cuts it.
        l->set_tooltip_text(l->get_text());
    }
    if (Label* l = vault_amount.get()) {
        l->set_text(gold_text(bank_gold));
        l->set_tooltip_text(l->get_text());
    }
    // Has to follow the new texts, since it measures them.
    fit_balances();
}

// Writes to the game log through the HUD; without a HUD the line is dropped.
void NpcBankLayout::_log(const std::string& text, const std::string& level) {
    if (HudLinks* hud = HudLinks::of_tree(_dialog.get_tree())) hud->add_game_log_line(text, level);
}

// Shared path of deposit and withdrawal, which differ in the field, the cap and the message sent.
// With 250 carried, a deposit of "900" becomes 250, is written back to the field and goes out as
// 250.
void NpcBankLayout::_send_cash(bool deposit) {
    NPCEntity* npc = _dialog.current_npc();
    engine::LineEdit* field = deposit ? deposit_field.get() : withdraw_field.get();
    if (!live(npc) || !field) return;
    const std::int64_t most = deposit ? _shown_carried : bank_gold;
    const std::optional<std::int64_t> amount = parse_amount(field->get_text(), most);
    if (!amount) {
        // parse_amount gives the same empty answer for an empty purse and for unreadable text, so
        // the cap is looked at again to choose the message.
        _log(engine::tr(most < 1 ? (deposit ? "NPC_BANK_ERR_NO_GOLD" : "NPC_BANK_ERR_NO_BANK_GOLD") : "NPC_BANK_ERR_INVALID"));
        return;
    }
    field->set_text(std::to_string(*amount));  // the sum as it goes out
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) {
        if (deposit) (void)ws->send_npc_bank_deposit(npc->npc_external_id, *amount);
        else (void)ws->send_npc_bank_withdraw(npc->npc_external_id, *amount);
    }
}

void NpcBankLayout::_on_deposit_pressed() { _send_cash(true); }
void NpcBankLayout::_on_withdraw_pressed() { _send_cash(false); }

// Checks recipient and sum, then opens the question without sending anything. Transfers draw on
// the carried gold, not on the vault.
void NpcBankLayout::_on_transfer_pressed() {
    if (!live(_dialog.current_npc())) return;
    if (transfer_target_name.empty()) {
        _log(engine::tr("NPC_BANK_ERR_NO_TARGET"));
        return;
    }
    engine::LineEdit* field = transfer_field.get();
    // A missing field yields no amount, so the return below also guards the use of the field after
    // it.
    const std::optional<std::int64_t> amount = field ? parse_amount(field->get_text(), _shown_carried) : std::nullopt;
    if (!amount) {
        _log(engine::tr(_shown_carried < 1 ? "NPC_BANK_ERR_NO_GOLD" : "NPC_BANK_ERR_INVALID"));
        return;
    }
    field->set_text(std::to_string(*amount));
    // Name and sum are copied so that what is confirmed is what the question showed, even if the
    // recipient is cleared or the balance changes while it is open.
    _pending_name = transfer_target_name;
    _pending_amount = *amount;
    // The name and the sum are shown as they stand: the text is plain, never markup.
    if (Label* text = confirm_text.get())
        text->set_text(formatted("NPC_BANK_TRANSFER_CONFIRM", Value::array({NpcServiceStyle::amount(*amount), _pending_name})));
    if (Control* layer = confirm_dialog.get()) {
        layer->show();
        layer->move_to_front();
    }
    if (engine::Button* yes = confirm_yes.get()) yes->grab_focus();
}

// Sends the copied name and sum, not the current contents of the form. The layer is hidden first,
// so it closes even when the checks below stop the transfer.
void NpcBankLayout::_on_transfer_confirmed() {
    hide_confirm();
    NPCEntity* npc = _dialog.current_npc();
    if (!live(npc) || _pending_name.empty() || _pending_amount < 1) return;
    if (WebSocketServiceNew* ws = WebSocketServiceNew::get())
        (void)ws->send_npc_bank_transfer(npc->npc_external_id, _pending_name, _pending_amount);
    // Clearing the copies makes a repeated confirm fail the check above, so one question sends at
    // most one transfer.
    _pending_name.clear();
    _pending_amount = 0;
}

void NpcBankLayout::hide_confirm() {
    if (Control* layer = confirm_dialog.get()) layer->hide();
}

bool NpcBankLayout::confirm_open() const { return confirm_dialog.get() && confirm_dialog.get()->is_visible(); }

// Takes in the server's answer. The vault sum is accepted only from a successful result that
// carries one, with negatives held to 0, and it is stored before the labels are redrawn from it.
void NpcBankLayout::_on_npc_bank_result(const Value& data) {
    const bool ok = val::get_bool(data, "ok");
    if (ok && val::has(data, "bank")) bank_gold = std::max<std::int64_t>(0, val::get_int(data, "bank"));
    // Refusals redraw too, as they may carry the current gold. Without a "gold" entry the player's
    // global figure is used. A hidden dialog is left alone; reset_for_opening draws it afresh.
    if (_dialog.is_visible()) _set_balance_label(val::has(data, "gold") ? val::get_int(data, "gold") : _carried());
    if (ok) {
        // Only a transfer empties the picker and logs its success; after another successful
        // operation the new balances are the whole answer.
        if (val::get_string(data, "op") == "transfer") {
            _reset_transfer_picker();
            _log(engine::tr("NPC_BANK_TRANSFER_OK"), "success");
        }
        return;
    }
    // A missing reason is read as "invalid", which ends at NPC_BANK_ERR_INVALID.
    _log(engine::tr(refusal_key(val::has(data, "reason") ? val::get_string(data, "reason") : "invalid")));
}

// The recipient is cleared directly as well, so this does not depend on clear() reporting a text
// change.
void NpcBankLayout::_reset_transfer_picker() {
    if (PlayerSearchField* finder = search.get()) finder->clear();
    _clear_transfer_target();
}

// Name, line and button change together here and in _on_transfer_result_picked, so the button is
// enabled only while a recipient is set.
void NpcBankLayout::_clear_transfer_target() {
    transfer_target_name.clear();
    if (Label* line = transfer_to_line.get()) line->set_text(formatted("NPC_BANK_TRANSFER_TO", Value::array({DASH})));
    if (engine::Button* b = transfer_button.get()) b->set_disabled(true);
}

// The id and level are ignored: a transfer is addressed by name.
void NpcBankLayout::_on_transfer_result_picked(const std::string& picked_name, std::int64_t, std::int64_t) {
    transfer_target_name = picked_name;
    if (Label* line = transfer_to_line.get())
        line->set_text(formatted("NPC_BANK_TRANSFER_TO", Value::array({picked_name})));
    if (engine::Button* b = transfer_button.get()) b->set_disabled(false);
}

void NpcBankLayout::_on_transfer_search_text_changed(const std::string&) { _clear_transfer_target(); }

}  // namespace game
