/*
 * Runs the in-game shop window for premium time and outfits, with a third page for the coin
 * history. Opening it shows the waiting text, asks for the status and rebuilds the visible page
 * from the answer, while the history is fetched anew each time its page is shown. A purchase goes
 * from a row's button through the confirmation dialog to the service, and its answer updates
 * coins, message and ownership. Counters mark status and history requests so that outdated answers
 * are dropped, and one in-flight flag keeps a second purchase from starting before the first is
 * settled.
 */
#include "src/ui/hud/premium_panel.h"

#include <algorithm>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonGroup.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/GridContainer.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/TextureRect.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/global.h"
#include "src/services/auth_service.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/outfit_db.h"
#include "src/ui/components/panel_title_bar.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/hud/premium_text.h"

namespace game {

namespace val = engine::val;
using engine::Value;

namespace {

constexpr const char* WAITING = "…";
constexpr float WIDTH = 460.0f;
constexpr float PAGE_HEIGHT = 260.0f;

// Builds the default set of service calls. The four that take an answer call it with false and an
// empty object when there is no AuthService, so a waiting page or a purchase in progress still
// ends. In that case the answer runs before the request call returns, and callers must have their
// state ready by then.
PremiumPanel::Requests service_requests() {
    PremiumPanel::Requests r;
    r.fetch_status = [](PremiumPanel::Answer a) {
        if (AuthService* auth = AuthService::get()) auth->fetch_premium(std::move(a));
        else a(false, Value::object());
    };
    r.fetch_history = [](PremiumPanel::Answer a) {
        if (AuthService* auth = AuthService::get()) auth->fetch_premium_history(std::move(a));
        else a(false, Value::object());
    };
    r.buy_premium = [](std::int64_t id, std::int64_t price, PremiumPanel::Answer a) {
        if (AuthService* auth = AuthService::get()) auth->buy_premium(id, price, std::move(a));
        else a(false, Value::object());
    };
    r.buy_outfit = [](const std::string& family, std::int64_t price, PremiumPanel::Answer a) {
        if (AuthService* auth = AuthService::get()) auth->buy_outfit(family, price, std::move(a));
        else a(false, Value::object());
    };
    r.refresh_outfit_access = [] {
        if (WebSocketServiceNew* ws = WebSocketServiceNew::get()) ws->request_outfit_access_refresh();
    };
    return r;
}

// Falls back to 0 when there is no Global, so outfit lookups still have a value to start from.
std::int64_t gender() {
    const Global* g = Global::get();
    return g ? g->player_gender : 0;
}

// Returns the label so that a caller can go on with it, as the "Owned" mark does to set its node
// name.
engine::Label* add_label(engine::Node* parent, const std::string& text, const engine::Color& color,
                         bool expand = false, bool right = false) {
    auto* label = parent->add_new<engine::Label>();
    label->set_text(text);
    label->add_theme_color_override("font_color", color);
    if (expand) label->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    if (right) label->set_horizontal_alignment(engine::HorizontalAlignment::RIGHT);
    return label;
}

void clear_children(engine::Node* node) {
    // Rows are rebuilt from answers, never from inside one of their own signals.
    while (node->get_child_count() > 0) (void)node->remove_child(node->get_child(0));
}

}  // namespace

// The constructor fills in the service calls. Whoever swaps them must set the fetch and buy
// functions, since these are called unchecked; only refresh_outfit_access is tested before use.
PremiumPanel::PremiumPanel() : engine::PanelContainer(NODE_NAME), _requests(service_requests()) {}

PremiumPanel::~PremiumPanel() = default;

// Builds the fixed tree once: title bar, status line, sidebar beside the pages, footer and dialog.
// The page functions use these nodes without null checks, so this has to run before a page is
// shown or an answer arrives.
void PremiumPanel::_ready() {
    auto* column = add_new<engine::VBoxContainer>("Column");
    _title_bar = column->add_new<PanelTitleBar>("TitleBar");
    _title_bar->set_title(engine::tr("PREMIUM_TITLE"));
    auto* content = column->add_new<engine::VBoxContainer>("Content");
    content->add_theme_constant_override("separation", 6);
    _status = content->add_new<engine::Label>("StatusLabel");
    _status->add_theme_color_override("font_color", WindowSkin::WARM);
    auto* body = content->add_new<engine::HBoxContainer>("Body");
    body->add_theme_constant_override("separation", 8);
    auto* sidebar = body->add_new<engine::VBoxContainer>("Sidebar");
    auto group = std::make_shared<engine::ButtonGroup>();
    // The order must match the Page values, because the loop index is cast to Page on a press and
    // show_page indexes _category with the page.
    const std::pair<const char*, const char*> pages[] = {{"PremiumCategory", "PREMIUM_CATEGORY_PREMIUM"},
                                                         {"OutfitsCategory", "PREMIUM_CATEGORY_OUTFITS"},
                                                         {"HistoryButton", "PREMIUM_CATEGORY_HISTORY"}};
    for (int i = 0; i < 3; ++i) {
        auto* button = sidebar->add_new<engine::Button>(pages[i].first);
        button->set_text(engine::tr(pages[i].second));
        button->set_toggle_mode(true);
        button->set_button_group(group);
        button->set_focus_mode(FocusMode::NONE);
        WindowSkin::style_nav_button(button);
        button->pressed.connect(this, [this, i] { show_page(static_cast<Page>(i)); });
        _category[i] = button;
    }
    auto* pages_box = body->add_new<engine::VBoxContainer>("Pages");
    pages_box->set_h_size_flags(SIZE_EXPAND_FILL);
    // The fixed minimum height keeps the window from shrinking when a page has little to show,
    // such as the one-line empty text.
    pages_box->set_custom_minimum_size({0.0f, PAGE_HEIGHT});
    _offer_scroll = pages_box->add_new<engine::ScrollContainer>("OfferScroll");
    _offer_scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    _offers_list = _offer_scroll->add_new<engine::VBoxContainer>("OfferList");
    _offers_list->set_h_size_flags(SIZE_EXPAND_FILL);
    _history_scroll = pages_box->add_new<engine::ScrollContainer>("HistoryScroll");
    _history_scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    _history = _history_scroll->add_new<engine::GridContainer>("HistoryGrid");
    // Four columns match the four headings and the four labels that _build_history adds for each
    // entry; a change here needs the same change there.
    _history->set_columns(4);
    _history->set_h_size_flags(SIZE_EXPAND_FILL);
    _empty = pages_box->add_new<engine::Label>("EmptyLabel");
    _empty->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    auto* footer = content->add_new<engine::HBoxContainer>("Footer");
    _message = footer->add_new<engine::Label>("MessageLabel");
    _message->set_h_size_flags(SIZE_EXPAND_FILL);
    _message->set_autowrap_mode(engine::Label::AutowrapMode::WORD);
    _coins = footer->add_new<engine::Label>("CoinsLabel");
    _coins->add_theme_color_override("font_color", GOLD);

    _dialog = add_new<engine::ConfirmationDialog>("ConfirmDialog");
    WindowSkin::style_dialog(_dialog);
    _dialog->set_title(engine::tr("PREMIUM_TITLE"));
    _dialog->set_ok_button_text(engine::tr("PREMIUM_BUY"));
    _dialog->set_cancel_button_text(engine::tr("PREMIUM_CANCEL"));
    _dialog->confirmed.connect(this, [this] { confirm_purchase(); });
    // Cancelling drops the chosen offer, so confirm_purchase finds nothing to buy until a row is
    // chosen again.
    _dialog->canceled.connect(this, [this] { _pending = Value(); });

    set_custom_minimum_size({WIDTH, 0.0f});
    set_position({220.0f, 120.0f});
    DockableWindowContract::Parts parts;
    parts.window = this;
    parts.content = content;
    parts.height_source = _title_bar;
    parts.title_bar = _title_bar;
    parts.skin = DockableWindowContract::Skin::SOLID;
    _contract.attach(parts);
    // Runs after the whole tree is built. Buy buttons are created later and therefore get their
    // style one by one in _build_offer_rows.
    WindowSkin::style_tree(this);
}

void PremiumPanel::_gui_input(engine::InputEvent& event) { _contract.handle_body_input(&event); }

// Opening always starts on the premium page with fresh data. _in_flight is left as it is on
// purpose of the flow: a purchase begun before closing still blocks a new one until its answer
// comes.
bool PremiumPanel::set_open(bool open, bool instant) {
    if (!open) {
        _contract.set_open(false, instant);
        return true;
    }
    if (is_collapsed()) set_collapsed(false);
    _set_message("", MESSAGE_OK);
    // Without a value the shop pages show the waiting text. This must come before show_page, or
    // the offers of the last opening would appear until the new status arrives.
    _premium_offers.reset();
    _failed = false;
    show_page(Page::PREMIUM);
    _refresh();
    _contract.set_open(true, instant);
    return true;
}

void PremiumPanel::_refresh() {
    if (_coins) _coins->set_text(engine::TextFormat::format(engine::tr("PREMIUM_COINS"), Value::array({WAITING})));
    // Each request takes the next number, and only the answer carrying the latest one counts. If
    // request 1 is still open when request 2 starts, answer 1 is ignored whenever it comes.
    const std::uint64_t request = ++_status_request;
    // The answer may come after the panel is gone, so the callback holds a reference it can test
    // instead of a bare this.
    const engine::ObjectRef<PremiumPanel> self(this);
    _requests.fetch_status([self, request](bool ok, const Value& data) {
        if (PremiumPanel* panel = self.get()) panel->_on_status(request, ok, data);
    });
}

void PremiumPanel::_on_status(std::uint64_t request, bool ok, const Value& data) {
    // An older request answered late: the newer one's answer is what stands.
    if (request != _status_request) return;
    if (!ok) {
        _status->set_text("");
        // An empty array, unlike no value, means an answer has come; together with _failed it
        // turns the waiting text into the unavailable one. _owned keeps its last known content.
        _premium_offers = Value::array();
        _outfit_offers = Value::array();
        _failed = true;
        _coins->set_text(engine::tr("PREMIUM_COINS_UNAVAILABLE"));
    } else {
        _status->set_text(PremiumText::account_status(val::get_int(data, "premium_seconds_left")));
        _coins->set_text(PremiumText::coins(val::get_int(data, "coins")));
        _premium_offers = val::get_array(data, "premium_offers");
        _outfit_offers = val::get_array(data, "outfit_offers");
        _owned = val::get_array(data, "owned_outfits");
        _failed = false;
    }
    // The history page does not depend on the status, and showing it again would send another
    // history request.
    if (_page != Page::HISTORY) show_page(_page);
}

// Hides all three page areas first, then reveals exactly one: the offers, or the text label, which
// _on_history later swaps for the grid if there are entries.
void PremiumPanel::show_page(Page page) {
    _page = page;
    // Pages are also changed from code, as on opening, so the sidebar has to follow. Doing it
    // without the signal keeps the button from calling show_page again.
    if (engine::Button* button = _category[static_cast<int>(page)]) button->set_pressed_no_signal(true);
    // Counts on every page change, not just for the history, so leaving the page already makes an
    // open history request outdated.
    ++_history_showing;
    _offer_scroll->set_visible(false);
    _history_scroll->set_visible(false);
    _empty->set_visible(false);
    if (page == Page::HISTORY) {
        _empty->set_text(WAITING);
        _empty->set_visible(true);
        const std::uint64_t showing = _history_showing;
        const engine::ObjectRef<PremiumPanel> self(this);
        _requests.fetch_history([self, showing](bool ok, const Value& data) {
            if (PremiumPanel* panel = self.get()) panel->_on_history(showing, ok, data);
        });
        return;
    }
    // The mixed expression yields a copy that lives as long as the reference, so the rows are
    // built from a list separate from the members.
    const Value& list = page == Page::PREMIUM ? (_premium_offers ? *_premium_offers : Value::array()) : _outfit_offers;
    std::string empty_text;
    // _premium_offers stands for the whole status answer, which is why the outfits page waits on
    // it too. The order matters: waiting first, then failure, then an empty list.
    if (!_premium_offers) empty_text = WAITING;
    else if (_failed) empty_text = engine::tr("PREMIUM_SHOP_UNAVAILABLE");
    else if (!list.is_array() || list.empty()) empty_text = engine::tr("PREMIUM_CATEGORY_EMPTY");
    if (!empty_text.empty()) {
        _empty->set_text(empty_text);
        _empty->set_visible(true);
        return;
    }
    _build_offer_rows(list);
    _offer_scroll->set_visible(true);
}

std::string PremiumPanel::_family_outfit(const std::string& family) const {
    const OutfitDB* db = OutfitDB::get();
    if (!db) return "";
    std::string id = db->family_outfit(family, gender());
    // Tries the other gender when the player's own has no outfit of this family: with gender 0 it
    // asks for 0, then for 1. The result can still be empty.
    return id.empty() ? db->family_outfit(family, 1 - gender()) : id;
}

// Shows the raw family name when the catalog is absent or does not know the family, so an offer is
// never left without a title.
std::string PremiumPanel::_outfit_name(const std::string& family) const {
    const std::string id = _family_outfit(family);
    const OutfitDB* db = OutfitDB::get();
    return id.empty() || !db ? family : engine::tr(db->get_name_key(id));
}

bool PremiumPanel::_owns(const std::string& family) const {
    return std::any_of(_owned.begin(), _owned.end(), [&](const Value& v) { return v.is_string() && v == family; });
}

// The "outfit" key tells the two kinds of offer apart, here as well as when buying; offers without
// it are named by their premium days.
std::string PremiumPanel::_offer_title(const Value& offer) const {
    if (val::has(offer, "outfit")) return _outfit_name(val::get_string(offer, "outfit"));
    return PremiumText::offer_name(val::get_int(offer, "premium_days"));
}

void PremiumPanel::_build_offer_rows(const Value& list) {
    clear_children(_offers_list);
    std::size_t rows = 0;
    for (const Value& offer : list) {
        if (!offer.is_object()) continue;
        // Counts only entries that are objects, so malformed ones use up none of the MAX_ROWS
        // places.
        if (++rows > MAX_ROWS) break;
        auto* row = _offers_list->add_new<engine::HBoxContainer>();
        row->add_theme_constant_override("separation", 8);
        const bool outfit = val::has(offer, "outfit");
        const std::string family = val::get_string(offer, "outfit");
        if (outfit) {
            auto* picture = row->add_new<engine::TextureRect>("Picture");
            picture->set_custom_minimum_size({PICTURE_PX, PICTURE_PX});
            picture->set_expand_mode(engine::TextureRect::ExpandMode::IGNORE_SIZE);
            picture->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
            picture->set_texture_filter(engine::TextureFilter::NEAREST);
            // Only an id the catalog knows reaches a file; a family name from the service never does.
            if (const std::string id = _family_outfit(family); !id.empty())
                if (OutfitDB* db = OutfitDB::get()) picture->set_texture(db->preview_texture(id));
        }
        add_label(row, _offer_title(offer), WindowSkin::BRIGHT_TEXT, true);
        add_label(row, PremiumText::price(val::get_int(offer, "price_coins")), GOLD);
        if (outfit && _owns(family)) {
            add_label(row, engine::tr("PREMIUM_OWNED"), MESSAGE_OK)->set_name("Owned");
            // An owned outfit gets the mark in place of a Buy button, so no purchase can be
            // started from its row.
            continue;
        }
        auto* buy = row->add_new<engine::Button>("Buy");
        buy->set_text(engine::tr("PREMIUM_BUY"));
        WindowSkin::style_button(buy);
        // The button keeps its own copy of the offer, since the list it came from ends with
        // show_page.
        buy->pressed.connect(this, [this, offer] { request_buy(offer); });
    }
}

void PremiumPanel::_on_history(std::uint64_t showing, bool ok, const Value& data) {
    // The player has left the page (or shown it anew) since this was asked for.
    if (showing != _history_showing || _page != Page::HISTORY) return;
    const Value& entries = val::get_array(data, "entries");
    // The label is already visible with the waiting text, so failure and an empty history only
    // replace its words and the grid stays hidden.
    if (!ok) return _empty->set_text(engine::tr("PREMIUM_HISTORY_UNAVAILABLE"));
    if (entries.empty()) return _empty->set_text(engine::tr("PREMIUM_HISTORY_EMPTY"));
    _build_history(entries);
    _empty->set_visible(false);
    _history_scroll->set_visible(true);
}

// The headings are cleared with the rows and added again first. Three valid entries thus give 16
// labels, filling four grid rows.
void PremiumPanel::_build_history(const Value& entries) {
    clear_children(_history);
    for (const char* key : {"PREMIUM_HISTORY_DATE", "PREMIUM_HISTORY_OPERATION", "PREMIUM_HISTORY_COINS",
                            "PREMIUM_HISTORY_BALANCE"})
        add_label(_history, engine::tr(key), MUTED);
    std::size_t rows = 0;
    for (const Value& e : entries) {
        if (!e.is_object()) continue;
        if (++rows > MAX_ROWS) break;
        const std::string family = val::get_string(e, "outfit");
        const std::int64_t delta = val::get_int(e, "coins_delta");
        add_label(_history, Global::format_timestamp_short(val::get_int(e, "created_at") * 1000), MUTED);
        add_label(_history,
                  PremiumText::history_operation(val::get_string(e, "kind"), delta, val::get_int(e, "premium_days"),
                                                 family.empty() ? "" : _outfit_name(family)),
                  WindowSkin::BRIGHT_TEXT, true);
        // Gains and losses get different colours and a zero change the muted one: 50 takes
        // MESSAGE_OK, -50 MESSAGE_REFUSED.
        add_label(_history, PremiumText::coins_delta(delta), delta > 0 ? MESSAGE_OK : delta < 0 ? MESSAGE_REFUSED : MUTED,
                  false, true);
        add_label(_history, std::to_string(val::get_int(e, "coins_after")), GOLD, false, true);
    }
}

void PremiumPanel::request_buy(const Value& offer) {
    // While a purchase is running, _pending still holds its offer for _on_purchase, so a new
    // choice must not overwrite it.
    if (_in_flight || !offer.is_object()) return;
    _pending = offer;
    _dialog->set_text(engine::TextFormat::format(
        engine::tr("PREMIUM_BUY_CONFIRM"), Value::array({_offer_title(offer), val::get_int(offer, "price_coins")})));
    _dialog->popup_centered();
}

void PremiumPanel::confirm_purchase() {
    if (_pending.is_null() || _in_flight) return;
    // Set before the request goes out, because the answer can arrive inside the call. Set
    // afterwards, it would stay true and block buying.
    _in_flight = true;
    const engine::ObjectRef<PremiumPanel> self(this);
    auto answer = [self](bool ok, const Value& data) {
        if (PremiumPanel* panel = self.get()) panel->_on_purchase(ok, data);
    };
    // Sends the same price_coins the dialog showed, so the request carries the price the player
    // agreed to.
    const std::int64_t price = val::get_int(_pending, "price_coins");
    if (val::has(_pending, "outfit")) _requests.buy_outfit(val::get_string(_pending, "outfit"), price, answer);
    else _requests.buy_premium(val::get_int(_pending, "id"), price, answer);
}

void PremiumPanel::_on_purchase(bool ok, const Value& data) {
    // Takes the offer out and clears _pending in one step; the local copy still names what was
    // bought in the message below.
    const Value offer = std::exchange(_pending, Value());
    _in_flight = false;
    if (ok) {
        _status->set_text(PremiumText::account_status(val::get_int(data, "premium_seconds_left")));
        _coins->set_text(PremiumText::coins(val::get_int(data, "coins")));
        _set_message(engine::TextFormat::format(engine::tr("PREMIUM_BOUGHT"), Value::array({_offer_title(offer)})),
                     MESSAGE_OK);
        if (val::has(offer, "outfit")) {
            // Adds the outfit locally so that the rebuilt row shows it as owned without another
            // status request. It must precede show_page, which reads _owned.
            _owned.push_back(val::get_string(offer, "outfit"));
            show_page(_page);
            if (_requests.refresh_outfit_access) _requests.refresh_outfit_access();
        }
        return;
    }
    const std::string code = val::get_string(data, "error");
    // No answer at all: the service may have charged the account, so buying waits for
    // the fresh status that tells.
    if (code.empty()) {
        _set_message(engine::tr("PREMIUM_OUTCOME_UNKNOWN"), MESSAGE_REFUSED);
        _in_flight = true;
        // The new number also discards any status requested earlier, which could show the account
        // as it was before the purchase.
        const std::uint64_t request = ++_status_request;
        if (_coins) _coins->set_text(engine::TextFormat::format(engine::tr("PREMIUM_COINS"), Value::array({WAITING})));
        const engine::ObjectRef<PremiumPanel> self(this);
        _requests.fetch_status([self, request](bool status_ok, const Value& status) {
            PremiumPanel* panel = self.get();
            if (!panel) return;
            // Cleared before _on_status, which returns early for an outdated request. If the panel
            // was reopened meanwhile, this answer is outdated, yet it still has to release the
            // block.
            panel->_in_flight = false;
            panel->_on_status(request, status_ok, status);
        });
        return;
    }
    _set_message(PremiumText::purchase_refusal(code), MESSAGE_REFUSED);
    // Fetches offers and coins again after a refusal. _refresh leaves the message alone, so the
    // reason stays readable.
    _refresh();
}

void PremiumPanel::_set_message(const std::string& text, const engine::Color& color) {
    if (!_message) return;
    _message->set_text(text);
    _message->add_theme_color_override("font_color", color);
}

}  // namespace game
