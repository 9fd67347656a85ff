#pragma once
// The local world: the authentication service, the game server (its HTTP routes and
// its socket) and the chat service of the loopback server set, over one store and
// one simulated channel of the sample world.
//
//   lw::LocalWorld::Options options;
//   options.port_base = 0;                 // ephemeral ports (tests); 8391 is the usual set
//   lw::LocalWorld world(options);
//   if (auto error = world.start()) ...;   // a refused store or map, a taken port
//   world.auth_url()  -> "http://127.0.0.1:<port>/auth/"
//   world.game_ws()   -> "ws://127.0.0.1:<port>"   (the client appends "/ws")
//   world.chat_ws()   -> "ws://127.0.0.1:<port>"
//
// Handlers run on the servers' threads and the tick on its own; one lock keeps the
// world. stop() (or the destructor) ends them all and stores what changed since the
// last tick.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <tuple>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/Value.h"
#include "server/game/crafting_sessions.h"
#include "server/game/dungeon_catalog.h"
#include "server/game/dungeon_ready_check.h"
#include "server/game/dungeon_run.h"
#include "server/game/depot_store.h"
#include "server/auth/auth_api.h"
#include "server/auth/credentials.h"
#include "server/auth/login_limiter.h"
#include "server/auth/registration_limiter.h"
#include "server/chat/chat_rooms.h"
#include "server/game/backpack.h"
#include "server/game/companion.h"
#include "server/game/equipment_doll.h"
#include "server/game/event_runner.h"
#include "server/game/lobby_rules.h"
#include "server/game/player_stalls.h"
#include "server/game/timing_rounds.h"
#include "server/game/world_clock_plan.h"
#include "server/game/trades.h"
#include "server/net/loopback_server.h"
#include "server/store/world_database.h"
#include "server/world/world_map.h"
#include "server/game/bestiary_book.h"
#include "server/game/quest_book.h"
#include "server/world/world_sim.h"

namespace lwwire {
class ServerWire;
}
namespace lwnet {
class WorkQueue;
}

namespace lw {

class LocalWorld {
public:
    // The loopback set's ports: authentication 8391, game 8081, chat 8082. A port base
    // moves them together: auth = base, game = base + 1, chat = base + 2.
    static constexpr std::uint16_t AUTH_PORT = 8391;
    static constexpr std::uint16_t GAME_PORT = 8081;
    static constexpr std::uint16_t CHAT_PORT = 8082;
    static constexpr const char* DB_FILE = "local-world.db";

    struct Options {
        std::filesystem::path data_root;      // holds data/maps, data/sprite_objects and server/data
        std::filesystem::path database;       // the store file
        std::string map = "radezedore";
        std::optional<Cell> spawn;            // default: the nearest free cell to the map's middle
        int port_base = -1;                   // -1: the loopback set's own ports; 0: ephemeral
        bool json_wire = false;               // the hello's format when the client asks for none
        bool populate = true;                 // monsters, NPCs and ground items from server/data
        bool sure_conditions = false;         // every landed monster bite leaves its kind's conditions
        int bots = 0;                         // a wandering crowd about the market (at most 1000)
        int tick_hz = 10;
        // Threads that build the players' world updates of a tick (this one among them); 1: the tick's own.
        std::size_t view_threads = 4;
        // The game sockets' reads and writes: past 1 a tick's frames go out on several threads at once
        // (the handlers still run one at a time, each connection's in order; two connections' requests
        // are handled in no set order between them).
        std::size_t game_socket_threads = 4;
        std::size_t min_views_per_thread = 16;  // fewer players are built on the tick's own thread alone
        std::int64_t access_lifetime_s = 900;
        int premium_delay_ms = 0;             // the premium shop's answers held back this long (to show a time-out)
        std::int64_t refresh_lifetime_s = 30 * 86400;
        Credentials::Cost hash_cost;
        // Per connection: the largest frame, messages a second (however many frames carry
        // them) and messages in one frame before it is closed, and the unsent bytes it may hold.
        std::size_t max_frame_bytes = 64 * 1024;
        int max_messages_per_s = 60;
        std::size_t max_messages_per_frame = 16;
        std::size_t max_queued_bytes = 1u << 20;
        // Per listener: connections at once, in all and from one address, and the request
        // deadlines (the head, and the body or the answer).
        std::size_t max_connections = 512;
        std::size_t max_connections_per_source = 128;
        int head_timeout_ms = 10'000;
        int body_timeout_ms = 30'000;
        // The login route: wrong passwords per name before a lock, and attempts a second in all.
        LoginLimiter::Rules login_rules;
        // Registrations a minute from one address and from all.
        RegistrationLimiter::Rules registration_rules;
        std::function<void(const std::string&)> log;  // one line per notable event; none: quiet
        std::uint64_t seed = 7;                      // the world's one random source (swings, loot, gold)
        std::function<std::int64_t()> clock;          // the world's milliseconds; none: the steady clock
        // Runs once the store, the map and the content are loaded, before any port answers:
        // what it sets up (a demo account) is there by the first health check.
        std::function<void(LocalWorld&)> before_listening;
        // The hour and calendar day the world's clock starts at (LOCAL_WORLD_SKY); none: the content's hour today.
        std::optional<WorldClockPlan::Sky> sky;
        // Client updates served under "/downloads/" of the authentication port: the version
        // offered (empty: the running one, so the updater finds nothing to do) and the folder
        // that keeps the signing key (0600) and publishes its public half; empty: a key
        // made for this run only.
        std::string offer_update;
        std::filesystem::path update_key_dir;
        // Account names given the staff right at start (--demo-account's "demo", --gm NAME).
        std::vector<std::string> game_masters;
    };

    explicit LocalWorld(Options options);
    ~LocalWorld();
    LocalWorld(const LocalWorld&) = delete;
    LocalWorld& operator=(const LocalWorld&) = delete;

    // Opens the store, reads the map, binds the ports, starts the tick. An error text on refusal.
    [[nodiscard]] std::optional<std::string> start();
    void stop();

    [[nodiscard]] std::string auth_url() const;
    [[nodiscard]] std::string game_ws() const;
    // The world list the authentication route answers (one world, its channels).
    [[nodiscard]] engine::Value world_entries();
    [[nodiscard]] std::string game_http() const;
    [[nodiscard]] std::string chat_ws() const;
    // The client update routes' base and the public key (hex) that signs their manifest.
    [[nodiscard]] std::string downloads_url() const;
    [[nodiscard]] const std::string& update_public_key() const { return _update_public_key; }
    static constexpr const char* UPDATE_KEY_FILE = "local_world_update.key";
    static constexpr const char* UPDATE_PUBLIC_KEY_FILE = "local_world_update_key.pub";
    [[nodiscard]] const WorldMap& map() const { return _map; }
    [[nodiscard]] WorldDatabase& database() { return _db; }
    [[nodiscard]] const std::filesystem::path& database_path() const { return _options.database; }

    // Gives the account the staff right (stored); false for an unknown name.
    bool grant_gm(const std::string& username);
    // Creates the account with one character when it does not exist; true when it was created.
    bool ensure_account(const std::string& username, const std::string& password, const std::string& character);
    // Runs one tick now (tests and benchmarks drive time themselves when tick_hz is 0); the
    // number of frames it handed to the game sockets.
    std::size_t tick_now();
    // The monsters of the world as they stand (benchmarks place their fighters by them).
    [[nodiscard]] std::vector<WorldSim::MonsterInfo> monsters() const;
    // Characters that connections play (no companions, no stall keepers).
    [[nodiscard]] std::size_t players_in_world() const;
    // The companion of that name, if it is in the world: its character id and the player it follows.
    [[nodiscard]] std::optional<std::pair<std::int64_t, std::int64_t>> companion(const std::string& name) const;
    // The companion of that name leaves the world (a scripted exit); false when it is not in it.
    bool companion_leaves(const std::string& name);
    // Transactions the store has been given since the start (one per tick with changes at most).
    [[nodiscard]] std::uint64_t store_writes() const { return _store_writes; }
    // Whether a tick has run and handed out its frames since the last request of a client (a ping
    // aside) was handled: what a step or a skill asked for is in the updates sent by then.
    [[nodiscard]] bool requests_ticked() const { return _ticks_done >= _request_tick; }
    // The dungeon run a character is in (its id), and the monsters of that run's instance.
    [[nodiscard]] std::optional<std::int64_t> dungeon_run_of(std::int64_t character_id) const;
    [[nodiscard]] std::vector<WorldSim::MonsterInfo> dungeon_monsters(std::int64_t character_id) const;
    // The world's own view of a character in it (tests look at the fight through it).
    [[nodiscard]] std::optional<WorldSim::PlayerState> player_state(std::int64_t character_id) const;
    // The cell characters enter on when they have none of their own.
    [[nodiscard]] Cell spawn_cell() const { return _spawn; }
    [[nodiscard]] const WorldClockPlan& clock_plan() const { return _clock; }
    // How often the clock is restated to everyone in the world, so drift never builds up.
    static constexpr std::int64_t CLOCK_RESTATE_S = 300;
    // Sends one message to every character in the world, as the game server would push it
    // (scripted scenes play their timeline with it). The number of sockets it went to; a
    // message the schema cannot carry goes to none.
    std::size_t send_to_world(const std::string& name, const engine::Value& body);
    // A chat frame of `type` with the body's fields to every open chat session; how many got it.
    std::size_t send_to_chat(const std::string& type, const engine::Value& body);

private:
    // The lobby's choices (account, character, channel, spawned) and the connection's own state.
    struct GameSession : LobbyRules::Session {
        std::uint64_t id = 0;
        bool in_world = false;
        Cell arrival;  // where the spawn said the character stands
        std::unique_ptr<lwwire::ServerWire> wire;
        lwnet::WsSessionPtr socket;
        // Rate limit: messages counted in the current second.
        std::int64_t window_ms = 0;
        int window_count = 0;
        TimingRounds minigame;  // the character's running timing minigame, if any
        // When the last team pings were accepted, oldest first (at most PING_BURST).
        std::deque<std::int64_t> pings_ms;
        // The channel whose address the socket came in on (each has its pings).
        std::int64_t served_channel = 1;
        // The own stall's snapshot goes out after the world update that opens it.
        bool stall_snapshot_due = false;
        std::int64_t last_goto = 0;  // the player the last staff "goto_next" went to
        // Staff watching (local_world_watch.cpp): the watched player, or the NPC by its
        // content key and entity id; when its card last went out.
        struct Watch {
            std::int64_t player = 0;
            std::string npc;
            std::int64_t npc_id = 0;
            std::int64_t card_ms = 0;
        } watch;
        // An offered client update: when it is announced and when the connection is ended (world ms, -1: not due).
        std::int64_t update_offer_ms = -1;
        std::int64_t update_deadline_ms = -1;
    };
    struct ChatLink {
        lwnet::WsSessionPtr socket;
        std::int64_t window_ms = 0;
        int window_count = 0;
        std::int64_t account_id = 0;
    };
    // A one-time socket ticket: its account and when it expires.
    struct Ticket {
        std::int64_t account_id = 0;
        std::int64_t expires_ms = 0;
    };
    using Messages = std::vector<std::pair<std::string, engine::Value>>;

    void note(const std::string& line) const;
    // The world's time: the option's clock, else the steady one.
    [[nodiscard]] std::int64_t sim_now() const;
    // Progress (local_world_progress.cpp): a character as it enters (its stored progress),
    // its own statistics, its attack and upgrades, and the store's rows of a tick's changes.
    struct Saves {
        std::vector<ProgressRow> progress;
        std::vector<PositionRow> positions;
        std::vector<PileRow> piles;
    };
    std::set<std::tuple<int, int, int>> _piles_dirty;  // anchor cells shoved since the last save
    WorldSim::PlayerInfo player_info(const CharacterRow& row, Cell arrival);
    // Where a character enters: its stored cell, else a free cell around the spawn (the option's cell for everyone).
    Cell arrival_cell(const CharacterRow& row) const;
    engine::Value own_stats(std::int64_t character_id, bool with_gold = false);
    std::optional<Messages> progress_answer(GameSession& session, const std::string& name, const engine::Value& data);
    // Quests and the bestiary (local_world_quests.cpp): what a character hears of them on
    // entering, its requests on them, and what the tick's kills and a talk move on.
    Messages quest_spawn_messages(const GameSession& session);
    std::optional<Messages> quest_answer(GameSession& session, const std::string& name, const engine::Value& data);
    void count_kills(const std::vector<WorldSim::Kill>& kills);
    void store_journal(std::int64_t character);  // the character's quests and kills, into the store
    void quest_changes(std::int64_t character, const std::vector<QuestBook::Change>& changes, Messages& out);
    // Professions (local_world_professions.cpp): the choice at a quest's profession stage and
    // the raising of a profession's skill nodes, judged here by their points, job level and
    // prerequisites; the profession and its points are stored with the character.
    std::optional<Messages> profession_answer(GameSession& session, const std::string& name, const engine::Value& data);
    const ProfessionRow& profession_of(std::int64_t character);
    void grant_profession_points(std::int64_t character, std::int64_t levels);
    [[nodiscard]] const engine::Value* profession_entry(std::string_view profession) const;
    Messages update_hotkeys(GameSession& session, const engine::Value& data);
    // A shove of a map object (local_world_game.cpp): judged by the world, refused with its reason.
    Messages move_object(GameSession& session, const engine::Value& data);
    [[nodiscard]] ProgressRow progress_row(std::int64_t id, const WorldSim::PlayerState& state) const;
    // A stored attributes record read within bounds.
    [[nodiscard]] static std::vector<std::pair<std::string, std::int64_t>> stored_attributes(const std::string& json);
    // A new character's progress row: its profession's attributes and the starter skills.
    void store_starting_progress(std::int64_t character_id, const std::string& profession);
    // Job experience for a job's work, with the `exp_reward` that tells the player; the statistics follow with the tick.
    void reward_job_experience(GameSession& session, std::int64_t gained, Messages& messages);
    Saves collect_saves(const std::vector<WorldSim::PlayerChange>& changes);
    // Called without the world's lock: the store has its own.
    void write_saves(const Saves& saves);
    // Companions (local_world_companions.cpp): made and entered at start, played at every tick.
    void add_companions();
    // Companions marked "online": false are stored characters only, never in the world.
    void store_offline_companions();
    void play_companions(std::int64_t now_ms);
    // The crowd of `bots` (local_world_bots.cpp), made and entered after the companions.
    void add_bots();
    // What wanderers said this tick, to the chat once the world's lock is given up.
    void say_companion_lines(std::vector<std::pair<std::int64_t, std::string>> lines);
    // A character leaves the world: its stall ends, and what it had not stored is returned to be written.
    Saves leaving(std::int64_t character_id);
    // Counts `messages` more in the second's window; true past the limit.
    [[nodiscard]] bool over_rate(std::int64_t& window_ms, int& count, std::size_t messages = 1) const;
    [[nodiscard]] static std::int64_t now_ms();
    void tick_loop();

    // Authentication (local_world_auth.cpp).
    class Accounts;  // the accounts and tokens the authentication routes read (local_world_auth.cpp)
    class Lobby;       // the characters and channels the lobby's answers read (local_world_game.cpp)
    class Characters;  // the characters the "/players" routes read and write (local_world_players.cpp)
    void mount_auth();
    // Client updates (local_world_downloads.cpp): manifest, its signature and the archives.
    void mount_downloads();
    // The offered update in the game (local_world_downloads.cpp): announced a while after each
    // spawn; at its end, or when the player asks, the connection closes with the refusal that
    // sends the client to its updater.
    static constexpr std::int64_t UPDATE_OFFER_DELAY_MS = 60'000;
    static constexpr std::int64_t UPDATE_DISCONNECT_S = 120;
    void schedule_update_offer(GameSession& session);
    void play_update_offers();
    void end_for_update(GameSession& session);
    std::string _update_public_key;
    // Sessions (local_world_sessions.cpp): the character leaves the world (its stall and its
    // party end); an account's tickets and sockets end at its logout. The world's lock held
    // for leave_world, not for the others; what leave_world returns is written without it.
    Saves leave_world(GameSession& session);
    void end_account_sessions(std::int64_t account_id);
    // One-time tickets of the chat socket, fetched from the chat server with the access token.
    lwnet::HttpReply chat_ticket_request(const lwnet::HttpExchange& ex);
    // The account of a live chat ticket, which is spent; 0 for none.
    std::int64_t spend_chat_ticket(const std::string& ticket);
    // Characters and tickets (local_world_players.cpp).
    void mount_players();
    lwnet::HttpReply players_request(const lwnet::HttpExchange& ex);
    lwnet::HttpReply ticket_request(const lwnet::HttpExchange& ex);
    engine::Value player_record(const CharacterRow& row);
    void give_starter_items(std::int64_t character_id);
    // Backpacks and gold (local_world_backpack.cpp). A character's backpack is read from the
    // store on first use and kept while the world runs; every change is saved at once.
    Backpack& backpack_of(std::int64_t character_id);
    void save_backpack(std::int64_t character_id);
    [[nodiscard]] std::int64_t new_iid() { return _next_iid++; }
    [[nodiscard]] std::int64_t gold_of(std::int64_t character_id);
    void set_gold(std::int64_t character_id, std::int64_t gold);
    // The `inventory_update` for these backpack slots, with the gold when asked.
    [[nodiscard]] engine::Value inventory_update(std::int64_t character_id, const std::vector<int>& slots,
                                                 bool with_gold = false);
    // Sends it to the character's socket when it is in the world (another player's purchase, say).
    void push_inventory_update(std::int64_t character_id, const std::vector<int>& slots, bool with_gold = false);
    // Combining (local_world_combine.cpp): judged by CombineRules on the character's backpack,
    // answered with the changed slots and the result, or the result's reason alone.
    Messages combine_items(GameSession& session, const engine::Value& data);
    // The `type` of a packaged item definition (data/items/<def>.json), "" when there is none.
    [[nodiscard]] std::string item_type(const std::string& def);
    // Its type, hands, weight and weapon family; an unknown definition has an empty type.
    [[nodiscard]] ItemFacts item_facts(const std::string& def);
    static constexpr std::size_t MAX_FAMILY_BYTES = 64;
    // Tells the world what the character wields, for the look of its swings.
    void sync_weapons(std::int64_t character_id);
    // The doll (local_world_backpack.cpp), read from the store on first use like the backpack.
    EquipmentDoll& doll_of(std::int64_t character_id);
    BackpackItem item_from_row(const ItemRow& row);
    void save_doll(std::int64_t character_id);
    // What the backpack and the doll weigh, in the statistics' whole units.
    [[nodiscard]] std::int64_t carried_weight(std::int64_t character_id);
    // Moves to, from and within the doll, and upgrades set into its items (local_world_items.cpp).
    Messages doll_answer(std::int64_t character_id, const std::string& name, const engine::Value& data);
    // The messages followed by the statistics update, for a change of what the character carries.
    Messages with_weight(std::int64_t character_id, Messages messages);
    // The backpack's own requests (local_world_items.cpp): moves inside the backpack, drops on the
    // world, pickups into the backpack and the inspect of a backpack item. Empty when `name` is none of them.
    std::optional<Messages> item_answer(GameSession& session, const std::string& name, const engine::Value& data);
    // Depots and guild stashes (local_world_depot.cpp): a chest of server/data's "depots" opens the
    // character's and the account's tabs, the guild tab its guild's stash; moves between them and
    // the backpack. Empty when `name` is none of theirs.
    std::optional<Messages> depot_answer(GameSession& session, const std::string& name, const engine::Value& data);
    class DepotDesk;  // what those requests do to the grids, the backpack and the store
    // The character left the world: its depot and stash view end.
    void depot_left(std::int64_t character_id);
    // The character left its guild: its stash view ends, and it is told.
    void stash_view_out(std::int64_t character_id);
    // Every viewer of the guild's stash but `except` gets it again (its rights changed, a member moved an item).
    void push_stash(std::int64_t guild_id, std::int64_t except = 0);
    // Crafting sessions of job skills with recipes (local_world_craft.cpp). Empty when `name` is no craft request.
    std::optional<Messages> craft_answer(GameSession& session, const std::string& name, const engine::Value& data);
    // Stalls (local_world_stalls.cpp): players open, list, unlist and close their own; anyone
    // browses and buys from a player's or a keeper's. Empty when `name` is no stall request.
    std::optional<Messages> stall_answer(GameSession& session, const std::string& name, const engine::Value& data);
    std::optional<Messages> stall_buy(GameSession& session, std::int64_t owner, std::int64_t slot);
    // The own stall as "shop_opened" carries it.
    engine::Value own_stall_record(std::int64_t character_id);
    // The character's stall ends (closing, leaving the world).
    void end_stall(std::int64_t character_id);
    // NPC shops (local_world_npc_shop.cpp): an NPC's goods and buying prices, purchases, sales
    // and selling everything it buys. Empty when `name` is no shop request.
    std::optional<Messages> npc_shop_answer(GameSession& session, const std::string& name, const engine::Value& data);
    // The server/data record of an NPC of the world by its id; null for an unknown one.
    [[nodiscard]] const engine::Value* npc_content(std::int64_t npc_id) const;
    // Trades between players (local_world_trade.cpp). Empty when `name` is no trade request.
    std::optional<Messages> trade_answer(GameSession& session, const std::string& name, const engine::Value& data);
    // Ends the character's trade (a cancel, a logout, walking apart): `trade_closed` to both sides.
    void end_trade(std::int64_t character_id, const std::string& reason);
    // Each tick: trades whose sides walked apart or left end.
    void check_trades();
    [[nodiscard]] engine::Value trade_update_for(std::int64_t character_id);
    void push_trade_updates(std::int64_t character_id);
    // Both confirmed: the items and gold change hands; the refusal's reason when they cannot.
    std::string trade_exchange(std::int64_t a, std::int64_t b);
    // The side's confirmation, and the exchange once both confirmed; the refusal's reason, else empty.
    std::string confirm_trade(std::int64_t character_id);
    // The companions' trading (local_world_companion_trade.cpp), played at every tick: what
    // their scripts decide is done as a player's requests would do it.
    void play_companion_trades(std::int64_t now_ms);
    void open_trade_with(std::int64_t invited, std::int64_t inviter);
    void companion_offers(Companion& companion, std::int64_t partner, bool swap);
    [[nodiscard]] bool is_companion(std::int64_t character_id) const { return _companion_ids.contains(character_id); }
    [[nodiscard]] std::string character_name(std::int64_t character_id);
    // The game socket (local_world_game.cpp).
    void mount_game_socket();
    bool admit_game(const lwnet::HttpExchange& request);
    void game_open(const lwnet::WsSessionPtr& socket, std::int64_t channel_id = 1);
    void game_message(const lwnet::WsSessionPtr& socket, const std::string& data, bool text);
    void game_close(const lwnet::WsSessionPtr& socket);
    Messages game_answer(GameSession& session, const std::string& name, const engine::Value& data);
    Messages spawn(GameSession& session);
    // The skill of the profession slot: the main skill of the profession its outfit shows
    // (server/data's professions), empty for a look of no profession.
    [[nodiscard]] std::string main_skill_of(const CharacterRow& row);
    // {denied}: the catalog's premium outfits whose family the account has not bought (local_world_outfits.cpp).
    [[nodiscard]] engine::Value outfit_access(std::int64_t account_id);
    Messages set_outfit(GameSession& session, const engine::Value& data);
    // A team ping: checked, then sent to the sender and every character near its tile on its floor.
    Messages team_ping(GameSession& session, const engine::Value& data);
    // False when the schema cannot carry the messages (noted, nothing sent).
    bool send_game(GameSession& session, const Messages& messages);
    std::optional<std::string> encode_game(GameSession& session, const Messages& messages);
    // Parties (local_world_party.cpp): create, invite, accept, decline and leave, each
    // answered with the party's snapshot to every member or an error code. Empty when
    // `name` is no party request.
    std::optional<Messages> party_answer(GameSession& session, const std::string& name, const engine::Value& data);
    // The leader's rename and sharing, promote and kick by name.
    std::optional<Messages> party_leader_answer(GameSession& session, const std::string& name, const engine::Value& data);
    engine::Value party_snapshot(std::int64_t party_id);
    void send_party_snapshot(std::int64_t party_id);
    void party_member_gone(std::int64_t character_id);
    GameSession* in_world_session(std::int64_t character_id);
    // in_world_session() of every character in the world at once, for a pass that asks of many.
    std::unordered_map<std::int64_t, GameSession*> in_world_sessions();
    // A companion invited to a party joins it; it follows the party's leader from then on.
    void companion_join_party(std::int64_t companion_id, std::int64_t party_id);
    // The party's companions follow its leader now; a party of companions alone breaks up.
    void companions_follow(std::int64_t party_id);
    // Dungeons (local_world_dungeons.cpp): the keepers' lists, entries and the party's vote, and
    // (local_world_dungeon_runs.cpp) each run in an instance of its map: its progress, its
    // summary with the rewards, a replay and the way back to town. Empty when `name` is none of them.
    std::optional<std::string> load_dungeons();
    std::optional<Messages> dungeon_answer(GameSession& session, const std::string& name, const engine::Value& data);
    // An entry asked for by `self` (alone or leading its party), from the keeper or a notice board.
    Messages dungeon_entry(std::int64_t self, const DungeonDef& def);
    // Notice boards (local_world_notice_board.cpp): a board's action lists its quests and
    // dungeons; a quest taken from it, a dungeon entered from it. Empty when `name` is none of them.
    std::optional<Messages> notice_board_answer(GameSession& session, const std::string& name, const engine::Value& data);
    // The simulation a character is in: its run's instance, else the town's.
    WorldSim& sim_of(std::int64_t character_id);
    [[nodiscard]] const WorldSim& sim_of(std::int64_t character_id) const;
    [[nodiscard]] DungeonRun* run_of(std::int64_t character_id);
    // Each tick: the checks' votes and time-outs, the runs' kills, clears, time limits and returns.
    void play_dungeons(std::int64_t now_ms);
    // A member who left the world leaves its run and ends its party's vote.
    void dungeon_member_gone(std::int64_t character_id);
    struct PendingCheck;
    std::string check_entry(const DungeonDef& def, const std::vector<std::int64_t>& members, std::string& player);
    void start_check(std::int64_t leader, const DungeonDef& def, std::vector<std::int64_t> members, const std::string& kind,
                     std::int64_t from_run);
    void send_check(const PendingCheck& check);
    void end_check(std::int64_t leader, bool ok, const std::string& reason, const std::string& player);
    engine::Value dungeon_look(const CharacterRow& row) const;
    std::string start_run(const DungeonDef& def, const std::vector<std::int64_t>& members, DungeonRun* from);
    // Moves a character between simulations, onto `cell` or the nearest free one beside it.
    void transfer(std::int64_t character_id, WorldSim& from, WorldSim& to, Cell cell);
    void complete_run(DungeonRun& run, std::int64_t now_ms);
    void send_to_run(const DungeonRun& run, const Messages& messages);
    // The member goes back to town (`dungeon_left`); a run left without players ends.
    void leave_run(std::int64_t character_id);
    void end_run(std::int64_t run_id);
    [[nodiscard]] std::vector<std::int64_t> party_or_self(std::int64_t character_id) const;
    [[nodiscard]] bool in_check(std::int64_t character_id) const;
    // Bankers and carriers (local_world_bank.cpp): the vaults, the journeys and the maps hosted
    // beside the town that journeys reach. Empty when `name` is none of their requests.
    std::optional<std::string> load_hosted_maps();
    std::optional<Messages> bank_travel_answer(GameSession& session, const std::string& name, const engine::Value& data);
    // The NPC `npc_id` of the simulation the character is in, from server/data.
    [[nodiscard]] const engine::Value* npc_content_for(std::int64_t character_id, std::int64_t npc_id) const;
    void hosted_gone(std::int64_t character_id);
    void tick_hosted(std::int64_t now_ms, std::vector<WorldSim::PlayerChange>& changes);
    // Friends, ranking and search (local_world_social.cpp). Empty when `name` is none of them.
    std::optional<Messages> social_answer(GameSession& session, const std::string& name, const engine::Value& data);
    engine::Value friend_list(std::int64_t account_id);
    void send_friend_lists(std::int64_t account_id);
    void send_to_account(std::int64_t account_id, const Messages& messages);
    void request_friend(std::int64_t from_account, std::int64_t to_account);
    // The account's character that others see: the one in the world, else its first.
    std::optional<CharacterRow> face_of(std::int64_t account_id);
    bool account_online(std::int64_t account_id);
    std::optional<std::int64_t> companion_account(std::int64_t account_id);
    // A character entered the world (its friends are told; a first entry gets the companions' requests).
    void social_entered(GameSession& session, bool first_entry);
    void social_left(std::int64_t account_id);
    void play_companion_answers(std::int64_t now_ms);
    // Guilds (local_world_guilds.cpp), kept in the store; answered from social_answer.
    std::optional<std::string> load_guilds();
    std::optional<Messages> guild_answer(GameSession& session, const std::string& name, const engine::Value& data);
    [[nodiscard]] const engine::Value& guild_rules() const;
    [[nodiscard]] std::int64_t guild_capacity(int level) const;
    [[nodiscard]] std::int64_t guild_next_experience(int level) const;
    engine::Value guild_update_for(std::int64_t character_id);
    engine::Value guild_invites_for(std::int64_t character_id);
    void send_guild_to(std::int64_t character_id);  // and shows its tag (or none) over it in the world
    [[nodiscard]] std::string guild_tag_of(std::int64_t character_id) const;  // empty: in no guild
    void save_and_send_guild(std::int64_t guild_id);
    // The character leaves the guild (an empty guild is gone); it is told, and so are the others.
    void guild_member_out(std::int64_t guild_id, std::int64_t character_id);
    // Joins as a member; false when the guild is gone or full or the character is in one.
    bool guild_join(std::int64_t guild_id, std::int64_t character_id);
    void guild_entered(GameSession& session);
    void play_companion_guild_joins(std::int64_t now_ms);
    // The staff service (local_world_gm.cpp): every gm_command, its right checked first. Empty
    // when `name` is no staff request.
    std::optional<Messages> staff_answer(GameSession& session, const std::string& name, const engine::Value& data);
    Messages set_player_stats(const engine::Value& data);
    Messages give_item(const engine::Value& data);
    Messages staff_move(GameSession& session, const std::string& command, const engine::Value& data);
    Messages summon_player(GameSession& session, const engine::Value& data);
    Messages moderation_answer(GameSession& session, const std::string& command, const engine::Value& data);
    // Watching another character (local_world_watch.cpp): the lists, the start and stop and
    // the watched hotbar; empty when `command` is none of them. play_watches (every tick) sends
    // each watcher its target's card every second and ends a watch whose target left.
    std::optional<Messages> watch_answer(GameSession& session, const std::string& command, const engine::Value& data);
    [[nodiscard]] static bool is_watch_command(const std::string& command);
    void play_watches(std::int64_t now_ms);
    engine::Value watch_card(const GameSession& watcher);
    engine::Value hotbar_of(std::int64_t character_id);
    Messages player_stats_reply(const CharacterRow& row);
    engine::Value staff_stats(const CharacterRow& row);
    engine::Value staff_item_ids();
    [[nodiscard]] std::vector<const engine::Value*> staff_monster_kinds() const;
    // A mute in force keeps the account's chat lines from anyone.
    bool is_muted(std::int64_t account_id);
    // The refusal a signed-in ban gives ({error, reason, expires_at}), null when there is none.
    engine::Value sign_in_ban(std::int64_t account_id);
    // Accounts whose sessions a ban or kick ends once the staff member's answer went out.
    std::vector<std::int64_t> _staff_ended_accounts;
    // Wave events (local_world_events.cpp): staff's event commands (the right already checked),
    // the running event at every tick, and its end when the one who started it leaves.
    Messages event_answer(GameSession& session, const std::string& command, const engine::Value& data);
    void events_tick(std::int64_t now_ms);
    void events_left(std::int64_t character_id);
    // The world as a running event sees it: its monsters in the simulation, its players the
    // sessions of its channel.
    class EventWorld : public EventRunner::World {
    public:
        explicit EventWorld(LocalWorld& world) : _world(world) {}
        std::optional<std::int64_t> spawn(const std::string& monster_id, Cell at) override;
        [[nodiscard]] Presence presence(std::int64_t monster) const override;
        void remove(std::int64_t monster) override;
        void tell(std::int64_t channel, const std::string& message, const engine::Value& body) override;

    private:
        LocalWorld& _world;
    };
    EventWorld _event_world{*this};
    EventRunner _events{_event_world};
    std::set<std::uint64_t> _event_told;  // sessions of the event's channel that have heard its state
    // The chat socket (local_world_chat.cpp).
    void mount_chat();
    bool admit_chat(const lwnet::HttpExchange& request);
    void chat_open(const lwnet::WsSessionPtr& socket);
    void chat_message(const lwnet::WsSessionPtr& socket, const std::string& data);
    void chat_close(const lwnet::WsSessionPtr& socket);

    Options _options;
    WorldDatabase _db;
    std::unique_ptr<Credentials> _credentials;
    LoginLimiter _login_limiter;
    WorldMap _map;
    std::unique_ptr<WorldSim> _sim;
    std::unique_ptr<QuestBook> _quest_book;      // each character's quests, while the world runs
    std::unique_ptr<BestiaryBook> _bestiary;     // each character's kills by monster kind
    PlayerStalls _player_stalls;
    Trades _trades;
    engine::Value _content = engine::Value::object();  // server/data: world content and catalogs
    CraftingSessions _crafting;
    std::map<std::int64_t, Cell> _depot_chests;  // character -> the chest its open depot was opened at
    std::set<std::int64_t> _stash_viewers;       // characters with their guild's stash open
    std::map<std::pair<Storage, std::int64_t>, DepotStore> _storage;  // (kind, owner) -> grid, read on first use
    std::map<std::string, ItemFacts> _item_types;       // definition -> what the doll and weights need, read on first use
    Cell _spawn;
    WorldClockPlan _clock;
    std::int64_t _clock_sent_ms = 0;  // when the clock was last restated to everyone in the world (world ms)

    mutable std::mutex _mutex;  // the world, the sessions and the tickets
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> _tickets;  // digest -> (account, expires_ms)
    // ticket digest -> (account, expires_ms), between the upgrade and the open
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> _admitted;
    std::map<std::uint64_t, GameSession> _game;
    std::int64_t _minigame_serial = 0;
    // character id -> the stored hotbar (13 texts); kept while the world runs, a new character
    // starts with the bar of server/data's "starter_hotbar"
    std::map<std::int64_t, engine::Value> _hotbars;
    std::set<std::int64_t> _hotbar_dirty;
    std::map<std::int64_t, ProfessionRow> _profession_rows;  // character id -> its stored profession, once read
    std::map<std::int64_t, std::string> _main_skills;  // character id -> main_skill_of, from its entry
    std::vector<std::unique_ptr<Companion>> _companions;
    std::vector<std::pair<std::int64_t, std::string>> _companion_lines;  // (character, line) said this tick
    std::int64_t _companion_line_id = 0;
    std::set<std::int64_t> _companion_ids;  // the companions' characters
    std::atomic<std::uint64_t> _store_writes{0};
    std::int64_t _next_ping_id = 0;
    std::map<std::int64_t, Backpack> _backpacks;  // character id -> backpack, as read from the store
    std::map<std::int64_t, EquipmentDoll> _dolls;  // character id -> doll, likewise
    std::int64_t _next_iid = 1;
    struct Party {
        std::string name;
        std::int64_t leader = 0;
        std::vector<std::int64_t> members;  // character ids, in joining order
        std::string xp_share = "shared";
        std::string loot_share = "round_robin";
    };
    std::map<std::int64_t, Party> _parties;
    // Dungeon runs: the catalog, the maps their instances stand on (with the id updates name),
    // the runs by id, each character's run, and the votes under way by the one who asked.
    std::unique_ptr<DungeonCatalog> _dungeons;
    std::map<std::string, std::pair<std::unique_ptr<WorldMap>, std::int64_t>> _instance_maps;
    std::map<std::int64_t, std::unique_ptr<DungeonRun>> _runs;
    std::map<std::int64_t, std::int64_t> _run_of;
    // Maps hosted beside the town for good (a carrier's far destinations), by name, and the
    // characters on them; the journeys' places as server/data lists them.
    struct HostedMap {
        std::unique_ptr<WorldMap> map;
        std::unique_ptr<WorldSim> sim;
    };
    std::map<std::string, HostedMap> _hosted;
    std::map<std::int64_t, std::string> _hosted_of;
    struct TravelPlace {
        std::string id, label_key, map;
        std::int64_t price = 0, map_id = 0;
        Cell cell;
    };
    std::vector<TravelPlace> _travel_places;
    struct PendingCheck {
        DungeonReadyCheck check;
        std::int64_t leader = 0;
        std::int64_t from_run = 0;  // a replay's run
        std::string name_key;
        std::vector<std::pair<std::int64_t, std::int64_t>> companion_votes;  // (companion, due ms)
    };
    std::map<std::int64_t, PendingCheck> _ready_checks;
    std::int64_t _next_run_id = 1;
    std::mt19937_64 _dungeon_random;
    static constexpr std::size_t MAX_RUNS = 64;
    std::map<std::int64_t, std::int64_t> _party_of;      // character id -> party id
    std::map<std::int64_t, std::int64_t> _party_invite;  // character id -> the party that invited it
    std::int64_t _next_party_id = 1;
    // What a companion answers after COMPANION_ANSWER_MS: a friend request (party 0) or a party invitation.
    static constexpr std::int64_t COMPANION_ANSWER_MS = 1000;
    struct CompanionAnswer {
        std::int64_t due_ms = 0;
        std::int64_t companion_account = 0;
        std::int64_t other_account = 0;
        std::int64_t party_id = 0;
        std::int64_t companion_character = 0;
    };
    std::vector<CompanionAnswer> _companion_answers;
    std::map<std::int64_t, GuildRow> _guilds;                 // guild id -> the guild, as stored
    std::map<std::int64_t, std::int64_t> _guild_of;           // character id -> guild id
    // character id -> (guild id, invited by), oldest first
    std::map<std::int64_t, std::vector<std::pair<std::int64_t, std::string>>> _guild_invites;
    std::set<std::int64_t> _companion_guild_asked;  // characters a companion has asked into its guild
    struct CompanionGuildJoin {
        std::int64_t due_ms = 0;
        std::int64_t companion = 0;
        std::int64_t guild_id = 0;
    };
    std::vector<CompanionGuildJoin> _companion_guild_joins;
    std::map<std::int64_t, std::int64_t> _last_seen;  // account -> when it last left the world, Unix seconds
    ChatRooms _rooms;
    std::map<std::uint64_t, ChatLink> _chat;
    std::map<std::string, Ticket> _chat_tickets;  // digest -> ticket
    RegistrationLimiter _registrations;
    std::unique_ptr<lwnet::WorkQueue> _hash_workers;  // the login and registration hashes
    std::unique_ptr<lwnet::WorkQueue> _view_workers;  // the tick's world updates, beside the tick's thread
    std::unique_ptr<lwnet::WorkQueue> _store_writer;  // the tick's store write, while its updates are built
    // Every player's world update of this tick, encoded, in the players' order.
    // `news`: the tick's own changes per session, sent in the frame of its update (or alone).
    std::vector<lwnet::WsFrame> build_view_frames(
        std::map<GameSession*, Messages>& news);

    std::atomic<bool> _running{false};
    // Ticks begun (under the world's lock) and done (their frames handed out), and the first tick
    // to begin after the last request was handled.
    std::uint64_t _ticks_begun = 0;
    std::atomic<std::uint64_t> _ticks_done{0}, _request_tick{0};
    std::mutex _tick_mutex;
    std::condition_variable _tick_wake;
    std::thread _tick_thread;
    std::unique_ptr<Accounts> _accounts;
    std::unique_ptr<AuthApi> _auth_api;
    // Last: their threads stop before the state above goes.
    std::unique_ptr<lwnet::LoopbackServer> _auth_server;
    std::unique_ptr<lwnet::LoopbackServer> _game_server;
    std::unique_ptr<lwnet::LoopbackServer> _chat_server;
};

}  // namespace lw
