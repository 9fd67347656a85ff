// Friends, the ranking and the player search of the local world. Friendships join
// accounts and are kept in the store; a friend's name and level are those of the
// account's character in the world, else its first one. Every change sends the new
// lists to both sides that are in the world, and a friend entering or leaving is told
// to the friends in the world; guild requests go on to local_world_guilds.cpp. The companions answer requests as a player would, a
// moment later: they accept friend requests and party invitations, and each one asks a
// player to be friends on the player's first entry.

#include <algorithm>
#include <chrono>

#include "server/local_world.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

// Passed as the limit to the link queries below, and compared with the result's size before a new
// request is made.
constexpr std::size_t MAX_FRIEND_LINKS = 200;
constexpr std::size_t RANKING_SIZE = 50;
constexpr std::size_t SEARCH_HITS = 20;
// Both bounds are inclusive and count bytes, not letters: "a" is too short, while a single letter
// that takes two bytes in UTF-8 passes.
constexpr std::size_t MIN_QUERY = 2, MAX_QUERY = 24;
// Caps the queue of answers that companions still owe; request_friend queues nothing more once it
// is full.
constexpr std::size_t MAX_PENDING_ANSWERS = 256;

// Strips blanks, tabs and line ends from both ends; text made only of them gives "". That case
// must return early, because substr throws when its start is npos. For "  Ann \n" the first kept
// index is 2 and the last is 4, so 4 - 2 + 1 = 3 characters are copied.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Wall-clock seconds, for the last_seen that clients are shown. The companions' delays run on
// sim_now() instead, so the two must not be mixed.
std::int64_t unix_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Value friend_error(const std::string& code) { return {{"code", code}}; }

}  // namespace

// Picks the character that stands for an account: the first row found in the world (a companion
// counts as there), else the first row of the account. It is empty for an account without
// characters, so callers fall back to an empty name.
std::optional<CharacterRow> LocalWorld::face_of(std::int64_t account_id) {
    std::optional<CharacterRow> first;
    for (const CharacterRow& row : _db.characters_of(account_id)) {
        if (in_world_session(row.id) || _companion_ids.contains(row.id)) return row;
        if (!first) first = row;
    }
    return first;
}

// An account is online while at least one of its sessions is in the world. A companion has no
// session to look for, so its account counts as online for as long as its id is in _companion_ids.
bool LocalWorld::account_online(std::int64_t account_id) {
    for (auto& [id, session] : _game)
        if (session.in_world && session.account_id == account_id) return true;
    for (std::int64_t id : _companion_ids)
        if (const auto row = _db.character(id); row && row->account_id == account_id) return true;
    return false;
}

// Builds the whole list afresh from the store. Pending requests are rows of it too, told apart by
// status, which is why "requests" goes out empty.
Value LocalWorld::friend_list(std::int64_t account_id) {
    Value rows = Value::array();
    for (const FriendLink& link : _db.friend_links(account_id, MAX_FRIEND_LINKS)) {
        const std::optional<CharacterRow> face = face_of(link.other_account);
        const bool online = account_online(link.other_account);
        const auto seen = _last_seen.find(link.other_account);
        rows.push_back({{"account_id", link.other_account},
                        {"name", face ? face->name : ""},
                        {"level", face ? face->level : 1},
                        {"status", link.accepted ? "accepted" : link.asked_by_me ? "pending_sent" : "pending_received"},
                        {"is_online", link.accepted && online},
                        {"channel_id", link.accepted && online ? 1 : 0},
                        {"last_seen", link.accepted && !online && seen != _last_seen.end() ? seen->second : 0}});
    }
    return {{"friends", rows}, {"requests", Value::array()}};
}

// Reaches each session of the account that is in the world, and does nothing when there is none.
// end_account_sessions gets here through leave_world while it is itself walking _game, so sending
// must not erase sessions from that map.
void LocalWorld::send_to_account(std::int64_t account_id, const Messages& messages) {
    for (auto& [id, session] : _game)
        if (session.in_world && session.account_id == account_id) send_game(session, messages);
}

void LocalWorld::send_friend_lists(std::int64_t account_id) {
    send_to_account(account_id, {{"friend_list_response", friend_list(account_id)}});
}

// Takes an account id but returns the companion's character id; nullopt means that the account
// belongs to no companion.
std::optional<std::int64_t> LocalWorld::companion_account(std::int64_t account_id) {
    for (std::int64_t id : _companion_ids)
        if (const auto row = _db.character(id); row && row->account_id == account_id) return id;
    return std::nullopt;
}

// Shared by players and companions. When the store turns the request down, nobody is told
// anything. Otherwise the receiver gets the event first and then both sides get their new lists.
void LocalWorld::request_friend(std::int64_t from_account, std::int64_t to_account) {
    if (!_db.add_friend_request(from_account, to_account)) return;
    const std::optional<CharacterRow> from = face_of(from_account);
    send_to_account(to_account, {{"friend_request_event", {{"from_account_id", from_account},
                                                           {"from_name", from ? from->name : ""}}}});
    send_friend_lists(from_account);
    send_friend_lists(to_account);
    // A companion accepts later, in play_companion_answers. The last two fields stay 0, and a
    // party id of 0 is what marks the entry as a friend request. With the queue full the request
    // stays stored, but this companion does not answer it.
    if (companion_account(to_account) && _companion_answers.size() < MAX_PENDING_ANSWERS)
        _companion_answers.push_back({sim_now() + COMPANION_ANSWER_MS, to_account, from_account, 0, 0});
}

// Returns nullopt for a name that belongs neither here nor to the guilds, so the caller can tell
// "not mine" from an answer. The messages returned are for the asking session; other players are
// reached through send_to_account.
std::optional<LocalWorld::Messages> LocalWorld::social_answer(GameSession& session, const std::string& name,
                                                             const Value& data) {
    if (std::optional<Messages> guild = guild_answer(session, name, data)) return guild;
    static constexpr const char* REQUESTS[] = {"friend_list_request", "friend_request", "friend_accept", "friend_remove",
                                               "ranking_request", "player_search"};
    if (std::find(std::begin(REQUESTS), std::end(REQUESTS), name) == std::end(REQUESTS)) return std::nullopt;
    if (!session.in_world) return Messages{{"error", LobbyRules::error("NOT_IN_WORLD", "enter the world first")}};
    const std::int64_t me = session.account_id;
    if (name == "friend_list_request") return Messages{{"friend_list_response", friend_list(me)}};
    if (name == "friend_request") {
        const std::string target = trimmed(val::get_string(data, "target_name"));
        std::optional<CharacterRow> found;
        // The query may bring back names that merely resemble the target, so only a row whose name
        // equals the trimmed text exactly is taken.
        for (const CharacterRow& row : _db.characters_named(target, SEARCH_HITS))
            if (row.name == target) found = row;
        if (target.empty() || !found) return Messages{{"friend_error", friend_error("NOT_FOUND")}};
        if (found->account_id == me) return Messages{{"friend_error", friend_error("SELF")}};
        // Pending links count as well, in either direction: a player who has been asked and asks
        // back gets ALREADY_FRIENDS and has to accept the waiting request instead.
        for (const FriendLink& link : _db.friend_links(me, MAX_FRIEND_LINKS))
            if (link.other_account == found->account_id) return Messages{{"friend_error", friend_error("ALREADY_FRIENDS")}};
        if (_db.friend_links(me, MAX_FRIEND_LINKS).size() >= MAX_FRIEND_LINKS)
            return Messages{{"friend_error", friend_error("LIMIT")}};
        request_friend(me, found->account_id);
        return Messages{{"friend_request_sent", {{"target_name", found->name}}}};
    }
    if (name == "friend_accept" || name == "friend_remove") {
        const std::int64_t other = val::get_int(data, "account_id");
        // The store decides whether there is a link to accept or remove; a false result changes
        // nothing and becomes NOT_FOUND. On success the other side is sent its list here, while
        // this session gets its own as the answer.
        const bool done = name == "friend_accept" ? _db.accept_friend(me, other) : _db.remove_friend(me, other);
        if (!done) return Messages{{"friend_error", friend_error("NOT_FOUND")}};
        send_friend_lists(other);
        return Messages{{"friend_list_response", friend_list(me)}};
    }
    if (name == "ranking_request") {
        const std::string mode = val::get_string(data, "mode");
        if (mode != "level" && mode != "job_level")
            return Messages{{"error", LobbyRules::error("INVALID_REQUEST", "the mode is level or job_level")}};
        // No character has a job level yet: both modes order by level.
        Value players = Value::array();
        // The size check inside the loop holds the answer to RANKING_SIZE rows, however many the
        // query returns.
        for (const CharacterRow& row : _db.characters_by_level(RANKING_SIZE)) {
            if (players.size() >= RANKING_SIZE) break;
            const bool online = in_world_session(row.id) || _companion_ids.contains(row.id);
            players.push_back({{"name", row.name}, {"level", row.level}, {"job_level", 0}, {"is_online", online}});
        }
        return Messages{{"ranking_response", {{"mode", mode}, {"players", players}}}};
    }
    // player_search
    const std::string query = trimmed(val::get_string(data, "query"));
    Value players = Value::array();
    // A query of the wrong length is not an error: it skips the store and answers with an empty
    // list.
    if (query.size() >= MIN_QUERY && query.size() <= MAX_QUERY)
        for (const CharacterRow& row : _db.characters_named(query, SEARCH_HITS))
            players.push_back({{"name", row.name}, {"level", row.level}, {"id", row.id}});
    return Messages{{"player_search_results", {{"players", players}}}};
}

// Tells accepted friends at each entry, but lets the companions ask only at the first, so that a
// returning player is not asked again.
void LocalWorld::social_entered(GameSession& session, bool first_entry) {
    guild_entered(session);
    const std::int64_t me = session.account_id;
    const std::optional<CharacterRow> face = face_of(me);
    for (const FriendLink& link : _db.friend_links(me, MAX_FRIEND_LINKS))
        if (link.accepted)
            send_to_account(link.other_account, {{"friend_presence_event", {{"account_id", me},
                                                                            {"online", true},
                                                                            {"channel_id", 1},
                                                                            {"name", face ? face->name : ""}}}});
    if (!first_entry) return;
    // Each companion asks a newcomer to be friends (the wandering crowd of --bots does not).
    for (const std::unique_ptr<Companion>& companion : _companions)
        if (!companion->profile().wanders)
            if (const auto row = _db.character(companion->id()); row && row->account_id != me)
                request_friend(row->account_id, me);
}

// The caller must clear session.in_world first, as leave_world does; otherwise account_online
// would still find the leaving session and the friends would hear nothing.
void LocalWorld::social_left(std::int64_t account_id) {
    if (account_online(account_id)) return;  // another of its sockets is still in
    _last_seen[account_id] = unix_now();
    // Keeps the map to 4096 accounts. One that is dropped shows last_seen 0 until it leaves the
    // world again.
    if (_last_seen.size() > 4096) _last_seen.erase(_last_seen.begin());
    const std::optional<CharacterRow> face = face_of(account_id);
    for (const FriendLink& link : _db.friend_links(account_id, MAX_FRIEND_LINKS))
        if (link.accepted)
            send_to_account(link.other_account, {{"friend_presence_event", {{"account_id", account_id},
                                                                            {"online", false},
                                                                            {"channel_id", 0},
                                                                            {"name", face ? face->name : ""}}}});
}

// Plays the answers whose time has come; one due at exactly now_ms is included. They are moved out
// of the queue before any is acted on, so nothing an answer sets off can change the vector while
// erase_if is walking it.
void LocalWorld::play_companion_answers(std::int64_t now_ms) {
    std::vector<CompanionAnswer> due;
    std::erase_if(_companion_answers, [&](const CompanionAnswer& answer) {
        if (answer.due_ms > now_ms) return false;
        due.push_back(answer);
        return true;
    });
    for (const CompanionAnswer& answer : due) {
        // A party id other than 0 means an invitation to a party, which uses the companion's
        // character; a friend request uses its account.
        if (answer.party_id != 0) {
            companion_join_party(answer.companion_character, answer.party_id);
            continue;
        }
        // The request may have been withdrawn during the delay. The accept then fails and the
        // companion stays silent.
        if (_db.accept_friend(answer.companion_account, answer.other_account)) {
            send_friend_lists(answer.other_account);
            note("companion_befriended account=" + std::to_string(answer.other_account));
        }
    }
}

}  // namespace lw
