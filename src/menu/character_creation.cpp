/*
 * Lets the player name a new character, pick a gender and send both to the player service. The
 * constructor builds the controls, and _ready fills in texts and connects signals, but only for a
 * logged-in player. Pressing create checks the name, locks the form and waits for one of two
 * answers: success adds the character to the shared list and leaves after a short delay, failure
 * unlocks the form. _is_creating marks the wait, and _leaving stays set once the character exists.
 */
#include "src/menu/character_creation.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "engine/core/SceneTree.h"
#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/render/Viewport.h"
#include "engine/ui/Button.h"
#include "engine/ui/HBoxContainer.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/OptionButton.h"
#include "engine/ui/PanelContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/menu/pregame_look.h"
#include "src/services/auth_service.h"
#include "src/services/player_service.h"
#include "src/core/global.h"
#include "src/core/store_text.h"
#include "src/ui/ui_sound.h"
#include "src/ui/components/pregame_footer.h"

namespace game {

namespace {

constexpr engine::Color RED = PregameLook::FORM_RED;
constexpr engine::Color YELLOW = PregameLook::FORM_YELLOW;
constexpr engine::Color GREEN = PregameLook::FORM_GREEN;

std::size_t utf8_length(std::string_view text) { return PregameLook::utf8_length(text); }

// Works byte by byte. The unsigned char matters because tolower is undefined for negative values,
// which bytes of non-English letters can be.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

CharacterCreation::CharacterCreation() : engine::Control("CharacterCreation") {
    auto* stack = PregameLook::add_form_screen(*this);
    auto* form = PregameLook::add_form_panel(*stack, 340.0f, "Panel");
    _panel = dynamic_cast<engine::PanelContainer*>(form->get_parent());
    PregameLook::add_caption(*form, "NameCaption");
    _name = form->add_new<engine::LineEdit>("CharacterName");
    _name->set_max_length(64);
    PregameLook::add_caption(*form, "GenderCaption");
    _gender = form->add_new<engine::OptionButton>("GenderOption");
    auto* buttons = form->add_new<engine::HBoxContainer>("Buttons");
    buttons->add_theme_constant_override("separation", 8);
    _back_button = buttons->add_new<engine::Button>("BackButton");
    _back_button->set_h_size_flags(SIZE_EXPAND_FILL);
    _back_button->set_custom_minimum_size({0, 34});
    _create_button = buttons->add_new<engine::Button>("CreateButton");
    _create_button->set_h_size_flags(SIZE_EXPAND_FILL);
    _create_button->set_custom_minimum_size({0, 34});
    _footer = add_new<PregameFooter>();
}

CharacterCreation::~CharacterCreation() = default;

// Returns the translated error, or an empty string for a good name. Outer spaces are trimmed
// before judging, and lengths count characters rather than bytes, so an accented letter counts
// once. The pattern comes last, so a name of wrong length gets the more precise message.
std::string CharacterCreation::check_name(std::string_view raw) {
    // Static, so the pattern is compiled on the first call only.
    static const std::regex pattern(std::string(NAME_PATTERN), std::regex::ECMAScript);
    const std::string name = store_text::trimmed(raw);
    if (name.empty()) return engine::tr("CHARACTER_ERR_NAME_ENTER");
    const std::size_t length = utf8_length(name);
    if (length < NAME_MIN_LENGTH)
        return engine::TextFormat::format(engine::tr("CHARACTER_ERR_NAME_SHORT"), engine::Value::array({NAME_MIN_LENGTH}));
    if (length > NAME_MAX_LENGTH)
        return engine::TextFormat::format(engine::tr("CHARACTER_ERR_NAME_LONG"), engine::Value::array({NAME_MAX_LENGTH}));
    // A search accepts a match anywhere in the name, so the pattern itself must carry the anchors
    // that make it cover the whole.
    if (!std::regex_search(name, pattern)) return engine::tr("CHARACTER_ERR_NAME_CHARS");
    return {};
}

// Anything but an array is replaced by an empty one first. Case is ignored, so Bob goes between
// anna and Carl, where plain byte order would put anna last. The sort is stable: a name equal to
// an existing one lands after it.
void CharacterCreation::insert_sorted(engine::Value& players, const engine::Value& player) {
    if (!players.is_array()) players = engine::Value::array();
    players.push_back(player);
    std::stable_sort(players.begin(), players.end(), [](const engine::Value& a, const engine::Value& b) {
        return lower(engine::val::get_string(a, "name")) < lower(engine::val::get_string(b, "name"));
    });
}

void CharacterCreation::_ready() {
    // Measured before _fit_to_window sets a minimum size, which would otherwise become part of the
    // measurement.
    _preferred_size = _panel->get_combined_minimum_size();
    _fit_to_window();
    if (engine::Viewport* view = engine::Viewport::of_tree(get_tree()))
        view->size_changed.connect(this, &CharacterCreation::_fit_to_window);
    const AuthService* auth = AuthService::get();
    if (!auth || !auth->is_logged_in()) {
        // Returns before the buttons and service signals are connected, so the screen being left
        // does not react to them.
        get_tree()->change_scene_to_file(LOGIN_SCENE);
        return;
    }
    // Added without text because _retext names them by index, which requires both to exist before
    // it runs. The ids 0 and 1 are what create_character receives.
    _gender->add_item({}, 0);
    _gender->add_item({}, 1);
    _gender->select(0);
    _retext();
    if (Global* global = Global::get())
        global->language_changed.connect(this, [this](const std::string&) { _retext(); });
    _create_button->pressed.connect(this, &CharacterCreation::_on_create_pressed);
    _back_button->pressed.connect(this, &CharacterCreation::_on_back_pressed);
    set_process_input(true);
    PlayerService* service = PlayerService::get();
    // Both answers are listened to through _form, which is released on every way out of this
    // screen.
    _form.listen(service, &PlayerService::character_created, this, &CharacterCreation::_on_created);
    _form.listen(service, &PlayerService::character_creation_failed, this, &CharacterCreation::_on_failed);
}

// Runs at the start and after each language change. The captions are looked up by the names given
// in the constructor and used directly, so a renamed node must be renamed here too.
void CharacterCreation::_retext() {
    get_node_as<engine::Label>("ContentCenter/MainStack/Title")->set_text(engine::tr("CHARACTER_TITLE"));
    dynamic_cast<engine::Label*>(find_child("NameCaption"))->set_text(engine::tr("CHARACTER_NAME_LABEL"));
    dynamic_cast<engine::Label*>(find_child("GenderCaption"))->set_text(engine::tr("CHARACTER_GENDER_LABEL"));
    _gender->set_item_text(0, engine::tr("GENDER_MALE"));
    _gender->set_item_text(1, engine::tr("GENDER_FEMALE"));
    _create_button->set_text(engine::tr("CHARACTER_CREATE_BUTTON"));
    _back_button->set_text(engine::tr("BACK_BUTTON"));
}

// Always starts from the preferred size, so the panel grows back when the window does. A window
// 320 wide allows at most 280; a large one leaves the preferred size as it is.
void CharacterCreation::_fit_to_window() {
    const engine::Vector2 window = get_viewport_rect().size;
    _panel->set_custom_minimum_size(
        {std::min(_preferred_size.x, window.x - 40.0f), std::min(_preferred_size.y, window.y - 130.0f)});
}

void CharacterCreation::_exit_tree() { _form.release(); }

void CharacterCreation::_show(const std::string& message, const engine::Color& color, bool busy, double progress) {
    PregameLook::show_form_status(*_footer, message, color, busy, progress);
}

void CharacterCreation::_set_form_enabled(bool enabled) {
    _create_button->set_disabled(!enabled);
    _back_button->set_disabled(!enabled);
    _gender->set_disabled(!enabled);
}

void CharacterCreation::_on_create_pressed() {
    // The disabled button is not enough of a lock, since the keyboard also leads here through
    // _input.
    if (_is_creating || _leaving) return;
    const std::string error = check_name(_name->get_text());
    if (!error.empty()) {
        _show(error, RED);
        return;
    }
    // Set before the service is called, because both answer handlers ignore anything that arrives
    // while it is false.
    _is_creating = true;
    _set_form_enabled(false);
    _show(engine::tr("CHARACTER_STATUS_CREATING"), YELLOW, true);
    if (PlayerService* service = PlayerService::get())
        service->create_character(store_text::trimmed(_name->get_text()), _gender->get_selected_id());
}

// Neither flag is cleared here and the form stays locked, so no second character can be sent
// during the delay before leaving.
void CharacterCreation::_on_created(const engine::Value& player_data) {
    if (!_is_creating) return;
    _leaving = true;
    // Keeps the shared list up to date and in order; an answer without character data leaves it
    // untouched.
    if (Global* global = Global::get(); global && player_data.is_object() && !player_data.empty())
        insert_sorted(global->prefetched_players, player_data);
    _show(engine::tr("CHARACTER_STATUS_CREATED"), GREEN, true, 100.0);
    _name->clear();
    if (engine::SceneTree* tree = get_tree())
        tree->create_timer(LEAVE_DELAY_S)->timeout.connect(this, [this] {
            // Stops listening before the scene change, so no later answer reaches a screen on its
            // way out.
            _form.release();
            if (engine::SceneTree* t = get_tree()) t->change_scene_to_file(PLAYER_SELECT_SCENE);
        });
}

// Clearing the flag and unlocking the form allows another try, and the typed name is left in
// place.
void CharacterCreation::_on_failed(const std::string& message) {
    if (!_is_creating) return;
    _is_creating = false;
    _set_form_enabled(true);
    _show(message, RED);
}

// Releases the answers first, so one still under way cannot act on this screen after the player
// has left.
void CharacterCreation::_on_back_pressed() {
    _form.release();
    if (engine::SceneTree* tree = get_tree()) tree->change_scene_to_file(PLAYER_SELECT_SCENE);
}

// The keys call the same handlers as the buttons and pass by their disabled state, so any guard
// has to be in the handler.
void CharacterCreation::_input(engine::InputEvent& event) {
    PregameForm::route_keys(event, [this] { _on_create_pressed(); }, [this] { _on_back_pressed(); });
}

}  // namespace game
