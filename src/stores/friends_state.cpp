/*
 * Sorts the rows of the server's friend list into three arrays by status, then patches presence
 * changes into the accepted friends in place. The handlers installed by connect_to_socket drive
 * both updates, and friends_changed tells listeners to read the arrays again. Global is given a
 * callback to reset, which empties the store.
 */
#include "src/stores/friends_state.h"
#include "src/core/autoload.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneTree.h"
#include "src/services/web_socket_service_new.h"
#include "src/core/global.h"

namespace game {

using engine::Value;
namespace val = engine::val;

FriendsState::FriendsState() : engine::Node("FriendsState") {}

FriendsState* FriendsState::get() { return autoload_as<FriendsState>("FriendsState"); }

void FriendsState::_ready() {
    set_process(false);
    connect_to_socket(WebSocketServiceNew::get());
    engine::ObjectRef<FriendsState> self(this);
    if (Global* global = Global::get())
        global->register_session_store("FriendsState", [self] {
            if (FriendsState* store = self.get()) store->reset();
        });
}

void FriendsState::connect_to_socket(WebSocketServiceNew* socket) {
    if (!socket) return;
    engine::ObjectRef<FriendsState> self(this);
    socket->stores.friends_apply_list = [self](const Value& data) {
        if (FriendsState* store = self.get()) store->apply_friend_list(data);
    };
    socket->stores.friends_apply_presence = [self](std::int64_t account, bool online, std::int64_t channel,
                                                   const std::string& name) {
        if (FriendsState* store = self.get()) store->apply_presence(account, online, channel, name);
    };
}

// Replaces all three lists, so a friend absent from the message disappears. Rows with an unknown
// status are dropped, and the limit counts per list: a full friends list does not keep later
// requests out.
void FriendsState::apply_friend_list(const Value& data) {
    friends = Value::array();
    received = Value::array();
    sent = Value::array();
    for (const Value& row : val::get_array(data, "friends")) {
        const std::string status = val::get_string(row, "status");
        Value* list = status == STATUS_ACCEPTED            ? &friends
                      : status == STATUS_PENDING_RECEIVED ? &received
                      : status == STATUS_PENDING_SENT     ? &sent
                                                          : nullptr;
        if (list && list->size() < MAX_ROWS) list->push_back(row);
    }
    friends_changed.emit();
}

// Looks among accepted friends only; an id not found there changes nothing and sends no signal.
void FriendsState::apply_presence(std::int64_t account_id, bool online, std::int64_t channel_id,
                                  const std::string& player_name) {
    if (account_id == 0) return;
    for (Value& row : friends) {
        if (val::get_int(row, "account_id") != account_id) continue;
        row["is_online"] = online;
        // An empty name keeps the one already shown. Going offline clears the channel and stamps
        // last_seen from the engine's clock in whole seconds, so 1234.9 is stored as 1234.
        if (online) {
            row["channel_id"] = channel_id;
            if (!player_name.empty()) row["name"] = player_name;
            row["last_seen"] = 0;
        } else {
            row["channel_id"] = 0;
            row["last_seen"] = static_cast<std::int64_t>(std::floor(engine::Clock::unix_time()));
        }
        friends_changed.emit();
        // Leaving at the first match also means the loop never resumes after a handler that may
        // have replaced the array.
        return;
    }
}

std::string FriendsState::name_of(std::int64_t account_id) const {
    for (const Value& row : friends)
        if (val::get_int(row, "account_id") == account_id) return val::get_string(row, "name");
    return "";
}

void FriendsState::reset() {
    friends = Value::array();
    received = Value::array();
    sent = Value::array();
    friends_changed.emit();
}

}  // namespace game
