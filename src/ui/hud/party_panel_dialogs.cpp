// The party window's create and invite dialogs: each confirms only a name that is not
// blank, sends it trimmed, and empties its field; Enter in a blank field does nothing.

#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/store_text.h"
#include "src/ui/components/player_search_field.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/hud/party_panel.h"

namespace game {

namespace {

// Plain pointers for the caller to keep; the nodes themselves are added under the owner passed to
// make_dialog.
struct DialogParts {
    engine::ConfirmationDialog* dialog;
    engine::LineEdit* input;
};

// Builds the part both dialogs share: a prompt label above a name field. The prompt stays blank
// until _apply_dialog_texts finds it by its node name "Prompt", so the two names must agree.
DialogParts make_dialog(engine::Node& owner, const char* name) {
    auto* dialog = owner.add_new<engine::ConfirmationDialog>(name);
    WindowSkin::style_dialog(dialog);
    // Closed only by a confirm that went through, see the confirm handlers.
    dialog->set_hide_on_ok(false);
    engine::VBoxContainer* box = dialog->get_content()->add_new<engine::VBoxContainer>("VBox");
    box->add_new<engine::Label>("Prompt");
    auto* input = box->add_new<engine::LineEdit>("NameInput");
    input->set_max_length(32);
    input->set_custom_minimum_size({240.0f, 0.0f});
    // The confirm button follows the field: enabled exactly while it holds a name.
    engine::Button* ok = dialog->get_ok_button();
    input->text_changed.connect(dialog, [ok](const std::string& text) {
        ok->set_disabled(store_text::trimmed(text).empty());
    });
    return {dialog, input};
}

// The button starts disabled, and the field's text_changed handler enables it once something other
// than blanks is typed.
void open_dialog(engine::ConfirmationDialog* dialog, engine::LineEdit* input) {
    dialog->get_ok_button()->set_disabled(true);
    dialog->popup_centered();
    input->grab_focus();
}

}  // namespace

// The button and Enter lead to the same handler in each dialog. The fields are created before the
// search helper, which is attached to the invite field and its result list.
void PartyPanel::_build_dialogs() {
    const DialogParts create = make_dialog(*this, "CreatePartyDialog");
    _create_dialog = create.dialog;
    _create_input = create.input;
    _create_dialog->confirmed.connect(this, [this] { _confirm_create(); });
    _create_input->text_submitted.connect(this, [this](const std::string&) { _confirm_create(); });

    const DialogParts invite = make_dialog(*this, "InviteDialog");
    _invite_dialog = invite.dialog;
    _invite_input = invite.input;
    // Added to the invite field's own box, so the hits are listed below the field.
    _invite_results = _invite_input->get_parent()->add_new<engine::ItemList>("NameResults");
    _invite_results->set_custom_minimum_size({240.0f, 72.0f});
    _search = add_new<PlayerSearchField>();
    _search->attach(_invite_input, _invite_results);
    // A pick writes the field without an edit of the player's: look at it again.
    _search->player_picked.connect(this, [this](const std::string&, std::int64_t, std::int64_t) {
        _invite_dialog->get_ok_button()->set_disabled(store_text::trimmed(_invite_input->get_text()).empty());
    });
    _invite_dialog->confirmed.connect(this, [this] { _confirm_invite(); });
    _invite_input->text_submitted.connect(this, [this](const std::string&) { _confirm_invite(); });
}

void PartyPanel::_apply_dialog_texts() {
    // Both dialogs are built together, so testing one covers the other.
    if (!_create_dialog) return;
    const struct {
        engine::ConfirmationDialog* dialog;
        engine::LineEdit* input;
        const char* title;
        const char* prompt;
        const char* placeholder;
        const char* confirm;
    } texts[] = {
        {_create_dialog, _create_input, "PARTY_CREATE_TITLE", "PARTY_CREATE_PROMPT", "PARTY_NAME_PLACEHOLDER", "PARTY_CREATE"},
        {_invite_dialog, _invite_input, "PARTY_INVITE_TITLE", "PARTY_INVITE_PROMPT", "PARTY_INVITE_PLACEHOLDER", "PARTY_INVITE"},
    };
    // The prompt is reached through the field's parent, the box make_dialog put both into.
    for (const auto& t : texts) {
        t.dialog->set_title(engine::tr(t.title));
        t.dialog->set_ok_button_text(engine::tr(t.confirm));
        t.dialog->set_cancel_button_text(engine::tr("PARTY_DIALOG_CANCEL"));
        if (auto* prompt = t.input->get_parent()->get_node_as<engine::Label>("Prompt")) prompt->set_text(engine::tr(t.prompt));
        t.input->set_placeholder(engine::tr(t.placeholder));
    }
}

void PartyPanel::_open_create_dialog() {
    _create_input->clear();
    open_dialog(_create_dialog, _create_input);
}

// The button's disabled state, set by _render for anyone but the leader, also decides whether the
// dialog may open.
void PartyPanel::_open_invite_dialog() {
    if (_invite->is_disabled()) return;
    _search->clear();
    open_dialog(_invite_dialog, _invite_input);
}

// Checks for a blank name itself, since Enter reaches it without passing the disabled button; the
// dialog then stays open. "  Wolves " is sent as "Wolves". The request goes out last, so its
// listeners find the field emptied and the dialog hidden.
void PartyPanel::_confirm_create() {
    const std::string name = store_text::trimmed(_create_input->get_text());
    if (name.empty()) return;
    _create_input->clear();
    _create_dialog->hide();
    create_party_requested.emit(name);
}

// Follows the same order as _confirm_create, but clears through the search helper, which also
// looks after the result list. The name is a copy taken beforehand, so clearing does not touch
// what is sent.
void PartyPanel::_confirm_invite() {
    const std::string name = store_text::trimmed(_invite_input->get_text());
    if (name.empty()) return;
    _search->clear();
    _invite_dialog->hide();
    invite_party_requested.emit(name);
}

}  // namespace game
