#include "server/local_world.h"
#include "server/local_world_entry_bytes.h"

#include <ctime>
#include <chrono>
#include <climits>
#include <latch>
#include <fstream>
#include <system_error>

#include "server/local_world_accounts.h"
#include "server/net/work_queue.h"
#include "server/wire/server_wire.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

Value read_json(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Value();
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return val::parse(text);
}

}  // namespace

LocalWorld::LocalWorld(Options options)
    : _options(std::move(options)), _login_limiter(_options.login_rules), _registrations(_options.registration_rules) {}

LocalWorld::~LocalWorld() { stop(); }

void LocalWorld::note(const std::string& line) const {
    if (_options.log) _options.log(line);
}

std::int64_t LocalWorld::now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool LocalWorld::over_rate(std::int64_t& window_ms, int& count, std::size_t messages) const {
    const std::int64_t now = now_ms();
    if (now - window_ms >= 1000) {
        window_ms = now;
        count = 0;
    }
    count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(count) + messages, INT_MAX));
    return count > _options.max_messages_per_s;
}

std::optional<std::string> LocalWorld::start() {
    if (_running) return std::nullopt;
    if (auto problem = _db.open(_options.database)) return problem;
    if (!_db.ensure_progress_tables()) return "cannot add the progress tables to " + _options.database.string();
    if (!_db.ensure_friend_table()) return "cannot add the friends table to " + _options.database.string();
    if (!_db.ensure_premium_table()) return "cannot add the premium table to " + _options.database.string();
    if (!_db.ensure_journal_table()) return "cannot add the journal table to " + _options.database.string();
    if (!_db.ensure_profession_table()) return "cannot add the profession table to " + _options.database.string();
    if (!_db.ensure_map_pile_table()) return "cannot add the map pile table to " + _options.database.string();
    if (!_db.ensure_depot_tables()) return "cannot add the depot tables to " + _options.database.string();
    if (!_db.ensure_staff_tables()) return "cannot add the staff tables to " + _options.database.string();
    _credentials = std::make_unique<Credentials>(_db, _options.hash_cost);
    const std::filesystem::path root = _options.data_root;
    if (auto problem = _map.load(root / "data" / "maps", _options.map, root / "data" / "sprite_objects"))
        return problem;
    for (const char* file : {"world_content.json", "catalogs.json"}) {
        const Value part = read_json(root / "server" / "data" / file);
        if (!part.is_object()) return "cannot read server/data/" + std::string(file);
        _content.update(part);
    }
    _clock = WorldClockPlan(val::get_object(_content, "world_clock"), _options.sky,
                            static_cast<std::int64_t>(std::time(nullptr)));
    _clock_sent_ms = sim_now();
    // The spawn: the option, else the map's entry in the world's data, else the middle of floor 0.
    Cell wanted = _map.centre(0);
    const Value& listed = val::get_array(val::get_object(_content, "spawns"), _options.map);
    if (listed.size() == 3 && listed[0].is_number_integer() && listed[1].is_number_integer() && listed[2].is_number_integer())
        wanted = {listed[0].get<int>(), listed[1].get<int>(), listed[2].get<int>()};
    if (_options.spawn) wanted = *_options.spawn;
    const std::optional<Cell> spawn = _map.nearest_walkable(wanted, 128);
    if (!spawn) return "no free cell near the spawn point of \"" + _options.map + "\"";
    _spawn = *spawn;
    Value rules = read_json(root / "server" / "data" / "game_rules.json");
    if (!rules.is_object()) return "cannot read server/data/game_rules.json";
    if (auto kinds = rules.find("monster_kinds"); _options.sure_conditions && kinds != rules.end() && kinds->is_array())
        for (Value& kind : *kinds)
            if (auto conditions = kind.find("conditions"); kind.is_object() && conditions != kind.end() && conditions->is_array())
                for (Value& condition : *conditions)
                    if (condition.is_object()) condition["chance"] = 1.0;
    _sim = std::make_unique<WorldSim>(_map, _options.seed, GameRules::from(rules));
    // Objects shoved before a restart stand where they were left.
    for (const PileRow& pile : _db.map_piles(_options.map, MapObjects::MAX_CHANGED_CELLS))
        if (!_sim->restore_pile({pile.x, pile.y, pile.z}, pile.objects))
            note("map_pile_skipped " + std::to_string(pile.x) + "," + std::to_string(pile.y) + "," + std::to_string(pile.z));
    _quest_book = std::make_unique<QuestBook>(val::get_array(_content, "quests"));
    _bestiary = std::make_unique<BestiaryBook>(val::get_array(_content, "monsters"), val::get_array(rules, "monster_kinds"));
    if (_options.populate) {
        _sim->populate(_content, _spawn);
        add_companions();
        add_bots();
        store_offline_companions();
    }
    if (_options.before_listening) _options.before_listening(*this);
    if (auto problem = load_guilds()) return problem;
    if (auto problem = load_dungeons()) return problem;
    if (auto problem = load_hosted_maps()) return problem;
    if (!_db.ensure_vault_table()) return "cannot add the vault table to " + _options.database.string();
    for (const std::string& name : _options.game_masters)
        if (!_db.set_gm(name, true)) note("gm_grant_unknown_account name=" + name);

    auto server = [&](std::uint16_t usual, int offset) {
        lwnet::LoopbackServer::Options o;
        o.port = _options.port_base < 0 ? usual
                                        : (_options.port_base == 0 ? 0 : static_cast<std::uint16_t>(_options.port_base + offset));
        o.max_connections = _options.max_connections;
        o.max_connections_per_source = _options.max_connections_per_source;
        o.head_timeout_ms = _options.head_timeout_ms;
        o.body_timeout_ms = _options.body_timeout_ms;
        o.max_body_bytes = AuthApi::MAX_BODY_BYTES;  // every route takes small JSON bodies
        o.max_logged_requests = 0;                   // login bodies hold passwords
        o.log = [this](const std::string& line) { note(line); };
        if (offset == 1) o.io_threads = _options.game_socket_threads;
        return std::make_unique<lwnet::LoopbackServer>(o);
    };
    try {
        _auth_server = server(AUTH_PORT, 0);
        _game_server = server(GAME_PORT, 1);
        _chat_server = server(CHAT_PORT, 2);
    } catch (const std::exception& e) {  // the socket library's own error type is not std::system_error
        _auth_server.reset();
        _game_server.reset();
        _chat_server.reset();
        return std::string("cannot listen on the local ports (another local world running?): ") + e.what();
    }
    // Two hashes at a time beside the servers' threads; a longer wait is answered "busy".
    _hash_workers = std::make_unique<lwnet::WorkQueue>(2, 32);
    if (_options.view_threads > 1) _view_workers = std::make_unique<lwnet::WorkQueue>(_options.view_threads - 1, _options.view_threads);
    _store_writer = std::make_unique<lwnet::WorkQueue>(1, 1);
    mount_auth();
    mount_downloads();
    mount_players();
    mount_game_socket();
    mount_chat();
    _running = true;
    if (_options.tick_hz > 0) _tick_thread = std::thread([this] { tick_loop(); });
    note("local_world_started auth=" + auth_url() + " game=" + game_ws() + " chat=" + chat_ws() + " map=" +
         _options.map + " spawn=" + std::to_string(_spawn.x) + "," + std::to_string(_spawn.y) + "," +
         std::to_string(_spawn.z));
    return std::nullopt;
}

void LocalWorld::stop() {
    const bool was_running = _running.exchange(false);
    {
        std::lock_guard lock(_tick_mutex);
        _tick_wake.notify_all();
    }
    if (_tick_thread.joinable()) _tick_thread.join();
    // The servers go first: no handler runs on the state below once they are stopped.
    if (_auth_server) _auth_server->stop();
    if (_game_server) _game_server->stop();
    if (_chat_server) _chat_server->stop();
    // What changed since the last tick is stored too: a step taken just before the stop is kept.
    Saves saves;
    {
        std::lock_guard lock(_mutex);
        if (was_running && _sim) {
            std::vector<WorldSim::PlayerChange> changes = _sim->take_changes();
            for (auto& [id, run] : _runs)
                for (const WorldSim::PlayerChange& c : run->sim().take_changes()) changes.push_back(c);
            for (auto& [map_name, hosted] : _hosted)
                for (const WorldSim::PlayerChange& c : hosted.sim->take_changes()) changes.push_back(c);
            saves = collect_saves(changes);
        }
    }
    write_saves(saves);
    if (_hash_workers) _hash_workers->stop();
    if (_view_workers) _view_workers->stop();
    if (_store_writer) _store_writer->stop();
    if (was_running) note("local_world_stopped");
}

std::string LocalWorld::auth_url() const { return _auth_server ? _auth_server->http_url("/auth/") : ""; }
std::string LocalWorld::game_ws() const { return _game_server ? _game_server->ws_url("") : ""; }
std::string LocalWorld::game_http() const { return _game_server ? _game_server->http_url("") : ""; }
std::string LocalWorld::chat_ws() const { return _chat_server ? _chat_server->ws_url("") : ""; }

std::size_t LocalWorld::players_in_world() const {
    std::lock_guard lock(_mutex);
    if (!_sim) return 0;
    std::size_t players = _sim->player_count();
    for (const auto& [id, run] : _runs) players += run->sim().player_count();
    for (const auto& [map_name, hosted] : _hosted) players += hosted.sim->player_count();
    return players - _companions.size();
}

void LocalWorld::tick_loop() {
    const auto period = std::chrono::microseconds(1'000'000 / _options.tick_hz);
    auto next = std::chrono::steady_clock::now() + period;
    while (_running) {
        {
            std::unique_lock lock(_tick_mutex);
            _tick_wake.wait_until(lock, next, [this] { return !_running; });
        }
        if (!_running) return;
        tick_now();
        next += period;
        const auto now = std::chrono::steady_clock::now();
        if (next < now) next = now + period;  // a stall is not caught up in a burst
    }
}

std::vector<WorldSim::MonsterInfo> LocalWorld::monsters() const {
    std::lock_guard lock(_mutex);
    return _sim ? _sim->monsters() : std::vector<WorldSim::MonsterInfo>{};
}

std::size_t LocalWorld::tick_now() {
    Saves saves;
    std::size_t sent = 0;
    std::unique_lock lock(_mutex);
    if (!_sim) return 0;
    ++_ticks_begun;
    play_companions(sim_now());
    play_companion_trades(sim_now());
    play_companion_answers(sim_now());
    play_companion_guild_joins(sim_now());
    std::vector<std::pair<std::int64_t, std::string>> lines = std::move(_companion_lines);
    _companion_lines.clear();
    _sim->tick(sim_now());
    play_watches(sim_now());
    check_trades();
    play_update_offers();
    count_kills(_sim->take_kills());
    events_tick(sim_now());
    std::vector<WorldSim::PlayerChange> changes = _sim->take_changes();
    tick_hosted(sim_now(), changes);
    // Each run's instance goes on beside the town; its kills move the run on.
    for (auto& [run_id, run] : _runs) {
        run->sim().tick(sim_now());
        const std::vector<WorldSim::Kill> kills = run->sim().take_kills();
        count_kills(kills);
        if (run->absorb_tick(kills)) {
            if (!run->completed() && run->goal_reached()) complete_run(*run, sim_now());
            else send_to_run(*run, {{"dungeon_state", run->state(sim_now())}});
        }
        for (const WorldSim::PlayerChange& c : run->sim().take_changes()) {
            if (c.gold > 0 && !run->completed()) run->add_gold(c.gold);
            changes.push_back(c);
        }
    }
    play_dungeons(sim_now());
    saves = collect_saves(changes);
    // What the tick changed for a character rides in the same frame as its world update, just
    // before it: the client reads the poison's icon and the blow that brought it together.
    std::map<GameSession*, Messages> news;
    // Most ticks change nobody's purse or figures: the sessions are looked up only for a change.
    const std::unordered_map<std::int64_t, GameSession*> in_world =
        changes.empty() ? std::unordered_map<std::int64_t, GameSession*>{} : in_world_sessions();
    for (const WorldSim::PlayerChange& c : changes) {
        const auto found = in_world.find(c.id);
        if (found == in_world.end()) continue;
        GameSession* session = found->second;
        Messages& messages = news[session];
        if (c.gold > 0) {
            set_gold(c.id, gold_of(c.id) + c.gold);
            messages.emplace_back("inventory_update", inventory_update(c.id, {}, true));
        }
        if (c.experience > 0) messages.emplace_back("exp_reward", Value{{"base_exp", c.experience}, {"job_exp", 0}});
        if (c.stats || c.gold > 0) messages.emplace_back("player_stats_update", own_stats(c.id, c.gold > 0));
    }
    if (sim_now() - _clock_sent_ms >= CLOCK_RESTATE_S * 1000) {
        _clock_sent_ms = sim_now();
        const Value update = _clock.update(static_cast<std::int64_t>(std::time(nullptr)));
        for (auto& [id, session] : _game)
            if (session.in_world) send_game(session, {{"world_clock_update", update}});
    }
    // A timing round nobody struck in time is a miss; the card hears it as any other.
    for (auto& [id, session] : _game)
        if (session.minigame.running()) sent += send_game(session, session.minigame.expire(sim_now())) ? 1 : 0;
    // The tick's changes go to the store in one transaction on the writer while the updates
    // are built (the store has its own lock; what was read from it above came first, as
    // before). They are stored before the updates go out: a step a client sees confirmed is on disk.
    std::latch stored(1);
    // However the tick leaves, the writer is done with `saves` first.
    struct Joined {
        std::latch& stored;
        ~Joined() { stored.wait(); }
    } joined{stored};
    const bool writing = !saves.progress.empty() || !saves.positions.empty() || !saves.piles.empty();
    if (!writing) stored.count_down();
    else if (!_store_writer->post([this, &saves, &stored] { write_saves(saves); stored.count_down(); })) {
        write_saves(saves);  // the writer is busy or stopped: this thread writes
        stored.count_down();
    }
    std::vector<lwnet::WsFrame> frames = build_view_frames(news);
    lock.unlock();
    stored.wait();
    const std::size_t framed = frames.size();
    if (_game_server) _game_server->send_frames(std::move(frames));  // none when the ports could not be had
    ++_ticks_done;
    if (!lines.empty()) say_companion_lines(std::move(lines));
    return sent + framed;
}

std::vector<lwnet::WsFrame> LocalWorld::build_view_frames(std::map<GameSession*, Messages>& news) {
    struct View {
        GameSession* session = nullptr;
        Messages news;               // the tick's own changes, before the update
        std::optional<Value> stall;  // the own stall's record, when its snapshot is due
        std::optional<std::string> frame;
        std::string error;  // why the update could not be encoded
    };
    std::vector<View> views;
    for (auto& [id, session] : _game) {
        if (!session.in_world || !session.socket || !session.wire) continue;
        // A reader this far behind gets no update this tick: the next one, made when the backlog
        // has gone, carries the changes too, so what it holds stays bounded. The last frame still
        // on its way does not count: a skipped update would lose the tick's events.
        constexpr std::size_t SLOW_READER_BYTES = 64 * 1024;
        if (session.socket->queued_bytes() > SLOW_READER_BYTES) continue;
        View view;
        view.session = &session;
        if (const auto it = news.find(&session); it != news.end()) {
            view.news = std::move(it->second);
            news.erase(it);
        }
        if (session.stall_snapshot_due) view.stall = own_stall_record(session.selected);
        views.push_back(std::move(view));
    }
    // The deltas and events every viewer shares are encoded once for the binary wire's viewers.
    static const lwwire::ServerWire encoder(lwwire::game_schema(), true);
    static const char* const ENTRY_RECORDS[] = {"PlayerDelta", "MonsterSnapshot", "NpcSnapshot", "GroundItemSnapshot", "GameEvent"};
    static_assert(std::size(ENTRY_RECORDS) == WorldSim::EVENT_LIST + 1);
    bool any_binary = false, any_values = false;
    for (const View& v : views) (v.session->wire->binary() ? any_binary : any_values) = true;
    const WorldSim::EntryEncoder entry_encoder = any_binary ? WorldSim::EntryEncoder([](int list, const Value& entry) -> std::string {
        try {
            return encoder.record_bytes(ENTRY_RECORDS[list], entry);
        } catch (const std::exception&) {
            return {};  // left as a value: its viewers' frames report what cannot be carried
        }
    }) : WorldSim::EntryEncoder();
    // The entries go to bytes from their fields; values are made only for a reader of the JSON wire.
    static const WorldSim::FieldsEncoder fields_encoder = entry_bytes_encoder();
    const WorldSim::FieldsEncoder& fields = any_binary ? fields_encoder : WorldSim::FieldsEncoder();
    _sim->prepare_views(entry_encoder, fields, any_values);
    for (auto& [run_id, run] : _runs) run->sim().prepare_views(entry_encoder, fields, any_values);
    for (auto& [map_name, hosted] : _hosted) hosted.sim->prepare_views(entry_encoder, fields, any_values);
    // Each update reads the world and writes only its viewer's record, so shares of the
    // viewers are built and encoded on the view workers at once while this thread waits.
    auto build = [this, &views](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            View& view = views[i];
            std::optional<Value> update = sim_of(view.session->selected).view_update(view.session->selected, view.session->wire->binary());
            Messages messages = std::move(view.news);
            if (update) {
                messages.emplace_back("aoi_update", std::move(*update));  // moved: an update is never copied
                if (view.stall) messages.emplace_back("shop_opened", std::move(*view.stall));
                view.session->stall_snapshot_due = false;
            }
            if (messages.empty()) continue;
            try {
                view.frame = view.session->wire->frame(messages);
            } catch (const std::exception& e) {
                view.error = e.what();
            }
        }
    };
    const std::size_t shares = _view_workers ? std::min(_options.view_threads, views.size() / std::max<std::size_t>(1, _options.min_views_per_thread)) : 0;
    if (shares < 2) {
        build(0, views.size());
    } else {
        std::latch done(static_cast<std::ptrdiff_t>(shares - 1));
        const std::size_t per = (views.size() + shares - 1) / shares;
        for (std::size_t s = 1; s < shares; ++s) {
            const std::size_t from = std::min(views.size(), s * per), to = std::min(views.size(), from + per);
            if (!_view_workers->post([&build, &done, from, to] { build(from, to); done.count_down(); })) {
                build(from, to);  // no room on the workers: this thread builds that share too
                done.count_down();
            }
        }
        build(0, std::min(views.size(), per));
        done.wait();
    }
    std::vector<lwnet::WsFrame> frames;
    frames.reserve(news.size() + views.size());
    // A reader skipped this tick still hears of its own changes, alone.
    for (auto& [session, messages] : news)
        if (std::optional<std::string> frame = encode_game(*session, messages))
            frames.push_back({session->socket, std::move(*frame), !session->wire->binary()});
    for (View& view : views) {
        // A reply the schema cannot carry is a fault of this server's data: reported, not sent.
        if (!view.error.empty()) note("game_frame_unencodable aoi_update: " + view.error);
        if (view.frame) frames.push_back({view.session->socket, std::move(*view.frame), !view.session->wire->binary()});
    }
    return frames;
}

std::optional<std::pair<std::int64_t, std::int64_t>> LocalWorld::companion(const std::string& name) const {
    std::lock_guard lock(_mutex);
    for (const std::unique_ptr<Companion>& c : _companions)
        if (c->profile().name == name) return std::pair{c->id(), c->leader()};
    return std::nullopt;
}

std::optional<WorldSim::PlayerState> LocalWorld::player_state(std::int64_t character_id) const {
    std::lock_guard lock(_mutex);
    return _sim ? sim_of(character_id).player_state(character_id) : std::nullopt;
}

std::size_t LocalWorld::send_to_world(const std::string& name, const Value& body) {
    std::lock_guard lock(_mutex);
    std::size_t sent = 0;
    const Messages messages{{name, body}};
    for (auto& [id, session] : _game) {
        if (!session.in_world) continue;
        sent += send_game(session, messages) ? 1 : 0;
    }
    return sent;
}

std::optional<std::string> LocalWorld::encode_game(GameSession& session, const Messages& messages) {
    if (!session.socket || !session.wire || messages.empty()) return std::nullopt;
    try {
        return session.wire->frame(messages);
    } catch (const std::exception& e) {
        // A reply the schema cannot carry is a fault of this server's data: reported, not sent.
        note(std::string("game_frame_unencodable ") + messages.front().first + ": " + e.what());
        return std::nullopt;
    }
}

bool LocalWorld::send_game(GameSession& session, const Messages& messages) {
    const std::optional<std::string> frame = encode_game(session, messages);
    if (!frame) return false;
    if (session.wire->binary()) session.socket->send_binary(*frame);
    else session.socket->send_text(*frame);
    return true;
}

bool LocalWorld::ensure_account(const std::string& username, const std::string& password, const std::string& character) {
    if (!_credentials || _db.account_by_name(username)) return false;
    const std::string hash = _credentials->hash_password(password);
    const std::optional<std::int64_t> id = _db.add_account(username, username + "@localhost", hash);
    if (!id) return false;
    CharacterRow row;
    row.account_id = *id;
    row.name = character;
    row.outfit_json = Value({{"outfit_id", "Knight_Male"}, {"body", "#3366cc"}}).dump();
    const std::optional<std::int64_t> character_id = _db.add_character(row);
    if (!character_id) return false;
    give_starter_items(*character_id);
    std::lock_guard lock(_mutex);
    store_starting_progress(*character_id, "novice");
    return true;
}

void LocalWorld::give_starter_items(std::int64_t character_id) {
    std::vector<ItemRow> items;
    for (const Value& item : val::get_array(_content, "starter_items")) {
        if (items.size() >= static_cast<std::size_t>(Backpack::SLOTS)) break;
        items.push_back({static_cast<std::int64_t>(items.size()), val::get_string(item, "def"),
                         std::clamp<std::int64_t>(val::get_int(item, "count", 1), 1, Backpack::MAX_STACK),
                         val::get_string(item, "quality", "common"), std::clamp<std::int64_t>(val::get_int(item, "sockets"), 0, 6)});
    }
    _db.set_inventory(character_id, items);
    _db.set_equipment(character_id, {});
    _db.set_gold(character_id, std::max<std::int64_t>(0, val::get_int(_content, "starter_gold")));
    // A new character can take the id of one deleted before: it never inherits that backpack.
    std::lock_guard lock(_mutex);
    _backpacks.erase(character_id);
    _dolls.erase(character_id);
}

}  // namespace lw
