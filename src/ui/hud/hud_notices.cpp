/*
 * Turns events from the socket and the stores into what the player sees: cards shown through
 * SystemNotice and lines in the chat's game log. start() connects the handlers, then checks the
 * invite and friend request lists once by hand, and finally replays the notices queued during
 * loading. A source that does not exist when start() runs is not connected. Flags keep signals
 * that fire repeatedly from showing the same card again; the overweight flag is cleared once
 * enough carrying room is free.
 */
#include "src/ui/hud/hud_notices.h"

#include <algorithm>
#include <cmath>

#include "engine/i18n/TextFormat.h"
#include "engine/i18n/TranslationServer.h"
#include "engine/ui/Control.h"
#include "src/services/game_session_service_new.h"
#include "src/services/web_socket_service_new.h"
#include "src/stores/friends_state.h"
#include "src/stores/guild_state.h"
#include "src/stores/quest_state.h"
#include "src/core/store_text.h"
#include "src/ui/system_notice.h"
#include "src/ui/hud/hud_chat.h"
#include "src/ui/hud/hud_game_log.h"

namespace game {

using engine::Value;
namespace val = engine::val;

HudNotices::HudNotices(HudChat& chat) : _chat(chat) {}

// Without a SystemNotice the card is dropped silently; nothing is queued for later.
void HudNotices::_card(std::string_view kind, const Value& params) {
    if (SystemNotice* notices = SystemNotice::get()) notices->show_notice(kind, params);
}

// The handlers capture this object, so it must stay alive as long as the signals can reach it.
void HudNotices::start() {
    engine::Control* hud = &_chat.hud();
    WebSocketServiceNew* socket = WebSocketServiceNew::get();
    if (socket) {
        socket->notice_received.connect(hud, [this](const std::string& key, const std::string& kind, const Value& params) {
            _on_notice_received(key, kind, params);
        });
        socket->bestiary_updated.connect(hud, [this](const Value& data) { _on_bestiary_updated_notice(data); });
        socket->exp_reward_received.connect(hud, [this](std::int64_t base, std::int64_t job) { _on_exp_reward(base, job); });
    }
    if (QuestState* quests = QuestState::get()) {
        quests->quest_started.connect(hud, [this](const Value& q) { _on_quest_line("QUESTLOG_STARTED", q, "success"); });
        quests->quest_progressed.connect(hud, [this](const Value& q) { _on_quest_line("QUESTLOG_PROGRESS", q, "info"); });
        quests->quest_completed.connect(hud, [this](const Value& q, const Value&) { _on_quest_completed(q); });
        quests->quest_abandoned.connect(hud, [this](const Value& q) { _on_quest_line("QUESTLOG_ABANDONED", q, "info"); });
    }
    if (GuildState* guild = GuildState::get()) guild->invites_changed.connect(hud, [this] { _on_guild_invites_notice(); });
    if (FriendsState* friends = FriendsState::get())
        friends->friends_changed.connect(hud, [this] { _on_friend_requests_notice(); });
    if (GameSessionServiceNew* session = GameSessionServiceNew::get())
        session->player_stats_changed.connect(hud, [this](const Value& stats) { _check_overweight_notice(stats); });
    // Lists filled before the connections above were made send no signal for it, so they are
    // checked here once.
    _on_guild_invites_notice();
    _on_friend_requests_notice();
    // Last: the notices that arrived while the world was loading, in their order.
    if (socket)
        for (const Value& notice : socket->take_pending_notices())
            _on_notice_received(val::get_string(notice, "key"), val::get_string(notice, "kind"),
                                val::get_array(notice, "params"));
}

// A kind takes precedence: it makes a card and the key is ignored. With only a key, its
// translation goes to the game log and the params are unused. With neither, nothing happens.
void HudNotices::_on_notice_received(const std::string& key, const std::string& kind, const Value& params) {
    if (!kind.empty()) {
        _card(kind, params);
        return;
    }
    if (!key.empty()) _chat.game_log().add_game_log(engine::tr(key), "info");
}

void HudNotices::_on_bestiary_updated_notice(const Value& data) {
    const std::string monster = val::get_string(data, "monster_id");
    // Only the first kill makes a new entry; updates with higher counts pass without a card. An id
    // "wolf" gives the text key "MONSTER_WOLF".
    if (val::get_int(data, "kills") != 1 || monster.empty()) return;
    _card("bestiary_entry", Value::array({"MONSTER_" + store_text::upper(monster)}));
}

void HudNotices::_on_guild_invites_notice() {
    if (_pending_invites_announced) return;
    const GuildState* guild = GuildState::get();
    // A missing store or a list that is not an array counts as zero.
    const std::size_t count = guild && guild->invites.is_array() ? guild->invites.size() : 0;
    if (count == 0) return;
    // Set only once there is something to announce, so an empty list at the start does not use up
    // the card. With two invites the card says "2", and later changes to the list show no further
    // one.
    _pending_invites_announced = true;
    _card("guild_invite", Value::array({std::to_string(count)}));
}

// Works like _on_guild_invites_notice, with its own flag, so one announcement does not suppress
// the other.
void HudNotices::_on_friend_requests_notice() {
    if (_pending_friends_announced) return;
    const FriendsState* friends = FriendsState::get();
    const std::size_t count = friends && friends->received.is_array() ? friends->received.size() : 0;
    if (count == 0) return;
    _pending_friends_announced = true;
    _card("friend_request", Value::array({std::to_string(count)}));
}

// The log line is composed of runs, with the two amounts filling placeholders 0 and 1 as runs of
// kind "value". The card receives the plain numbers.
void HudNotices::_on_exp_reward(std::int64_t base_exp, std::int64_t job_exp) {
    const Value runs = HudGameLog::compose_game_log_runs(
        engine::tr("LOG_EXP_GAINED"), Value{{"0", Value{{"kind", "value"}, {"text", std::to_string(base_exp)}}},
                                            {"1", Value{{"kind", "value"}, {"text", std::to_string(job_exp)}}}});
    _chat.game_log().add_game_log_runs(runs, "success");
    _card("exp_gained", Value::array({base_exp, job_exp}));
}

// The quest's name is translated first and then put into the translated line, whereas the card in
// _on_quest_completed is given the untranslated name key.
void HudNotices::_on_quest_line(const char* key, const Value& quest, const char* log_type) {
    const std::string name = engine::tr(val::get_string(quest, "name_key"));
    _chat.game_log().add_game_log(engine::TextFormat::format(engine::tr(key), Value::array({name})), log_type);
}

void HudNotices::_on_quest_completed(const Value& quest) {
    _on_quest_line("QUESTLOG_COMPLETED", quest, "success");
    _card("quest_completed", Value::array({val::get_string(quest, "name_key")}));
}

void HudNotices::_check_overweight_notice(const Value& stats) {
    // Stats without a capacity are skipped, as no free weight can be worked out from them.
    if (!val::has(stats, "carry_capacity")) return;
    const double free = val::get_float(stats, "carry_capacity") - val::get_float(stats, "current_weight");
    // Reaching this limit arms the warning again. Free weight below it but not below
    // CARRY_WARN_FREE changes nothing, so small shifts there neither warn nor re-arm.
    if (free >= CARRY_REARM_FREE) {
        _overweight_announced = false;
        return;
    }
    if (free >= CARRY_WARN_FREE || _overweight_announced) return;
    _overweight_announced = true;
    // The fraction is cut off and an overload shows as zero: 3.7 free gives "3", and -2.5 gives
    // "0".
    const auto shown = static_cast<std::int64_t>(std::max(0.0, std::trunc(free)));
    _card("overweight", Value::array({std::to_string(shown)}));
}

}  // namespace game
