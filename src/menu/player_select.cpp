/*
 * Shows the account's characters and the world's channels, and lets the player choose, delete or
 * create a character, or log out. After a login it is built hidden behind the screen on show, and
 * _present swaps the two once there is something to see. The character list comes from Global if
 * it was fetched ahead, otherwise over the game socket. The chosen character lives in
 * selected_player and its card in _selected_panel; both must change together with the select
 * button. Every way out passes through _clean_up, which cuts the signals.
 */
#include "src/menu/player_select.h"

#include "src/menu/changelog_overlay.h"
#include "src/menu/version_label.h"

#include <algorithm>
#include <memory>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/input/InputEventKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonGroup.h"
#include "engine/ui/CenterContainer.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/Gui.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "engine/render/Viewport.h"
#include "src/menu/entry_progress.h"
#include "src/core/config_service.h"
#include "src/menu/pregame_look.h"
#include "src/services/auth_service.h"
#include "src/services/game_session_service_new.h"
#include "src/services/player_service.h"
#include "src/services/player_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/equipment_manager.h"
#include "src/core/global.h"
#include "src/core/log.h"
#include "src/ui/components/pregame_footer.h"
#include "src/ui/components/window_frame.h"
#include "src/ui/hud/player_panel.h"
#include "src/ui/hud/premium_text.h"
#include "src/world/world_assets.h"

namespace game {

using engine::val::get_int;
using engine::val::get_string;

namespace {
std::string format(const char* key, const engine::Value& args) {
    return engine::TextFormat::format(engine::tr(key), args);
}
}  // namespace

// Builds the controls only; texts, signals and data follow in _ready, when the services and the
// tree are at hand.
PlayerSelect::PlayerSelect() : engine::Control("PlayerSelect") {
    set_anchors_preset(LayoutPreset::FULL_RECT);
    // Opaque: as the entry's cover, nothing of the game being built under it may show.
    PregameLook::add_background(*this);
    auto* center = add_new<engine::CenterContainer>("Center");
    center->set_anchors_preset(LayoutPreset::FULL_RECT);
    _central_panel = center->add_new<engine::VBoxContainer>("CentralPanel");
    _central_panel->add_theme_constant_override("separation", 10);
    _account_title = _central_panel->add_new<engine::Label>("AccountTitle");
    // The title and the premium line stay hidden until _on_premium gets a good answer, and then
    // appear together.
    _account_title->set_visible(false);
    _premium_label = _central_panel->add_new<engine::Label>("PremiumLabel");
    _premium_label->set_visible(false);
    auto* row = _central_panel->add_new<engine::HBoxContainer>("ListRow");
    row->add_theme_constant_override("separation", 16);
    auto* scroll = row->add_new<engine::ScrollContainer>("PlayerScroll");
    scroll->set_custom_minimum_size(LIST_SIZE);
    // Kept because _fit_central_panel resizes this list when the window is too small.
    _player_scroll = scroll;
    _player_container = scroll->add_new<engine::VBoxContainer>("PlayerContainer");
    _player_container->add_theme_constant_override("separation", 6);
    _channel_selector = row->add_new<engine::VBoxContainer>("ChannelSelector");
    _channel_selector->set_custom_minimum_size({200, 0});
    auto* buttons = _central_panel->add_new<engine::HBoxContainer>("Buttons");
    buttons->add_theme_constant_override("separation", 8);
    _select_button = buttons->add_new<engine::Button>("SelectPlayerButton");
    _create_button = buttons->add_new<engine::Button>("CreateCharacterButton");
    _back_button = buttons->add_new<engine::Button>("LogoutButton");
    for (engine::Button* b : {_select_button, _create_button, _back_button}) b->set_custom_minimum_size({160, 32});
    _footer = add_new<PregameFooter>();
    _version_label = PregameLook::add_version_label(*this);
    _changelog = ChangelogOverlay::attach(*this, *_version_label);
    // Boxes in one group exclude each other, so a single channel is chosen at a time.
    // _build_channel_boxes makes a new group for each list.
    _channel_group = std::make_shared<engine::ButtonGroup>();
}

PlayerSelect::~PlayerSelect() = default;

engine::ConfirmationDialog* PlayerSelect::delete_dialog() const { return _delete_dialog.get(); }

// Adds a hidden screen to the tree root while the current one stays visible. The root owns the new
// screen; the returned pointer is only a handle. A current screen that is null or outside a tree
// gives null.
PlayerSelect* PlayerSelect::open_behind(engine::Control* current) {
    engine::SceneTree* tree = current ? current->get_tree() : nullptr;
    if (!tree) return nullptr;
    auto screen = std::make_unique<PlayerSelect>();
    PlayerSelect* self = screen.get();
    // Set before the screen enters the tree, since work started from _ready may already call
    // _present.
    self->_shown_instead = engine::ObjectRef<engine::Node>(current);
    self->set_visible(false);
    // The screen on show may go first (a lost connection): then nothing is left to present.
    self->_leaving_link = current->tree_exiting.connect(self, [self] {
        // Emptied first, so that a _present still to come finds nothing to swap and returns.
        self->_shown_instead = {};
        self->queue_free();
    });
    // A child of the old screen, so it disappears with it. It covers the whole screen and stops
    // the mouse from reaching the form below.
    auto* shield = current->add_new<engine::Control>(std::string(SHIELD_NAME));
    shield->set_anchors_preset(LayoutPreset::FULL_RECT);
    shield->set_mouse_filter(MouseFilter::STOP);
    self->_shield = engine::ObjectRef<engine::Control>(shield);
    // The shield stops only the mouse; a control that kept the focus would still react to keys.
    if (engine::Gui* gui = engine::Gui::of_tree(tree))
        if (engine::Control* focused = gui->get_focus_owner()) focused->release_focus();
    tree->get_root()->add_child(std::move(screen));
    return self;
}

// Swaps this screen in for the one it was built behind. It may be called from any path: once the
// reference is empty, or if the screen was opened directly, it does nothing.
void PlayerSelect::_present() {
    engine::Node* previous = _shown_instead.get();
    if (!previous) return;
    _shown_instead = {};
    // Must come before the old screen is freed: its leaving would otherwise run the handler from
    // open_behind and free this screen too.
    previous->tree_exiting.disconnect(_leaving_link);
    _leaving_link = 0;
    set_visible(true);
    // From here on a scene change replaces this screen instead of the old one.
    if (engine::SceneTree* tree = get_tree()) tree->set_current_scene(this);
    previous->queue_free();
}

void PlayerSelect::_ready() {
    set_process_input(true);
    _footer->use_flat_status_look();
    _select_button->set_text(engine::tr("PS_SELECT_BUTTON"));
    if (const ConfigService* config = ConfigService::get()) _version_label->show_version(config->game_version);
    _create_button->set_text(engine::tr("PS_CREATE_CHARACTER"));
    _back_button->set_text(engine::tr(is_overlay ? "CANCEL_BUTTON" : "PS_LOGOUT_BUTTON"));
    _create_button->set_visible(!is_overlay);
    // Measured after the texts and the create button are set, and before the list is shrunk. Later
    // fits start from this size, so the list can grow back with the window.
    _panel_preferred = _central_panel->get_combined_minimum_size();
    _fit_central_panel();
    if (engine::Viewport* view = engine::Viewport::of_tree(get_tree()))
        view->size_changed.connect(this, &PlayerSelect::_fit_central_panel);
    AuthService* auth = AuthService::get();
    if (!auth || !auth->is_logged_in()) {
        // Nothing to show or say without a login: straight to the login screen.
        _returning_to_login = true;
        if (engine::SceneTree* tree = get_tree()) tree->change_scene_to_file(LOGIN_SCENE);
        return;
    }
    _account_title->set_text(auth->get_username());
    _select_button->pressed.connect(this, &PlayerSelect::select_action);
    _create_button->pressed.connect(this, &PlayerSelect::_open_creation);
    _back_button->pressed.connect(this, &PlayerSelect::_on_back);
    // Connected before _load_characters, so no answer to its requests can arrive unheard.
    _connect_lobby_signals();
    if (PlayerService* http = PlayerService::get()) {
        http->character_deleted.connect(this, &PlayerSelect::_on_character_deleted);
        http->character_deletion_failed.connect(this, [this](const std::string& message) {
            show_status(format("PS_DELETE_ERROR", Value::array({message})), StatusState::ERROR);
        });
    }
    // Stays disabled until _on_card_chosen has a character to enter with.
    _select_button->set_disabled(true);
    _load_characters();
    // The answer may come after this screen is gone, so the callback holds a reference that turns
    // null instead of a bare pointer.
    auth->fetch_premium([self = engine::ObjectRef<PlayerSelect>(this)](bool ok, const Value& answer) {
        if (PlayerSelect* screen = self.get()) screen->_on_premium(ok, answer);
    });
}

void PlayerSelect::_fit_central_panel() {
    const engine::Viewport* view = engine::Viewport::of_tree(get_tree());
    if (!view) return;
    const engine::Vector2 room = view->get_size().to_float() - FIT_MARGIN;
    // The list scrolls: it gives up what the panel has too much, down to a few rows.
    const float over_x = std::max(0.0f, _panel_preferred.x - room.x);
    // If the panel wants a height of 700 and the room is 600, the list gives up 100, but does not
    // go below SMALLEST_LIST. A panel that fits gives 0, and the list keeps its full size.
    const float over_y = std::max(0.0f, _panel_preferred.y - room.y);
    _player_scroll->set_custom_minimum_size(
        {std::max(SMALLEST_LIST.x, LIST_SIZE.x - over_x), std::max(SMALLEST_LIST.y, LIST_SIZE.y - over_y)});
}

void PlayerSelect::_on_premium(bool ok, const Value& answer) {
    // On failure both labels just stay hidden; the screen works without them.
    if (!ok) return;
    _premium_label->set_text(PremiumText::account_status(get_int(answer, "premium_seconds_left")));
    _account_title->set_visible(true);
    _premium_label->set_visible(true);
}

// Takes one of two ways: with characters fetched ahead it fills the cards and channels at once and
// goes on to the hold check; otherwise it needs a fresh token and connects the game socket.
void PlayerSelect::_load_characters() {
    Global* global = Global::get();
    if (global && !global->prefetched_players.empty()) {
        // The lobby gets the same list, so both copies agree; _on_character_deleted later removes
        // a character from both.
        if (PlayerServiceNew* lobby = PlayerServiceNew::get()) lobby->cached_players = global->prefetched_players;
        _display_cards(global->prefetched_players);
        _fill_channels_from_world();
        begin_hold_check();
        return;
    }
    // A resumed session: the list comes over the game socket while the other screen stays on show.
    show_status(engine::tr("PS_CONNECTING_SERVER"), StatusState::INFO, true);
    AuthService* auth = AuthService::get();
    auth->ensure_fresh_token([self = engine::ObjectRef<PlayerSelect>(this)](bool ok) {
        PlayerSelect* screen = self.get();
        if (!screen) return;
        // Looked up again, because time may have passed since the request and a service may be
        // gone.
        AuthService* a = AuthService::get();
        WebSocketServiceNew* socket = WebSocketServiceNew::get();
        if (!ok || !a || !socket) {
            // Presented first, because the status line belongs to this screen and would stay
            // invisible while it is hidden.
            screen->_present();
            screen->show_status(engine::tr("ERROR_NO_AUTH_TOKEN"), StatusState::ERROR);
            screen->_return_to_login_later();
            return;
        }
        socket->connect_to_game_server(a->get_access_token());
    });
}

bool PlayerSelect::_is_current_character(const Value& player) const {
    const Global* global = Global::get();
    // A player id of 0 means no character is in play, so it must not match a record without an id.
    return global && global->player_id != 0 && global->player_id == get_int(player, "id");
}

// Lists the live cards. A card queued for deletion remains a child for a while, so without the
// check it would still be counted and updated.
std::vector<PlayerPanel*> PlayerSelect::cards() const {
    std::vector<PlayerPanel*> out;
    for (const auto& owned : _player_container->children())
        if (auto* card = dynamic_cast<PlayerPanel*>(owned.get()); card && !card->is_queued_for_deletion()) out.push_back(card);
    return out;
}

std::vector<engine::CheckBox*> PlayerSelect::channel_boxes() const {
    std::vector<engine::CheckBox*> out;
    for (const auto& owned : _channel_selector->children())
        if (auto* box = dynamic_cast<engine::CheckBox*>(owned.get()); box && !box->is_queued_for_deletion()) out.push_back(box);
    return out;
}

// The signals are cut before the cards are queued, so a card on its way out can no longer select
// or delete anything. The selection goes with the cards, as it would point to one that is leaving.
void PlayerSelect::_remove_cards() {
    for (PlayerPanel* card : cards()) {
        card->player_selected.disconnect_receiver(this);
        card->player_deleted.disconnect_receiver(this);
        card->queue_free();
    }
    selected_player = Value::object();
    _selected_panel = {};
    _select_button->set_disabled(true);
}

void PlayerSelect::_display_cards(const Value& players) {
    _remove_cards();
    _rendered_player_ids.clear();
    // Set for an empty list too: it says that an answer was shown, not that there are cards.
    _players_rendered = true;
    if (!players.is_array() || players.empty()) {
        show_status(engine::tr("PS_NO_CHARACTERS"), StatusState::WARNING);
        return;
    }
    _footer->clear_status();
    if (players.size() > MAX_CARDS)
        if (Log* log = Log::get()) log->warn("character_list_capped", {{"count", players.size()}});
    for (const Value& player : players) {
        // The ids double as the count of cards built, so the loop stops at MAX_CARDS.
        if (_rendered_player_ids.size() >= MAX_CARDS) break;
        _rendered_player_ids.push_back(get_int(player, "id"));
        auto* card = _player_container->add_new<PlayerPanel>();
        card->setup_player(player);
        // The character in play cannot be deleted; _on_delete_requested checks this again.
        card->set_deletable(!_is_current_character(player));
        card->player_selected.connect(this, &PlayerSelect::_on_card_chosen);
        card->player_deleted.connect(this, &PlayerSelect::_on_delete_requested);
    }
}

// Updates the existing cards in place, so the selection survives. Characters new to the list get
// no card here, and cards missing from it are not removed.
void PlayerSelect::_refresh_cards(const Value& players) {
    if (Global* global = Global::get()) global->prefetched_players = players;
    for (PlayerPanel* card : cards()) {
        const std::int64_t id = get_int(card->get_player_data(), "id");
        for (const Value& player : players) {
            if (get_int(player, "id") != id) continue;
            card->setup_player(player);
            card->set_deletable(!_is_current_character(player));
            // With nothing selected the id reads as -1, which keeps an empty selection from
            // matching a card whose id reads as 0.
            if (get_int(selected_player, "id", -1) == id) selected_player = player;
        }
    }
}

void PlayerSelect::_on_card_chosen(const Value& data) {
    if (PlayerPanel* previous = _selected_panel.get()) previous->set_selected(false);
    _selected_panel = {};
    // The signal brings the data, not the card, so the card is found by comparing the whole
    // record.
    for (PlayerPanel* card : cards())
        if (card->get_player_data() == data) {
            card->set_selected(true);
            _selected_panel = engine::ObjectRef<PlayerPanel>(card);
        }
    selected_player = data;
    _select_button->set_disabled(false);
    show_status(format("PS_SELECTED", Value::array({get_string(data, "name")})), StatusState::SUCCESS);
}

void PlayerSelect::_fill_channels_from_world() {
    const Global* global = Global::get();
    const Value& channels = global ? engine::val::get_array(global->selected_world, "channels") : Value::array();
    // A world that came without channels leads to a request to the lobby instead; the boxes are
    // then built when its answer arrives.
    if (channels.empty()) {
        if (PlayerServiceNew* lobby = PlayerServiceNew::get()) lobby->load_channels();
        return;
    }
    _on_channels_loaded(channels);
}

void PlayerSelect::_build_channel_boxes(const Value& channels) {
    for (engine::CheckBox* box : channel_boxes()) box->queue_free();
    // The old boxes live on until they are freed. With a group of their own, the new boxes are not
    // affected by an old one that is still pressed.
    _channel_group = std::make_shared<engine::ButtonGroup>();
    if (channels.size() > MAX_CHANNELS)
        if (Log* log = Log::get()) log->warn("channel_list_capped", {{"count", channels.size()}});
    std::size_t index = 0;
    for (const Value& channel : channels) {
        if (index >= MAX_CHANNELS) break;
        // The id is taken from "channel_id", then from "id", then from the position: a third
        // channel with neither becomes channel 3.
        const std::int64_t id = get_int(channel, "channel_id", get_int(channel, "id", static_cast<std::int64_t>(index) + 1));
        const std::int64_t count = get_int(channel, "player_count", get_int(channel, "players", 0));
        std::string text = format("PS_CHANNEL_ITEM", Value::array({id, count}));
        auto* box = _channel_selector->add_new<engine::CheckBox>("Channel" + std::to_string(id));
        if (engine::val::get_bool(channel, "pvp")) {
            text += " " + engine::tr("PS_CHANNEL_PVP");
            box->set_tooltip_text(engine::tr("PS_CHANNEL_PVP_TOOLTIP"));
        }
        box->set_text(text);
        // _lock_channel finds the held channel's box by this value.
        box->set_meta("channel_id", id);
        box->set_toggle_mode(true);
        box->set_button_group(_channel_group);
        box->pressed.connect(this, [this, id] { selected_channel_id = id; });
        // The first channel is the default. The id is written here directly, not left to the
        // pressed signal.
        if (index == 0) {
            box->set_pressed(true);
            selected_channel_id = id;
        }
        ++index;
    }
}

// Binds the choice to the channel where the character is still held. The id is set here and in
// Global even if no box shows that channel; in that case all boxes are disabled.
void PlayerSelect::_lock_channel(std::int64_t channel, std::int64_t seconds_left, bool in_dungeon) {
    selected_channel_id = channel;
    if (Global* global = Global::get()) global->selected_channel_id = channel;
    for (engine::CheckBox* box : channel_boxes()) {
        const bool held = box->get_meta("channel_id") == Value(channel);
        box->set_disabled(!held);
        if (held) box->set_pressed(true);
    }
    show_status(held_status(channel, seconds_left, in_dungeon), StatusState::INFO, true);
}

std::string PlayerSelect::held_status(std::int64_t channel_id, std::int64_t seconds_left, bool in_dungeon) {
    // A hold by a dungeon is told without a time, so seconds_left is not used here.
    if (in_dungeon) return format("PS_CHANNEL_HELD_DUNGEON", Value::array({channel_id}));
    return format("PS_CHANNEL_HELD", Value::array({channel_id, seconds_left}));
}

// Ends the hold check and shows the list. The panel is made visible before the swap, so the screen
// does not appear without it.
void PlayerSelect::_reveal_list() {
    _background_hold_check = false;
    _hold_check_over = true;
    _central_panel->set_visible(true);
    _present();
}

void PlayerSelect::_on_delete_requested(const Value& data) {
    // Asked again here, since the character in play may have changed after the card was built.
    if (_is_current_character(data)) {
        show_status(engine::tr("PS_CANNOT_DELETE_ACTIVE"), StatusState::ERROR);
        return;
    }
    // At most one question is open: a new request replaces the former dialog.
    if (engine::ConfirmationDialog* old = _delete_dialog.get()) old->queue_free();
    auto* dialog = add_new<engine::ConfirmationDialog>("DeleteDialog");
    dialog->set_title(engine::tr("DELETE_CHARACTER_TITLE"));
    // The name goes in as it stands: the dialog text is never read as markup.
    dialog->set_text(format("DELETE_CHARACTER_CONFIRM", Value::array({get_string(data, "name")})) + "\n" +
                     engine::tr("DELETE_CHARACTER_WARNING"));
    const std::int64_t id = get_int(data, "id");
    // Only the id is captured, so a card rebuilt or removed in the meantime does not matter. The
    // result comes back through the signals connected in _ready.
    dialog->confirmed.connect(this, [id] {
        if (PlayerService* http = PlayerService::get()) http->delete_character(id);
    });
    _delete_dialog = engine::ObjectRef<engine::ConfirmationDialog>(dialog);
    dialog->popup_centered();
}

// Takes the character out of every place that holds it: the cards, both cached lists, the shown
// ids and the selection. One left behind could bring the character back at the next display.
void PlayerSelect::_on_character_deleted(std::int64_t player_id) {
    show_status(engine::tr("PS_CHARACTER_DELETED"), StatusState::SUCCESS);
    for (PlayerPanel* card : cards())
        if (get_int(card->get_player_data(), "id") == player_id) {
            if (_selected_panel.get() == card) _selected_panel = {};
            card->queue_free();
        }
    // Rebuilds a list without the deleted id; a value that is not a list stays as it is.
    const auto drop = [player_id](Value& list) {
        if (!list.is_array()) return;
        Value kept = Value::array();
        for (const Value& p : list)
            if (get_int(p, "id") != player_id) kept.push_back(p);
        list = std::move(kept);
    };
    if (Global* global = Global::get()) drop(global->prefetched_players);
    if (PlayerServiceNew* lobby = PlayerServiceNew::get()) drop(lobby->cached_players);
    std::erase(_rendered_player_ids, player_id);
    if (get_int(selected_player, "id", -1) == player_id) {
        selected_player = Value::object();
        _select_button->set_disabled(true);
    }
    // The card just queued is already skipped by cards(), so deleting the last character shows the
    // empty message at once.
    if (cards().empty()) show_status(engine::tr("PS_NO_CHARACTERS"), StatusState::WARNING);
}

// As an overlay the screen lets the game show through and offers no character creation. _ready
// applies the same button rules from is_overlay, so the mode can be set before or after it.
void PlayerSelect::set_overlay_mode(bool enabled) {
    is_overlay = enabled;
    if (engine::Node* background = find_child("Background"))
        if (auto* c = dynamic_cast<engine::Control*>(background)) c->set_visible(!enabled);
    _back_button->set_text(engine::tr(enabled ? "CANCEL_BUTTON" : "PS_LOGOUT_BUTTON"));
    _create_button->set_visible(!enabled);
}

// In overlay mode this only closes the screen, and the running session stays. Otherwise it is a
// logout: the session and the account are ended first, then the scene changes.
void PlayerSelect::_on_back() {
    if (is_overlay) {
        queue_free();
        return;
    }
    if (GameSessionServiceNew* session = GameSessionServiceNew::get()) session->abort_session();
    if (AuthService* auth = AuthService::get()) auth->logout();
    if (Global* global = Global::get()) global->clear_session();
    // If the login screen is still the one on show, this makes the scene change below start from
    // this screen.
    _present();
    _clean_up();
    if (engine::SceneTree* tree = get_tree()) tree->change_scene_to_file(LOGIN_SCENE);
}

void PlayerSelect::_open_creation() {
    if (EquipmentManager* equipment = EquipmentManager::get()) equipment->clear_all_equipment();
    _clean_up();
    if (engine::SceneTree* tree = get_tree()) tree->change_scene_to_file(CREATION_SCENE);
}

void PlayerSelect::_session_expired() {
    _present();
    show_status(engine::tr("PS_SESSION_EXPIRED"), StatusState::ERROR);
    _return_to_login_later();
}

void PlayerSelect::_return_to_login_later() {
    engine::SceneTree* tree = get_tree();
    // Several failures can arrive close together; the flag lets only the first one start a timer.
    if (!tree || _returning_to_login) return;
    _returning_to_login = true;
    // Tied to this screen: when it is gone by then, someone else chose the next scene.
    tree->create_timer(RETURN_TO_LOGIN_DELAY_S)->timeout.connect(this, [this] {
        _present();
        if (EquipmentManager* equipment = EquipmentManager::get()) equipment->clear_all_equipment();
        _clean_up();
        if (engine::SceneTree* t = get_tree()) t->change_scene_to_file(LOGIN_SCENE);
    });
}

// May run more than once: a way out calls it, and _exit_tree calls it again when the screen leaves
// the tree.
void PlayerSelect::_clean_up() {
    if (PlayerService* http = PlayerService::get()) {
        http->character_deleted.disconnect_receiver(this);
        http->character_deletion_failed.disconnect_receiver(this);
    }
    _remove_cards();
}

void PlayerSelect::_exit_tree() {
    // Being moved under the game: not leaving for good.
    if (_moving) {
        engine::Control::_exit_tree();
        return;
    }
    // Leaving ends the faster loading of world assets, whichever way the screen was left.
    if (auto* assets = get_tree() ? dynamic_cast<WorldAssets*>(get_tree()->get_autoload(WorldAssets::NODE_NAME)) : nullptr)
        assets->set_hurry(false);
    // The window's menu cover is reset only if this screen was covering the game, so a cover set
    // by someone else stays.
    if (_covering_game)
        if (WindowFrame* frame = WindowFrame::get()) frame->set_menu_cover(0);
    _covering_game = false;
    _clean_up();
    engine::Control::_exit_tree();
}

void PlayerSelect::_on_window_close_request() { _clean_up(); }

void PlayerSelect::_input(engine::InputEvent& event) {
    auto* key = dynamic_cast<engine::InputEventKey*>(&event);
    if (!key) return;
    engine::SceneTree* tree = get_tree();
    // The changelog gets the key first, so its own keys work before Escape can close the overlay.
    // While the game is covered it gets none.
    if (!_covering_game && _changelog && _changelog->take_key(event)) return;
    // While this screen covers the game, no key reaches the game's menu or hotkeys.
    if (_covering_game) {
        if (tree) tree->set_input_as_handled();
        return;
    }
    // Escape acts only in overlay mode; on the full screen it does nothing, as _on_back would log
    // the player out there.
    if (!key->pressed || !is_overlay || key->keycode != engine::Key::ESCAPE) return;
    if (tree) tree->set_input_as_handled();
    _on_back();
}

// Messages of this screen end up in its own footer, so they can be seen only once the screen is
// presented.
void PlayerSelect::show_status(const std::string& message, StatusState state, bool busy, double progress) {
    _footer->show_state(message, state, busy, progress);
}

}  // namespace game
