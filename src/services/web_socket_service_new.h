#pragma once
// The client's one connection to a game server: a one-time ticket over HTTP,
// the socket opened with it, the server's first frame read as the wire schema,
// every later frame decoded and dispatched, ping and latency, failures, loss
// and orderly disconnect; the request functions that every other part of the
// client sends through; and the signal table through which it hears the server.
// Payload dictionaries reach listeners shared, never copied: listeners must not
// keep references past the signal, nor change them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Signal.h"
#include "engine/core/Value.h"
#include "engine/core/Vector2i.h"
#include "src/services/game_event_parsers.h"
#include "src/services/multi_hit_sequences.h"
#include "src/services/web_socket_service_links.h"

namespace engine {
class HttpRequest;
class Timer;
class WebSocketPeer;
}  // namespace engine

namespace game {

class WireSchema;

// The event parsers and the multi-hit constants are the class's own, reached as
// WebSocketServiceNew::parse_... by every reader of the same records.
class WebSocketServiceNew : public engine::Node, public GameEventParsers, public MultiHitSequences {
public:
    using Value = engine::Value;
    using DataSignal = engine::Signal<const Value&>;

    static constexpr double CONNECTION_TIMEOUT = 5.0;
    static constexpr double PING_INTERVAL = 1.0;
    // Pings in a row without a pong after which the connection counts as lost.
    static constexpr int MAX_UNANSWERED_PINGS = 3;
    // The ticket answer is a short JSON object: anything longer is refused unread.
    static constexpr std::int64_t TICKET_ANSWER_BYTES = 64 * 1024;
    // Reading frames stops for this game frame once this much time has gone on it.
    static constexpr std::uint64_t READ_BUDGET_USEC = 2000;
    static constexpr std::string_view LOGIN_SCENE = "scenes/menu/LoginScreen";
    // Notices held for the interface while nobody listens; the oldest go first past this.
    static constexpr std::size_t PENDING_NOTICES_CAP = 256;

    WebSocketServiceNew();
    ~WebSocketServiceNew() override;

    // The service under the running tree's root, or nullptr.
    [[nodiscard]] static WebSocketServiceNew* get();

    // --- connection ---
    void connect_to_game_server(const std::string& token);
    void disconnect_from_server();
    [[nodiscard]] bool is_connected_to_server() const;
    // Changes whenever a connection ends; the same value means the same connection.
    [[nodiscard]] std::uint64_t connection_generation() const { return _connection_generation; }
    [[nodiscard]] bool is_connected_to(std::string_view ws_base) const;
    [[nodiscard]] std::string get_connection_state() const;
    // Why the transport says the last attempt failed ("frame_too_large", ...), empty when it
    // does not know; and the player's text of a failure reason with that cause added.
    std::string last_failure_cause;
    [[nodiscard]] std::string failure_text(std::string_view reason) const;
    [[nodiscard]] std::int64_t get_current_player_id() const { return current_player_id; }

    std::string GAME_SERVER_URL;
    bool ws_connected = false;
    bool is_connecting = false;
    std::int64_t current_player_id = 0;
    double latency_ema = -1.0;
    double latency_alpha = 0.2;
    std::int64_t estimated_latency = 0;
    bool gm_godmode_enabled = false;
    bool gm_ghost_enabled = false;
    Value last_client_update = Value::object();

    [[nodiscard]] engine::WebSocketPeer* websocket_peer() const { return _peer.get(); }
    [[nodiscard]] engine::Timer* connection_timer() const { return _connection_timer; }
    [[nodiscard]] engine::Timer* ping_timer() const { return _ping_timer; }
    // The timestamp the last "pong" carried back (-1 before any): a ping sent at a known time
    // is answered once it is reached, after everything the server sent before answering it.
    [[nodiscard]] std::int64_t last_pong_timestamp() const { return _last_pong_timestamp; }
    // Pings sent since the last pong; at MAX_UNANSWERED_PINGS the next ping ends the connection.
    [[nodiscard]] int unanswered_pings() const { return _unanswered_pings; }
    // Trust for the ticket request and the socket besides the system store (tests).
    std::string trusted_certificates;

    // What the service calls in other parts of the client; each part sets its own.
    GameSocketLinks links;
    DispatchStores stores;

    // --- requests ---
    bool send_message(const std::string& type, const Value& data = nullptr);
    // The type of the last request sent while a click or a touch was being handled, when it
    // went out within `window_msec`; forgotten once asked, so one error answer claims it.
    // Empty for a request from a key, a timer or the frame's own work.
    [[nodiscard]] std::string take_clicked_request(std::uint64_t window_msec);
    static constexpr std::uint64_t CLICKED_REQUEST_WINDOW_MSEC = 5000;
    // Lobby and connection
    bool request_players_list();
    bool select_player(std::int64_t player_id);
    bool request_spawn();
    bool send_client_ready();
    bool request_channels_list();
    bool select_channel(std::int64_t channel_id);
    bool request_update_logout();
    // Movement, combat and the world
    bool send_move(const std::string& direction, std::int64_t seq);
    bool send_turn(const std::string& direction);
    bool send_sit();
    bool send_attack(std::int64_t target_id, const std::string& target_type);
    [[nodiscard]] static Value build_use_skill_message(const std::string& skill_id, std::int64_t target_id = 0,
                                                       bool target_tile_set = false, std::int64_t target_x = 0,
                                                       std::int64_t target_y = 0);
    bool send_use_skill(const std::string& skill_id, std::int64_t target_id = 0, bool target_tile_set = false,
                        std::int64_t target_x = 0, std::int64_t target_y = 0);
    bool send_respawn_request(const std::string& option);
    bool send_respawn();
    bool send_action(std::int64_t action_id, std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t target_id = 0,
                     std::int64_t object_id = 0);
    bool send_move_object(std::int64_t object_id, std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t to_x,
                          std::int64_t to_y);
    bool send_team_ping(const std::string& kind, std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t map_id);
    [[nodiscard]] static Value build_minigame_hit_message(std::int64_t session_id, std::int64_t round, double marker_position);
    bool send_minigame_hit(std::int64_t session_id, std::int64_t round, double marker_position);
    // Items, depot and crafting (`target_tile` is an integer pair [x, y] or null)
    bool send_use_item(const Value& item_id, std::int64_t iid = 0, std::int64_t ground_id = 0,
                       const Value& target_tile = nullptr);
    bool send_pickup_item(std::int64_t item_id, const Value& to = Value::object(), std::int64_t quantity = 0);
    bool send_drop_item(const Value& from, std::int64_t x, std::int64_t y, std::int64_t quantity = 0);
    bool send_move_ground_item(std::int64_t item_id, std::int64_t x, std::int64_t y, std::int64_t quantity = 0);
    bool send_inventory_move(const Value& from, const Value& to, std::int64_t quantity = 0);
    [[nodiscard]] static Value _socket_item_message(const Value& source, const Value& target);
    bool send_socket_item(const Value& source, const Value& target);
    bool send_combine_items(const Value& items);
    bool send_inspect_item(const Value& loc, const std::string& purpose = "look");
    bool send_inspect_ground_item(std::int64_t item_id, const std::string& purpose = "look");
    bool send_depot_close();
    bool send_craft_open(const std::string& job_id);
    bool send_craft_select(const std::string& recipe_id);
    bool send_craft(const std::string& recipe_id);
    bool send_craft_close();
    // Character, progression and appearance (`colors`: region -> "#rrggbb" text or [r, g, b] reals 0..1)
    bool send_update_hotbar(const Value& hotbar);
    bool send_update_hotkeys(const Value& hotkeys);
    bool send_upgrade_stat(const std::string& stat_name);
    bool send_upgrade_skill(const std::string& skill_id);
    bool send_choose_profession(const std::string& quest_id, const std::string& profession_id);
    bool send_set_outfit(const std::string& outfit_id, const Value& colors);
    bool request_outfit_access_refresh();
    bool send_chat(const std::string& message, const std::string& channel = "local");
    // Party
    bool send_party_create(const std::string& party_name);
    bool send_party_invite(const std::string& target_name);
    bool send_party_accept(const std::string& sender_name);
    bool send_party_decline(const std::string& sender_name);
    bool send_party_leave();
    bool send_party_kick(const std::string& target_name);
    bool send_party_promote(const std::string& target_name);
    bool send_party_update_settings(const std::string& party_name, const std::string& xp_share = "shared",
                                    const std::string& loot_share = "round_robin");
    // Guild and guild stash
    bool send_guild_create(const std::string& guild_name, const std::string& guild_tag);
    bool send_guild_invite(const std::string& target_name);
    bool send_guild_invite_accept(std::int64_t guild_id);
    bool send_guild_invite_decline(std::int64_t guild_id);
    bool send_guild_leave();
    bool send_guild_kick(std::int64_t target_id);
    bool send_guild_promote(std::int64_t target_id);
    bool send_guild_demote(std::int64_t target_id);
    bool send_guild_transfer(std::int64_t target_id);
    bool send_guild_disband();
    bool send_guild_request();
    bool send_guild_list_request();
    bool send_guild_update_profile(const std::string& guild_tag, const std::string& description);
    bool send_guild_set_contribution(std::int64_t percent);
    bool send_guild_stash_request();
    bool send_guild_stash_close();
    bool send_guild_set_stash_permission(std::int64_t target_id, bool allowed);
    // Friends, ranking and search
    bool send_friend_request(const std::string& nickname);
    bool send_friend_accept(std::int64_t account_id);
    bool send_friend_remove(std::int64_t account_id);
    bool send_friend_list_request();
    bool send_ranking_request(const std::string& mode);
    bool send_player_search(const std::string& query);
    // Player stall and trade
    bool send_shop_open(const std::string& name);
    bool send_shop_list_item(std::int64_t iid, std::int64_t slot, std::int64_t price);
    bool send_shop_unlist(std::int64_t slot);
    bool send_shop_browse(std::int64_t owner_id);
    bool send_shop_buy(std::int64_t owner_id, std::int64_t slot);
    bool send_shop_close();
    bool send_trade_request(std::int64_t target_id);
    bool send_trade_respond(std::int64_t from_id, bool accept);
    bool send_trade_offer_item(std::int64_t iid, std::int64_t slot);
    bool send_trade_remove_item(std::int64_t slot);
    bool send_trade_set_gold(std::int64_t amount);
    bool send_trade_confirm();
    bool send_trade_cancel();
    // NPC services, dungeons and the notice board
    bool send_npc_talk(std::int64_t npc_id, const std::string& topic_id = "");
    bool send_npc_trade_request(std::int64_t npc_id);
    bool send_npc_buy_request(std::int64_t npc_id, const std::string& item_id, std::int64_t quantity = 1);
    bool send_npc_sell_request(std::int64_t npc_id, std::int64_t iid);
    bool send_npc_sell_all_request(std::int64_t npc_id);
    bool send_npc_bank_request(std::int64_t npc_id);
    bool send_npc_bank_deposit(std::int64_t npc_id, std::int64_t amount);
    bool send_npc_bank_withdraw(std::int64_t npc_id, std::int64_t amount);
    bool send_npc_bank_transfer(std::int64_t npc_id, const std::string& to_name, std::int64_t amount);
    bool send_npc_travel_request(std::int64_t npc_id);
    bool send_npc_travel_to(std::int64_t npc_id, const std::string& destination_id);
    bool send_npc_dungeon_request(std::int64_t npc_id);
    bool send_npc_dungeon_enter(std::int64_t npc_id, const std::string& dungeon_id);
    bool send_dungeon_ready_vote(bool accept);
    bool send_dungeon_leave();
    bool send_dungeon_replay();
    bool send_notice_board_dungeon_enter(const Value& board, const std::string& dungeon_id);
    bool send_notice_board_quest_accept(const Value& board, std::int64_t quest_id);
    // Quests and staff
    bool send_quest_abandon(const std::string& quest_id);
    bool send_quest_event(const std::string& event_name, const std::string& target);
    bool send_gm_command(const std::string& command, const Value& params = Value::object());

    // --- incoming ---
    void _handle_message(const std::string& type, Value& payload);
    void _handle_error(const Value& data);
    void _dispatch_world_update(const Value& update);
    void _cache_player_outfit(std::int64_t player_id, const Value& outfit);
    void _dispatch_game_event(const Value& event);
    void _emit_damage_text(std::int64_t target_id, std::int64_t source_id, std::int64_t amount, const Value& data);
    void _emit_authoritative_damage_sequence(const DamageSequence& group);
    void _emit_multi_hit_frame_batch(std::int64_t target_id, const Value& frames);
    void _deliver_notice(const Value& data);
    // The latency estimate from a "pong".
    void _on_pong(const Value& data);
    // "CONNECTION_LOST" followed by the text of the cause ("NET_CAUSE_" + its name) when there is one.
    [[nodiscard]] static std::string connection_lost_text(const std::string& cause);
    [[nodiscard]] static std::string cause_text(const std::string& cause);
    [[nodiscard]] Value take_pending_notices();
    // Whether a signal of that name exists, and the one-argument dictionary or
    // list signals by name (listeners that connect by name use it).
    [[nodiscard]] static bool has_signal_named(std::string_view name);
    [[nodiscard]] DataSignal* data_signal(std::string_view name);

    // --- signals: connection ---
    engine::Signal<> connected_successfully;
    engine::Signal<const std::string&> connection_failed;
    engine::Signal<> connection_lost;
    engine::Signal<std::int64_t> latency_update;
    // lobby
    DataSignal players_list_received;
    engine::Signal<const Value&, std::int64_t, std::int64_t, bool> player_ready;
    DataSignal player_spawned;
    DataSignal channels_list_received;
    DataSignal channel_selected_response;
    engine::Signal<std::int64_t, std::int64_t, bool> character_held;
    // world update
    DataSignal map_changed_received;
    DataSignal world_update_received;
    DataSignal tile_stacks_received;
    engine::Signal<std::int64_t, const Value&> player_position_updated;
    engine::Signal<std::int64_t, WireCell, std::int64_t> player_moved;
    engine::Signal<std::int64_t, const std::string&> player_faced;
    engine::Signal<std::int64_t, const Value&> player_outfit_updated;
    engine::Signal<std::int64_t, const Value&> player_stats_updated;
    engine::Signal<std::int64_t, const Value&> player_shop_updated;
    DataSignal game_event_received;
    engine::Signal<std::int64_t, const std::string&, const std::string&> entity_removed;
    engine::Signal<std::int64_t> player_despawned;
    engine::Signal<std::int64_t> item_despawned;
    // game events
    engine::Signal<std::int64_t> entity_hurt;
    engine::Signal<std::int64_t, std::int64_t, WireCell, std::int64_t> action_started;
    engine::Signal<std::int64_t> action_cancelled;
    engine::Signal<const std::string&, engine::Vector2i, engine::Vector2i, std::int64_t, std::int64_t> projectile_fired;
    engine::Signal<std::int64_t, engine::Vector2i, engine::Vector2i> monster_attacked;
    engine::Signal<std::int64_t, const std::string&, std::int64_t, std::int64_t> skill_used;
    engine::Signal<std::int64_t, std::int64_t, const std::string&, const std::string&, const std::string&,
                   const std::string&, std::int64_t, std::int64_t, std::int64_t>
        melee_attack_presented;
    engine::Signal<std::int64_t, const std::string&, std::int64_t, std::int64_t, std::int64_t> skill_multi_hit_resolved;
    engine::Signal<std::int64_t, engine::Vector2i, engine::Vector2i, std::int64_t, std::int64_t> skill_chain_jump;
    engine::Signal<std::int64_t, const std::string&, WireCell> skill_aoe_used;
    engine::Signal<std::int64_t, const std::string&, const std::string&> skill_cast_failed;
    engine::Signal<std::int64_t, std::int64_t, const std::string&, std::int64_t, std::optional<WireCell>, std::int64_t,
                   std::int64_t>
        skill_cast_started;
    engine::Signal<std::int64_t, std::int64_t, const std::string&, const std::string&, std::optional<WireCell>>
        skill_cast_cancelled;
    engine::Signal<std::int64_t, std::int64_t, const std::string&> skill_cast_completed;
    engine::Signal<std::int64_t, const std::string&, const Value&> mobility_relocated;
    // floating combat text
    engine::Signal<std::int64_t, const std::string&, const std::string&, std::int64_t, std::int64_t> floating_text;
    engine::Signal<std::int64_t, const Value&, double, double> multi_hit_floating_text;
    // catalogs
    DataSignal skill_catalog_received;
    DataSignal profession_catalog_received;
    DataSignal outfit_catalog_received;
    DataSignal outfit_access_received;
    DataSignal monster_catalog_received;
    // notices, errors and client state
    engine::Signal<const std::string&, const std::string&, const Value&> notice_received;
    engine::Signal<const std::string&, std::int64_t> client_update_available;
    engine::Signal<const std::string&, const std::string&> error_received;
    // character, items and crafting
    engine::Signal<std::int64_t, std::int64_t> exp_reward_received;
    engine::Signal<const std::string&, std::int64_t, const std::string&> item_used;
    DataSignal item_info_received;
    DataSignal depot_updated;
    engine::Signal<const std::string&> depot_session_closed;
    DataSignal craft_updated;
    DataSignal craft_result;
    engine::Signal<> craft_session_closed;
    DataSignal combine_result;
    DataSignal minigame_started;
    DataSignal minigame_updated;
    DataSignal minigame_closed;
    // NPC services, dungeons and the notice board
    DataSignal npc_talk_response;
    DataSignal npc_trade_response;
    DataSignal npc_trade_result;
    DataSignal npc_travel_response;
    DataSignal npc_travel_result;
    DataSignal npc_bank_result;
    DataSignal npc_dungeon_response;
    DataSignal npc_dungeon_result;
    DataSignal notice_board_opened;
    DataSignal notice_board_quest_result;
    DataSignal dungeon_ready;
    DataSignal dungeon_ready_result;
    DataSignal dungeon_state;
    DataSignal dungeon_complete;
    engine::Signal<> dungeon_left;
    // player stall and trade
    DataSignal shop_opened;
    DataSignal shop_view;
    DataSignal shop_result;
    DataSignal trade_invite;
    DataSignal trade_opened;
    DataSignal trade_update;
    DataSignal trade_result;
    DataSignal trade_closed;
    // quests, bestiary, ranking and search
    DataSignal quest_log_received;
    DataSignal quest_updated;
    DataSignal bestiary_received;
    DataSignal bestiary_updated;
    engine::Signal<const std::string&, const Value&> ranking_received;
    DataSignal player_search_results;
    // friends, party and guild
    DataSignal friend_presence_changed;
    DataSignal friend_request_received;
    engine::Signal<const std::string&> friend_request_sent;
    engine::Signal<const std::string&> friend_error_received;
    engine::Signal<const std::string&, const std::string&> party_invite_received;
    DataSignal party_updated;
    DataSignal guild_updated;
    DataSignal guild_invites_updated;
    DataSignal guild_invite_received;
    engine::Signal<const std::string&> guild_error_received;
    engine::Signal<const std::string&> guild_invite_sent;
    DataSignal guild_directory_updated;
    // team pings
    DataSignal team_ping_received;
    engine::Signal<const std::string&> team_ping_rejected;
    // game-master tools
    engine::Signal<const Value&, double, bool> gm_player_stats;
    engine::Signal<bool> gm_godmode_changed;
    engine::Signal<bool> gm_ghost_changed;
    DataSignal gm_give_item_result;
    DataSignal gm_item_list_received;
    DataSignal gm_map_list;
    DataSignal gm_teleport_result;
    DataSignal gm_monster_list_received;
    DataSignal gm_summon_result;
    DataSignal gm_summon_player_result;
    engine::Signal<std::int64_t> gm_summoned;
    DataSignal gm_moderation_result;
    DataSignal gm_moderation_status;
    DataSignal gm_moderation_list;
    DataSignal gm_online_list;
    DataSignal gm_spectate_changed;
    DataSignal gm_spectate_card;
    DataSignal gm_npc_list;
    engine::Signal<std::int64_t, const Value&> gm_spectate_hotbar;
    DataSignal gm_event_result;
    DataSignal gm_event_state;
    DataSignal gm_event_announce;

    void _ready() override;
    void _process(double delta) override;
    void _exit_tree() override;

private:
    void _start_ticket(const std::string& token, const std::string& ws_base);
    void _on_ticket_answer(int attempt, engine::HttpRequest* request, int result, int status, const std::string& body);
    void _poll();
    void _read_first_frame(const std::string& frame, bool binary);
    void _on_connected();
    void _on_timeout();
    void _fail_attempt(const std::string& reason, const std::string& detail = "", const std::string& cause = "");
    // `cause` names why when the socket itself cannot tell (a silent server).
    void _handle_loss(const std::string& cause = {});
    void _clean_up();
    void _send_ping();
    void _note_cost(const std::string& kind, std::uint64_t since_usec) const;

    std::unique_ptr<engine::WebSocketPeer> _peer;
    std::unique_ptr<WireSchema> _schema;
    bool _refused_before_hello = false;
    int _ticket_attempt = 0;
    std::uint64_t _connection_generation = 0;  // a clean-up ends the polling of the old socket
    int _unanswered_pings = 0;
    std::int64_t _last_pong_timestamp = -1;
    std::string _ws_base;
    engine::Timer* _connection_timer = nullptr;
    engine::Timer* _ping_timer = nullptr;
    Value _pending_notices = Value::array();
    // Whether the input event being handled (outside a frame's step) is a click or a touch.
    bool _handling_click = false;
    std::string _clicked_request;
    std::uint64_t _clicked_request_at_msec = 0;
};

}  // namespace game
