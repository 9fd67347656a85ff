// Parties of the local world: a character creates one, its leader invites players
// who are in the world, they accept or decline, anyone leaves. Every change sends the
// party's snapshot to each member in the world (a leaver gets an empty one); a
// refusal is the game server's general error with a party code.

#include <algorithm>

#include "server/local_world.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

// Tested when a player is invited, when a player accepts and when a companion joins, because an
// open invitation holds no seat. With four members, two invitations can stand: the first to accept
// makes five and the second is refused with PARTY_FULL.
constexpr std::size_t PARTY_SIZE = 5;
// Compared with std::string::size() after trimming, so the limit counts bytes.
constexpr std::size_t MAX_PARTY_NAME = 24;

constexpr auto error = &LobbyRules::error;

// Cuts blanks at both ends and keeps those inside: for "  Red Fox " the first kept index is 2 and
// the last 8, so 7 characters remain. Text of blanks alone gives "", which the callers refuse as a
// missing name.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

// Walks all sessions until one in the world has this character selected; null means there is
// nobody to send to. The pointer leads into _game, so it must not be kept past the removal of that
// session.
LocalWorld::GameSession* LocalWorld::in_world_session(std::int64_t character_id) {
    for (auto& [id, session] : _game)
        if (session.in_world && session.selected == character_id) return &session;
    return nullptr;
}

// One pass over the sessions, for looking up several characters without the repeated walk that
// in_world_session makes on each call.
std::unordered_map<std::int64_t, LocalWorld::GameSession*> LocalWorld::in_world_sessions() {
    std::unordered_map<std::int64_t, GameSession*> by_character;
    for (auto& [id, session] : _game)
        if (session.in_world) by_character.try_emplace(session.selected, &session);  // the first, as found one at a time
    return by_character;
}

Value LocalWorld::party_snapshot(std::int64_t party_id) {
    const auto party = _parties.find(party_id);
    // Id 0 is how the client is told it has no party; leaving and being kicked send the same body.
    if (party == _parties.end()) return {{"id", 0}};
    Value members = Value::array();
    for (std::int64_t member : party->second.members) {
        const std::optional<CharacterRow> row = _db.character(member);
        // A companion counts as online by its id alone, without a session. The state is asked of
        // the member's own simulation, which may differ from that of the one who reads the
        // snapshot.
        const bool online = in_world_session(member) != nullptr || _companion_ids.contains(member);
        // The world's own figures while the member is in it; a member away shows none.
        const std::optional<WorldSim::PlayerState> state = online ? sim_of(member).player_state(member) : std::nullopt;
        // Level falls back in steps: the live state, then the stored row, then 1. The maxima fall
        // back to 1 rather than 0, so an absent member shows 0 of 1.
        members.push_back({{"player_id", member},
                           {"name", row ? row->name : "?"},
                           {"level", state ? state->progress.level : row ? row->level : 1},
                           {"class", state ? state->profession : "novice"},
                           {"online", online},
                           {"hp", state ? state->hp : 0},
                           {"max_hp", state ? state->derived.max_hp : 1},
                           {"mana", state ? state->mana : 0},
                           {"max_mana", state ? state->derived.max_mana : 1},
                           {"active_conditions", state ? state->conditions : Value::array()}});
    }
    return {{"id", party_id},
            {"name", party->second.name},
            {"leader_id", party->second.leader},
            {"members", members},
            {"settings", {{"xp_share", party->second.xp_share}, {"loot_share", party->second.loot_share}}}};
}

// Call this after the change is made: it goes to the members listed at that moment. Someone just
// removed is no longer among them and has to be told separately.
void LocalWorld::send_party_snapshot(std::int64_t party_id) {
    const auto party = _parties.find(party_id);
    if (party == _parties.end()) return;
    const Value snapshot = party_snapshot(party_id);
    for (std::int64_t member : party->second.members)
        if (GameSession* session = in_world_session(member)) send_game(*session, {{"party_update_event", snapshot}});
}

void LocalWorld::party_member_gone(std::int64_t character_id) {
    // An invitation ends when its character goes, while membership in _party_of stays, so the
    // party still counts this seat as taken.
    _party_invite.erase(character_id);
    // The member stays listed, shown offline to the others.
    if (const auto it = _party_of.find(character_id); it != _party_of.end()) send_party_snapshot(it->second);
}

// Returns nullopt for a request that is not about parties, so the caller can try other handlers.
// An empty list means the request was handled and the asker has no direct reply; after a change
// the news reaches them through the snapshot.
std::optional<LocalWorld::Messages> LocalWorld::party_answer(GameSession& session, const std::string& name,
                                                            const Value& data) {
    static constexpr const char* REQUESTS[] = {"party_create", "party_invite_request", "party_accept", "party_decline",
                                               "party_leave", "party_update_settings", "party_promote", "party_kick"};
    if (std::find(std::begin(REQUESTS), std::end(REQUESTS), name) == std::end(REQUESTS)) return std::nullopt;
    if (!session.in_world) return Messages{{"error", error("NOT_IN_WORLD", "enter the world first")}};
    const std::int64_t self = session.selected;
    const auto own = _party_of.find(self);
    if (name == "party_create") {
        const std::string party_name = trimmed(val::get_string(data, "name"));
        if (party_name.empty() || party_name.size() > MAX_PARTY_NAME)
            return Messages{{"error", error("INVALID_REQUEST", "a party name is 1 to 24 characters")}};
        if (own != _party_of.end()) return Messages{{"error", error("PARTY_BUSY", "leave your party first")}};
        const std::int64_t id = _next_party_id++;
        // _parties and _party_of must change together. Other branches reach the party with
        // _parties[...], which would silently create an empty, leaderless one if a character
        // pointed at a missing id.
        _parties[id] = Party{party_name, self, {self}};
        _party_of[self] = id;
        _party_invite.erase(self);
        note("party_created id=" + std::to_string(id));
        send_party_snapshot(id);
        return Messages{};
    }
    if (name == "party_invite_request") {
        const std::string target_name = trimmed(val::get_string(data, "target_name"));
        if (own == _party_of.end()) return Messages{{"error", error("NO_PARTY", "create a party first")}};
        Party& party = _parties[own->second];
        if (party.leader != self) return Messages{{"error", error("NOT_LEADER", "only the leader invites")}};
        if (target_name.empty()) return Messages{{"error", error("INVALID_REQUEST", "name a player")}};
        GameSession* target = nullptr;
        // The match is exact, against the stored name of each selected character. Companions are
        // tried only when no player in the world matches.
        for (auto& [id, other] : _game)
            if (other.in_world && other.selected != 0)
                if (const auto row = _db.character(other.selected); row && row->name == target_name) target = &other;
        if (!target) {
            // A companion answers a moment later, as a player would.
            for (std::int64_t id : _companion_ids) {
                const std::optional<CharacterRow> row = _db.character(id);
                if (!row || row->name != target_name) continue;
                if (_party_of.contains(id)) return Messages{{"error", error("PARTY_BUSY", "the player has a party")}};
                if (party.members.size() >= PARTY_SIZE) return Messages{{"error", error("PARTY_FULL", "the party is full")}};
                // Nothing is reserved while the answer waits. The party may fill, or the companion
                // may join another, which is why companion_join_party tests both again.
                _companion_answers.push_back({sim_now() + COMPANION_ANSWER_MS, row->account_id, 0, own->second, id});
                return Messages{};
            }
            return Messages{{"error", error("NOT_FOUND", "no such player in the world")}};
        }
        if (target->selected == self) return Messages{{"error", error("INVALID_REQUEST", "you are in the party")}};
        if (_party_of.contains(target->selected)) return Messages{{"error", error("PARTY_BUSY", "the player has a party")}};
        if (party.members.size() >= PARTY_SIZE) return Messages{{"error", error("PARTY_FULL", "the party is full")}};
        // A character holds one invitation at a time, and a later one replaces it. It refers to
        // the party by id, so it outlasts a change of leader.
        _party_invite[target->selected] = own->second;
        const std::optional<CharacterRow> leader = _db.character(self);
        send_game(*target, {{"party_invite_event", {{"sender_name", leader ? leader->name : ""}, {"party_name", party.name}}}});
        return Messages{};
    }
    if (name == "party_accept" || name == "party_decline") {
        const auto invite = _party_invite.find(self);
        if (invite == _party_invite.end()) return Messages{{"error", error("INVALID_REQUEST", "no invitation")}};
        const std::int64_t party_id = invite->second;
        // The invitation is used up before the checks below, so an accept refused as PARTY_BUSY or
        // PARTY_FULL needs a new one. The id is copied first because erasing invalidates the
        // iterator.
        _party_invite.erase(invite);
        if (name == "party_decline") return Messages{};
        const auto party = _parties.find(party_id);
        // Dissolving a party does not clear invitations to it; they are caught here.
        if (party == _parties.end()) return Messages{{"error", error("NO_PARTY", "the party is gone")}};
        if (own != _party_of.end()) return Messages{{"error", error("PARTY_BUSY", "leave your party first")}};
        if (party->second.members.size() >= PARTY_SIZE) return Messages{{"error", error("PARTY_FULL", "the party is full")}};
        party->second.members.push_back(self);
        _party_of[self] = party_id;
        send_party_snapshot(party_id);
        return Messages{};
    }
    if (name == "party_update_settings" || name == "party_promote" || name == "party_kick")
        return party_leader_answer(session, name, data);
    // party_leave
    if (own == _party_of.end()) return Messages{{"error", error("NO_PARTY", "you are in no party")}};
    // Copied before the erase, which invalidates own.
    const std::int64_t party_id = own->second;
    _party_of.erase(own);
    Party& party = _parties[party_id];
    std::erase(party.members, self);
    if (party.members.empty()) {
        _parties.erase(party_id);
    } else {
        // Members are appended as they join, so the front is the longest-standing one left: when A
        // leaves A, B, C, the lead passes to B.
        if (party.leader == self) party.leader = party.members.front();
        send_party_snapshot(party_id);
        // Comes last because it may erase the party, after which the reference must not be used.
        companions_follow(party_id);
    }
    return Messages{{"party_update_event", {{"id", 0}}}};
}

// Serves the three requests reserved for the leader. Each refusal after the membership check goes
// through refuse, which leaves the party unchanged.
std::optional<LocalWorld::Messages> LocalWorld::party_leader_answer(GameSession& session, const std::string& name,
                                                                   const Value& data) {
    const std::int64_t self = session.selected;
    const auto own = _party_of.find(self);
    if (own == _party_of.end()) return Messages{{"error", error("NO_PARTY", "you are in no party")}};
    const std::int64_t party_id = own->second;
    Party& party = _parties[party_id];
    // A refusal also restates the party, so the asker's view goes back to what holds.
    const auto refuse = [&](const char* code, const char* why) {
        return Messages{{"error", error(code, why)}, {"party_update_event", party_snapshot(party_id)}};
    };
    if (party.leader != self) return refuse("NOT_LEADER", "only the leader changes the party");
    if (name == "party_update_settings") {
        static constexpr const char* XP[] = {"shared", "individual"};
        static constexpr const char* LOOT[] = {"round_robin", "random", "leader"};
        const std::string party_name = trimmed(val::get_string(data, "name"));
        const std::string xp = val::get_string(data, "xp_share"), loot = val::get_string(data, "loot_share");
        // All three values are checked before the first is stored, so a refused request never
        // changes just some of the settings.
        if (party_name.empty() || party_name.size() > MAX_PARTY_NAME ||
            std::find(std::begin(XP), std::end(XP), xp) == std::end(XP) ||
            std::find(std::begin(LOOT), std::end(LOOT), loot) == std::end(LOOT))
            return refuse("INVALID_REQUEST", "a party name is 1 to 24 characters and the shares are known ones");
        party.name = party_name;
        party.xp_share = xp;
        party.loot_share = loot;
        send_party_snapshot(party_id);
        return Messages{};
    }
    const std::string target_name = trimmed(val::get_string(data, "target_name"));
    std::int64_t target = 0;
    // The leader is skipped, so naming oneself ends in NOT_FOUND and nobody can promote or kick
    // themselves here. Names come from the database, so a member who is offline can be found too.
    for (std::int64_t member : party.members)
        if (member != self)
            if (const auto row = _db.character(member); row && row->name == target_name) target = member;
    if (target == 0) return refuse("NOT_FOUND", "no such member");
    if (name == "party_promote") {
        party.leader = target;
        send_party_snapshot(party_id);
        companions_follow(party_id);
        return Messages{};
    }
    // party_kick
    std::erase(party.members, target);
    _party_of.erase(target);
    if (GameSession* kicked = in_world_session(target)) send_game(*kicked, {{"party_update_event", {{"id", 0}}}});
    // companions_follow handles only companions still in the party, so a kicked one has to be
    // released from its leader here.
    for (const std::unique_ptr<Companion>& companion : _companions)
        if (companion->id() == target) companion->set_party_leader(0);
    send_party_snapshot(party_id);
    companions_follow(party_id);
    return Messages{};
}

void LocalWorld::companion_join_party(std::int64_t companion_id, std::int64_t party_id) {
    const auto party = _parties.find(party_id);
    // A join that no longer fits is dropped without a message.
    if (party == _parties.end() || _party_of.contains(companion_id) || party->second.members.size() >= PARTY_SIZE) return;
    party->second.members.push_back(companion_id);
    _party_of[companion_id] = party_id;
    note("companion_joined party=" + std::to_string(party_id));
    send_party_snapshot(party_id);
    companions_follow(party_id);
}

void LocalWorld::companions_follow(std::int64_t party_id) {
    const auto party = _parties.find(party_id);
    if (party == _parties.end()) return;
    // A party needs at least one member who is not a companion. If a player leaves a party shared
    // with one companion, only the companion remains: it is released, its _party_of entry goes and
    // the party is erased.
    const bool only_companions = std::all_of(party->second.members.begin(), party->second.members.end(),
                                             [this](std::int64_t id) { return _companion_ids.contains(id); });
    for (const std::unique_ptr<Companion>& companion : _companions) {
        if (!std::count(party->second.members.begin(), party->second.members.end(), companion->id())) continue;
        // Leader id 0 means there is nobody to follow.
        companion->set_party_leader(only_companions ? 0 : party->second.leader);
        if (only_companions) _party_of.erase(companion->id());
    }
    // Erased only after the loop, which still reads the member list through this iterator.
    if (only_companions) _parties.erase(party);
}

}  // namespace lw
