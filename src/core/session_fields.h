#pragma once
// The fields of the current login session that screens and services hand to
// each other. A fresh value is the start (and reset) state of every field.

#include <cstdint>
#include <string>

#include "engine/core/Value.h"

namespace game {

struct SessionFields {
    engine::Value worlds_data = engine::Value::array();         // every WorldEntry the login offered
    engine::Value selected_world = engine::Value::object();     // the chosen WorldEntry
    std::int64_t selected_channel_id = 1;
    std::string selected_ws_url;                                // empty: the socket's configured default
    engine::Value prefetched_players = engine::Value::array();  // the account's characters
    engine::Value selected_player_data = engine::Value::object();
    std::int64_t player_id = 0;  // 0: none
    std::string player_name;
    std::int64_t player_level = 1;
    std::int64_t player_gender = 0;
    std::int64_t player_gold = 0;
    std::int64_t player_bank_gold = 0;
    bool is_gm = false;

    // These two outlive a session: the login screen or the updater empties them.
    std::string pending_login_message;
    bool force_update = false;

    [[nodiscard]] bool is_player_selected() const { return player_id != 0 && !player_name.empty(); }
    // Every field back to its start value, except the two login-message fields.
    void reset_session_fields() {
        SessionFields fresh;
        fresh.pending_login_message = std::move(pending_login_message);
        fresh.force_update = force_update;
        *this = std::move(fresh);
    }
};

}  // namespace game
