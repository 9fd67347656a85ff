// The community window's friends page: the three lists of the friends store as rows,
// rebuilt only when a shown field changed, the list request (at most once a second)
// and the add-friend dialog with its name search.

#include <vector>

#include "engine/core/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmationDialog.h"
#include "engine/ui/ItemList.h"
#include "engine/ui/Label.h"
#include "engine/ui/LineEdit.h"
#include "engine/ui/ScrollContainer.h"
#include "engine/ui/VBoxContainer.h"
#include "src/core/store_text.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/friends_state.h"
#include "src/ui/components/player_search_field.h"
#include "src/ui/components/social_rows.h"
#include "src/ui/components/window_skin.h"
#include "src/ui/hud/community_panel.h"

namespace game {

namespace val = engine::val;

namespace {

// These three arrays share one index, 0 for received invitations, 1 for sent requests and 2 for
// friends. _row_lists, the lists array in _render_friends and the first field of RowKey use the
// same numbering, so an entry moved in one place has to move in all of them.
constexpr const char* LIST_KINDS[] = {"invite", "sent", "friend"};
constexpr const char* HEADER_NODES[] = {"InvitesHeader", "SentHeader", "FriendsHeader"};
constexpr const char* CONTAINER_NODES[] = {"InvitesContainer", "SentContainer", "FriendsContainer"};

// Fetched anew on each use and never stored, so a handler connected long ago still reaches the
// current service. The result can be null, and each caller checks it and then sends nothing.
WebSocketServiceNew* socket() { return WebSocketServiceNew::get(); }

}  // namespace

// Has to run before _render_friends, which walks _row_lists without a null check. No widget gets a
// visible text here.
void CommunityPanel::_build_friends_tab(engine::Control& page) {
    auto* scroll = page.add_new<engine::ScrollContainer>("Scroll");
    scroll->set_v_size_flags(SIZE_EXPAND_FILL);
    scroll->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    auto* list = scroll->add_new<engine::VBoxContainer>("List");
    list->set_h_size_flags(SIZE_EXPAND_FILL);
    list->add_theme_constant_override("separation", 3);
    // Header and container are added in turn, so each heading stands directly above its own rows
    // in the one scrolled column.
    for (std::size_t i = 0; i < 3; ++i) {
        _headers[i] = list->add_new<engine::Label>(HEADER_NODES[i]);
        _headers[i]->add_theme_color_override("font_color", WindowSkin::WARM);
        _row_lists[i] = list->add_new<engine::VBoxContainer>(CONTAINER_NODES[i]);
        _row_lists[i]->add_theme_constant_override("separation", 2);
    }
    _add_friend = page.add_new<engine::Button>("AddFriendButton");
    WindowSkin::style_button(_add_friend);
    _add_friend->pressed.connect(this, [this] { _on_add_friend_pressed(); });
    _add_dialog = add_new<engine::ConfirmationDialog>("AddFriendDialog");
    WindowSkin::style_dialog(_add_dialog);
    _add_dialog->set_hide_on_ok(true);
    engine::VBoxContainer* box = _add_dialog->get_content();
    _friend_input = box->add_new<engine::LineEdit>("FriendNameInput");
    _friend_input->set_max_length(32);
    _friend_input->set_custom_minimum_size({260.0f, 0.0f});
    _friend_results = box->add_new<engine::ItemList>("FriendNameResults");
    _friend_results->set_custom_minimum_size({260.0f, 96.0f});
    _add_dialog->confirmed.connect(this, [this] { _on_add_friend_confirmed(); });
}

// Drops a request that comes too early instead of queuing it. With one sent at 5000 ms, a call at
// 5999 does nothing and a call at 6000 sends again. The initial -1 means nothing was sent yet, so
// the first call passes whatever the clock shows.
void CommunityPanel::_refresh_friends() {
    const auto now = static_cast<std::int64_t>(engine::Clock::ticks_msec());
    if (_friends_sent_msec >= 0 && now - _friends_sent_msec < FRIENDS_MIN_INTERVAL_MSEC) return;
    _friends_sent_msec = now;  // also when the socket drops it
    if (WebSocketServiceNew* ws = socket()) (void)ws->send_friend_list_request();
}

void CommunityPanel::_render_friends() {
    const FriendsState* store = FriendsState::get();
    const Value empty = Value::array();
    const Value* lists[] = {store ? &store->received : &empty, store ? &store->sent : &empty,
                            store ? &store->friends : &empty};
    // Compared as fields, not as a joined text: a name may hold any separator.
    std::vector<RowKey> signature;
    // A field that FriendRow starts to show must also be added to RowKey and read here, or a
    // change in it alone would leave the old row standing. The comparison also depends on order,
    // so a reordered list is built again.
    for (int list = 0; list < 3; ++list)
        for (const Value& row : *lists[list])
            signature.emplace_back(list, val::get_int(row, "account_id"), val::get_string(row, "name"),
                                   val::get_int(row, "level"), val::get_string(row, "status"),
                                   val::get_bool(row, "is_online"), val::get_int(row, "channel_id"),
                                   val::get_int(row, "last_seen"));
    // An empty signature is also the starting value, so the flag is what tells a first render with
    // empty lists from a repeated one.
    if (_friend_rows_built && signature == _friend_rows_signature) return;
    _friend_rows_signature = std::move(signature);
    _friend_rows_built = true;
    for (engine::VBoxContainer* container : _row_lists) {
        // Out at once, so no frame shows old and new rows together.
        while (container->get_child_count() > 0) {
            engine::Node* old = container->get_child(container->get_child_count() - 1);
            container->remove_child(old);
        }
    }
    for (int list = 0; list < 3; ++list) {
        for (const Value& record : *lists[list]) {
            auto* row = _row_lists[static_cast<std::size_t>(list)]->add_new<FriendRow>();
            row->setup(record, LIST_KINDS[list]);
            ++_rows_built;
            // Reject, cancel and remove all send the same request. It carries only the id, not
            // which of the three lists the row stood in.
            const auto send_remove = [](std::int64_t id) {
                if (WebSocketServiceNew* ws = socket()) (void)ws->send_friend_remove(id);
            };
            row->accept_pressed.connect(this, [](std::int64_t id) {
                if (WebSocketServiceNew* ws = socket()) (void)ws->send_friend_accept(id);
            });
            row->reject_pressed.connect(this, send_remove);
            row->cancel_pressed.connect(this, send_remove);
            row->remove_pressed.connect(this, send_remove);
            row->message_pressed.connect(this, [this](const std::string& name) { open_private_chat_requested.emit(name); });
        }
    }
}

// Uses _friend_search unchecked, so it must be set before the button can be pressed. Clearing
// comes first so the dialog opens without the last search, and the focus is taken once the dialog
// is up.
void CommunityPanel::_on_add_friend_pressed() {
    _friend_search->clear();
    _add_dialog->popup_centered();
    _friend_input->grab_focus();
}

void CommunityPanel::_on_add_friend_confirmed() {
    // "  Ala " is sent as "Ala". A name of blanks alone sends nothing, though the dialog still
    // closes because it hides on OK.
    const std::string name = store_text::trimmed(_friend_input->get_text());
    if (!name.empty())
        if (WebSocketServiceNew* ws = socket()) (void)ws->send_friend_request(name);
    _friend_search->clear();
}

}  // namespace game
