// Guilds of the local world, kept in the store: founding (its cost taken from the carried
// gold), invitations, ranks (member, officer, founder) and their rights, the profile, the
// contribution setting, the stash right, leaving and disbanding. Every change sends the
// guild's snapshot to each member in the world; a refusal is `guild_error {code}`. Guilds
// start from server/data's "guilds" (made once). The companions take part as a player
// would: one in a guild invites a guildless newcomer once, and one invited into another
// guild leaves hers and joins it a moment later.

#include <algorithm>
#include <cctype>

#include "server/local_world.h"

namespace lw {

using engine::Value;
namespace val = engine::val;

namespace {

// The ranks are ordered, so the rights are tested with < and >=. The same numbers are saved in the
// member rows and sent to the clients, so a changed value would give stored members another rank.
constexpr int MEMBER = 0, OFFICER = 1, FOUNDER = 2;
// Names and tags are measured in letters after trimming, the description in bytes: 24 letters of
// two bytes each make a valid name of 48 bytes.
constexpr std::size_t GUILD_NAME_MIN = 3, GUILD_NAME_MAX = 24, GUILD_TAG_MIN = 2, GUILD_TAG_MAX = 4;
constexpr std::size_t DESCRIPTION_MAX_BYTES = 300;
constexpr std::size_t MAX_INVITES = 20;      // per character
constexpr std::size_t MAX_GUILDS = 500;      // in the world
constexpr std::size_t DIRECTORY_SIZE = 100;  // listed at once
constexpr std::size_t MAX_PENDING_JOINS = 64;

// Text of nothing but blanks must return early: substr would throw when given npos as its start.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Counts every byte that is not a UTF-8 continuation byte (binary 10xxxxxx), so a letter of two
// bytes, such as é, counts once. It does not check that the text is valid UTF-8.
std::size_t code_points(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The cast matters where char is signed: the bytes of a multi-byte letter are 0x80 and up, and as
// negative numbers they would all pass for control characters.
bool has_control(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Compares byte by byte without regard to case, so "Wolf" equals "WOLF". In the default C locale
// only ASCII letters fold. The casts are needed because tolower is not defined for negative values
// other than EOF.
bool same_text(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// At most `bytes`, cut before a letter that would not fit whole.
std::string cut(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    // text[end] is the first byte left out. If it continues a letter, the cut moves back to that
    // letter's first byte: with a limit of 300 and a two-byte letter at 299 and 300, the result
    // has 299 bytes.
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::vector<std::pair<std::string, Value>> refused(const std::string& code) { return {{"guild_error", {{"code", code}}}}; }

// The pointer goes into guild.members, so it is good only until a row is added or removed. Null
// means the character has no row in this guild.
GuildMemberRow* member_in(GuildRow& guild, std::int64_t character_id) {
    for (GuildMemberRow& m : guild.members)
        if (m.character_id == character_id) return &m;
    return nullptr;
}

}  // namespace

const Value& LocalWorld::guild_rules() const { return val::get_object(_content, "guild"); }

// Level 1 reads the first entry, and a level outside the table reads the nearest one: with 5
// entries, level 7 is clamped to 5 and reads index 4. An entry that is no integer gives 10.
std::int64_t LocalWorld::guild_capacity(int level) const {
    const Value& table = val::get_array(guild_rules(), "capacity");
    // Must come before the clamp, whose upper bound would otherwise be 0, below its lower bound of
    // 1, which std::clamp does not allow.
    if (table.empty()) return 10;
    const std::size_t at = static_cast<std::size_t>(std::clamp<int>(level, 1, static_cast<int>(table.size())) - 1);
    return table[at].is_number_integer() ? table[at].get<std::int64_t>() : 10;
}

// Same lookup as guild_capacity, with 10000 as the fallback for an empty table or an entry that is
// no integer.
std::int64_t LocalWorld::guild_next_experience(int level) const {
    const Value& table = val::get_array(guild_rules(), "next_level_experience");
    if (table.empty()) return 10000;
    const std::size_t at = static_cast<std::size_t>(std::clamp<int>(level, 1, static_cast<int>(table.size())) - 1);
    return table[at].is_number_integer() ? table[at].get<std::int64_t>() : 10000;
}

// Returns the error text, or nothing on success. The seeds are saved first and all guilds are read
// back afterwards, so a new seed gets into _guilds with the id the store gave it.
std::optional<std::string> LocalWorld::load_guilds() {
    if (!_db.ensure_guild_tables()) return "cannot add the guild tables to " + _options.database.string();
    for (const Value& seed : val::get_array(_content, "guilds")) {
        const std::string name = val::get_string(seed, "name");
        // A seed without a name is skipped before it is marked, and one whose mark is refused is
        // skipped before any of its members are looked up.
        if (name.empty() || !_db.mark_guild_seeded(name)) continue;
        GuildRow guild{0, name, val::get_string(seed, "tag"), val::get_string(seed, "description"),
                       static_cast<int>(val::get_int(seed, "level", 1)), val::get_int(seed, "experience"), {}};
        for (const Value& m : val::get_array(seed, "members")) {
            // A seeded member is named either by companion or by account; an account stands for
            // the first of its characters in the store's order.
            std::optional<CharacterRow> row;
            if (const std::string companion = val::get_string(m, "companion"); !companion.empty()) {
                for (std::int64_t id : _companion_ids)
                    if (const auto c = _db.character(id); c && c->name == companion) row = c;
            } else if (const auto account = _db.account_by_name(val::get_string(m, "account")); account) {
                const std::vector<CharacterRow> mine = _db.characters_of(account->id);
                if (!mine.empty()) row = mine.front();
            }
            // A member who can't be found is left out, and the guild is still saved with the
            // others.
            if (!row) continue;
            // Clamped while still 64 bits wide, so a huge number can't wrap when narrowed: a rank
            // of 5 becomes FOUNDER, -1 becomes MEMBER. The founder's row also gets the stash
            // right.
            const int rank = static_cast<int>(std::clamp<std::int64_t>(val::get_int(m, "rank"), MEMBER, FOUNDER));
            guild.members.push_back({row->id, rank, 0, val::get_int(m, "contributed_experience"), rank == FOUNDER});
        }
        (void)_db.save_guild(guild);
    }
    for (GuildRow& guild : _db.guilds()) {
        // _guild_of is the way back from a character to the guild, and must agree with the member
        // lists at all times. It is filled before the next line moves the guild's rows away.
        for (const GuildMemberRow& m : guild.members) _guild_of[m.character_id] = guild.id;
        _guilds[guild.id] = std::move(guild);
    }
    // The companions entered before their guilds were read.
    if (_sim)
        for (const std::int64_t id : _companion_ids) _sim->set_player_guild_tag(id, guild_tag_of(id));
    return std::nullopt;
}

// Builds the snapshot for one receiver. A character without a guild gets id 0 and the founding
// cost in place of the guild's fields.
Value LocalWorld::guild_update_for(std::int64_t character_id) {
    const auto of = _guild_of.find(character_id);
    // A character with no entry and one whose entry names a guild that is not loaded both end up
    // as guildless.
    const auto found = of == _guild_of.end() ? _guilds.end() : _guilds.find(of->second);
    if (found == _guilds.end()) return {{"id", 0}, {"creation_cost", val::get_int(guild_rules(), "creation_cost")}};
    const GuildRow& guild = found->second;
    Value members = Value::array();
    int my_rank = MEMBER, my_percent = 0;
    for (const GuildMemberRow& m : guild.members) {
        const std::optional<CharacterRow> row = _db.character(m.character_id);
        // A companion has no session of her own, so she counts as online by her id alone.
        const bool online = in_world_session(m.character_id) != nullptr || _companion_ids.contains(m.character_id);
        // Last seen is kept per account, so a member shows the time of the account and not of this
        // one character. Without a character row there is none, and 0 is sent.
        const auto seen = row ? _last_seen.find(row->account_id) : _last_seen.end();
        if (m.character_id == character_id) {
            my_rank = m.rank;
            my_percent = m.contribution_percent;
        }
        members.push_back({{"player_id", m.character_id},
                           {"name", row ? row->name : "?"},
                           {"level", row ? row->level : 1},
                           {"rank", m.rank},
                           {"online", online},
                           {"channel_id", online ? 1 : 0},
                           {"contributed_experience", m.contributed_experience},
                           {"can_withdraw_stash", m.can_withdraw_stash || m.rank == FOUNDER},
                           {"last_seen", !online && seen != _last_seen.end() ? seen->second : 0}});
    }
    // my_rank and my_contribution_percent belong to the receiver, so one snapshot can't be built
    // once and sent to all members.
    return {{"id", guild.id},
            {"name", guild.name},
            {"tag", guild.tag},
            {"description", guild.description},
            {"level", guild.level},
            {"experience", guild.experience},
            {"next_level_experience", guild_next_experience(guild.level)},
            {"capacity", guild_capacity(guild.level)},
            {"my_contribution_percent", my_percent},
            {"my_rank", my_rank},
            {"members", members}};
}

// Invitations to a disbanded guild may still be stored; they are left out here, and an attempt to
// accept one removes it.
Value LocalWorld::guild_invites_for(std::int64_t character_id) {
    Value invites = Value::array();
    if (const auto it = _guild_invites.find(character_id); it != _guild_invites.end())
        for (const auto& [guild_id, invited_by] : it->second)
            if (const auto guild = _guilds.find(guild_id); guild != _guilds.end())
                invites.push_back({{"guild_id", guild_id}, {"guild_name", guild->second.name}, {"invited_by", invited_by}});
    return {{"invites", invites}};
}

std::string LocalWorld::guild_tag_of(std::int64_t character_id) const {
    const auto of = _guild_of.find(character_id);
    const auto found = of == _guild_of.end() ? _guilds.end() : _guilds.find(of->second);
    return found == _guilds.end() ? std::string() : found->second.tag;
}

// Reads _guild_of and _guilds, so both must be changed before the call. It also serves a character
// who has just left, who then gets the guildless snapshot. The tag is set even without a session.
void LocalWorld::send_guild_to(std::int64_t character_id) {
    // Every change of a guild or its members comes through here, companions' included.
    if (_sim) _sim->set_player_guild_tag(character_id, guild_tag_of(character_id));
    if (GameSession* session = in_world_session(character_id))
        send_game(*session, {{"guild_update_event", guild_update_for(character_id)}});
}

void LocalWorld::save_and_send_guild(std::int64_t guild_id) {
    const auto found = _guilds.find(guild_id);
    if (found == _guilds.end()) return;
    (void)_db.save_guild(found->second);
    // Each member in the world gets a snapshot built anew, and each snapshot reads every member's
    // row from the store: 10 members in the world cost 100 reads.
    for (const GuildMemberRow& m : found->second.members) send_guild_to(m.character_id);
}

// Takes a member out for leaving, a kick and a companion's change of guild. guild_id is a copy on
// purpose: play_companion_guild_joins passes it from the very _guild_of entry that is erased here.
// The guild itself may be gone afterwards, so callers must not use a reference to it again.
void LocalWorld::guild_member_out(std::int64_t guild_id, std::int64_t character_id) {
    const auto found = _guilds.find(guild_id);
    if (found == _guilds.end()) return;
    // Done while the character still has the _guild_of entry, as in guild_disband.
    stash_view_out(character_id);
    std::erase_if(found->second.members, [&](const GuildMemberRow& m) { return m.character_id == character_id; });
    _guild_of.erase(character_id);
    // A guild does not outlive its last member: it goes from the store, from _guilds and from
    // _storage together.
    if (found->second.members.empty()) {
        (void)_db.delete_guild(guild_id);
        _guilds.erase(found);
        _storage.erase({Storage::GUILD_STASH, guild_id});  // its stash went with it
    } else {
        save_and_send_guild(guild_id);
    }
    // The character is no longer in the member list, so save_and_send_guild did not reach them;
    // this sends the guildless snapshot and clears the tag.
    send_guild_to(character_id);
}

// Does not ask for an invitation; the callers check that. False means an unknown guild, a
// character already in a guild, or a full one, and then nothing has changed.
bool LocalWorld::guild_join(std::int64_t guild_id, std::int64_t character_id) {
    const auto found = _guilds.find(guild_id);
    if (found == _guilds.end() || _guild_of.contains(character_id)) return false;
    // The guild is full once the count reaches the capacity: with room for 10, the tenth member
    // gets in and the eleventh does not.
    if (static_cast<std::int64_t>(found->second.members.size()) >= guild_capacity(found->second.level)) return false;
    // A newcomer starts as a plain member, with no contribution set and without the stash right.
    found->second.members.push_back({character_id, MEMBER, 0, 0, false});
    _guild_of[character_id] = guild_id;
    if (auto invites = _guild_invites.find(character_id); invites != _guild_invites.end())
        std::erase_if(invites->second, [&](const auto& invite) { return invite.first == guild_id; });
    save_and_send_guild(guild_id);
    return true;
}

// The guildless test comes before the insert, so a character who enters while in a guild is not
// marked as asked and can still be asked on a later entry without one.
void LocalWorld::guild_entered(GameSession& session) {
    const std::int64_t me = session.selected;
    // A companion in a guild asks a guildless newcomer once (the wandering crowd does not).
    if (!_guild_of.contains(me) && _companion_guild_asked.insert(me).second)
        for (const std::unique_ptr<Companion>& companion : _companions) {
            if (companion->profile().wanders) continue;
            const auto of = _guild_of.find(companion->id());
            if (of == _guild_of.end()) continue;
            GuildRow& guild = _guilds[of->second];
            const GuildMemberRow* self = member_in(guild, companion->id());
            // Companions need the same rank to invite as players do in guild_invite_request.
            if (!self || self->rank < OFFICER) continue;
            auto& mine = _guild_invites[me];
            if (mine.size() < MAX_INVITES) mine.emplace_back(guild.id, companion->profile().name);
            send_game(session, {{"guild_invite_event", {{"guild_id", guild.id}, {"guild_name", guild.name},
                                                        {"invited_by", companion->profile().name}}}});
        }
    // Sent last, so that the list already holds the invitations added above.
    send_game(session, {{"guild_update_event", guild_update_for(me)}, {"guild_invites_event", guild_invites_for(me)}});
}

// Due joins are first taken out of the queue, then tried once each; one that can't be done is
// dropped and not tried again.
void LocalWorld::play_companion_guild_joins(std::int64_t now_ms) {
    std::vector<CompanionGuildJoin> due;
    std::erase_if(_companion_guild_joins, [&](const CompanionGuildJoin& join) {
        if (join.due_ms > now_ms) return false;
        due.push_back(join);
        return true;
    });
    for (const CompanionGuildJoin& join : due) {
        const auto invites = _guild_invites.find(join.companion);
        // Checked again because the invitation may have gone since. Two requests for the same
        // guild queue two joins: the first uses up the invitation, and the second finds none and
        // is skipped.
        const bool invited = invites != _guild_invites.end() &&
                             std::any_of(invites->second.begin(), invites->second.end(),
                                         [&](const auto& invite) { return invite.first == join.guild_id; });
        if (!invited || !_guilds.contains(join.guild_id)) continue;
        if (const auto of = _guild_of.find(join.companion); of != _guild_of.end()) {
            if (of->second == join.guild_id) continue;
            const GuildMemberRow* self = member_in(_guilds[of->second], join.companion);
            if (self && self->rank == FOUNDER) continue;  // a founder does not walk out on her guild
            // She has to be out first, since guild_join refuses anyone who still has a _guild_of
            // entry.
            guild_member_out(of->second, join.companion);
        }
        if (guild_join(join.guild_id, join.companion)) note("companion_joined guild=" + std::to_string(join.guild_id));
    }
}

std::optional<LocalWorld::Messages> LocalWorld::guild_answer(GameSession& session, const std::string& name,
                                                            const Value& data) {
    // Nothing returned means the request is not handled here, while an empty list means it was
    // handled and the news went out through send_guild_to.
    if (!name.starts_with("guild_") || name == "guild_stash_request" || name == "guild_stash_close") return std::nullopt;
    if (!session.in_world) return Messages{{"error", LobbyRules::error("NOT_IN_WORLD", "enter the world first")}};
    const std::int64_t me = session.selected;
    if (name == "guild_request")
        return Messages{{"guild_update_event", guild_update_for(me)}, {"guild_invites_event", guild_invites_for(me)}};
    if (name == "guild_list_request") {
        Value guilds = Value::array();
        for (const auto& [id, guild] : _guilds) {
            if (guilds.size() >= DIRECTORY_SIZE) break;
            guilds.push_back({{"name", guild.name},
                              {"tag", guild.tag},
                              {"description", guild.description},
                              {"level", guild.level},
                              {"member_count", static_cast<std::int64_t>(guild.members.size())},
                              {"capacity", guild_capacity(guild.level)},
                              {"experience", guild.experience},
                              {"next_level_experience", guild_next_experience(guild.level)}});
        }
        return Messages{{"guild_list_event", {{"guilds", guilds}}}};
    }
    if (name == "guild_invite_accept" || name == "guild_invite_decline") {
        const std::int64_t guild_id = val::get_int(data, "guild_id");
        auto& mine = _guild_invites[me];
        const auto invite = std::find_if(mine.begin(), mine.end(), [&](const auto& i) { return i.first == guild_id; });
        // Only an invitation the character holds can be accepted or declined, so naming the id of
        // some guild is not enough to join it.
        if (invite == mine.end()) return refused("NOT_FOUND");
        if (name == "guild_invite_decline") {
            mine.erase(invite);
            return Messages{{"guild_invites_event", guild_invites_for(me)}};
        }
        const auto guild = _guilds.find(guild_id);
        if (guild == _guilds.end()) {
            mine.erase(invite);
            return Messages{{"guild_error", {{"code", "NOT_FOUND"}}}, {"guild_invites_event", guild_invites_for(me)}};
        }
        if (_guild_of.contains(me)) return refused("NOT_ALLOWED");
        // An unknown guild and a character already in one were ruled out above, so a refusal here
        // means full, and the invitation stays for another try. On success guild_join has erased
        // it, so the iterator must not be used afterwards.
        if (!guild_join(guild_id, me)) return refused("FULL");
        return Messages{{"guild_invites_event", guild_invites_for(me)}};
    }
    if (name == "guild_create") {
        const std::string guild_name = trimmed(val::get_string(data, "name"));
        const std::string tag = trimmed(val::get_string(data, "tag"));
        if (_guild_of.contains(me)) return refused("NOT_ALLOWED");
        const std::size_t letters = code_points(guild_name);
        if (letters < GUILD_NAME_MIN || letters > GUILD_NAME_MAX || has_control(guild_name)) return refused("INVALID_NAME");
        if (code_points(tag) < GUILD_TAG_MIN || code_points(tag) > GUILD_TAG_MAX || has_control(tag)) return refused("INVALID_TAG");
        if (_guilds.size() >= MAX_GUILDS) return refused("UNAVAILABLE");
        // Either match refuses the founding: a new name with a tag already in use is turned down
        // as well.
        for (const auto& [id, other] : _guilds)
            if (same_text(other.name, guild_name) || same_text(other.tag, tag)) return refused("NAME_TAKEN");
        // A negative cost counts as 0, or founding would add gold. Gold equal to the cost is
        // enough: 500 at a cost of 500 leaves 0.
        const std::int64_t cost = std::max<std::int64_t>(0, val::get_int(guild_rules(), "creation_cost"));
        const std::int64_t gold = gold_of(me);
        if (gold < cost) return refused("NOT_ENOUGH_GOLD");
        GuildRow guild{0, guild_name, tag, "", 1, 0, {{me, FOUNDER, 0, 0, true}}};
        // Saved before anything is paid: id 0 means the store did not take the guild, and the
        // founder then keeps the gold.
        guild.id = _db.save_guild(guild);
        if (guild.id == 0) return refused("UNAVAILABLE");
        set_gold(me, gold - cost);
        _guild_of[me] = guild.id;
        // A guild member can't accept invitations, so the founder's are all dropped.
        _guild_invites.erase(me);
        // guild is emptied by this move, which is why the note below reads the id from _guild_of.
        _guilds[guild.id] = std::move(guild);
        // send_guild_to is not called on this path, so the tag has to be set here; the snapshot
        // goes out with the answer.
        if (_sim) _sim->set_player_guild_tag(me, guild_tag_of(me));
        note("guild_created id=" + std::to_string(_guild_of[me]));
        return Messages{{"inventory_update", inventory_update(me, {}, true)},
                        {"guild_update_event", guild_update_for(me)},
                        {"guild_invites_event", guild_invites_for(me)}};
    }
    // Everything else acts in the own guild.
    const auto of = _guild_of.find(me);
    if (of == _guild_of.end() || !_guilds.contains(of->second)) return refused("NOT_FOUND");
    // A copy, because the _guild_of entry is erased when the character leaves or the guild is
    // disbanded.
    const std::int64_t guild_id = of->second;
    GuildRow& guild = _guilds[guild_id];
    // Relies on the rule that a character with a _guild_of entry also has a row in that guild,
    // which is why the two are changed together everywhere.
    const int my_rank = member_in(guild, me)->rank;
    if (name == "guild_set_contribution") {
        // The default of -1 makes a missing field a refusal instead of a silent 0. Both 0 and 100
        // are accepted.
        const std::int64_t percent = val::get_int(data, "contribution_percent", -1);
        if (percent < 0 || percent > 100) return refused("INVALID_CONTRIBUTION");
        member_in(guild, me)->contribution_percent = static_cast<int>(percent);
        save_and_send_guild(guild_id);
        return Messages{};
    }
    if (name == "guild_update_profile") {
        if (my_rank != FOUNDER) return refused("NOT_ALLOWED");
        const std::string tag = trimmed(val::get_string(data, "tag"));
        if (code_points(tag) < GUILD_TAG_MIN || code_points(tag) > GUILD_TAG_MAX || has_control(tag)) return refused("INVALID_TAG");
        for (const auto& [id, other] : _guilds)
            if (id != guild_id && same_text(other.tag, tag)) return refused("NAME_TAKEN");
        // Set only after the last check, so a refused request changes neither tag nor description.
        // A description that is too long is shortened, not refused.
        guild.tag = tag;
        guild.description = cut(val::get_string(data, "description"), DESCRIPTION_MAX_BYTES);
        save_and_send_guild(guild_id);
        return Messages{};
    }
    if (name == "guild_invite_request") {
        if (my_rank < OFFICER) return refused("NOT_ALLOWED");
        const std::string target_name = trimmed(val::get_string(data, "target_name"));
        std::optional<CharacterRow> target;
        if (!target_name.empty())
            for (const CharacterRow& row : _db.characters_named(target_name, 20))
                if (row.name == target_name) target = row;
        if (!target) return refused("NOT_FOUND");
        // Only members of this guild are turned away, the asker included; someone in another guild
        // may be invited.
        if (const auto theirs = _guild_of.find(target->id); theirs != _guild_of.end() && theirs->second == guild_id)
            return refused("NOT_ALLOWED");
        // guild_join tests this again, as the guild can fill up while the invitation is open.
        if (static_cast<std::int64_t>(guild.members.size()) >= guild_capacity(guild.level)) return refused("FULL");
        auto& invites = _guild_invites[target->id];
        const bool known = std::any_of(invites.begin(), invites.end(), [&](const auto& i) { return i.first == guild_id; });
        if (!known) {
            // The oldest invitation makes room: with 20 held, the new one pushes out the first.
            if (invites.size() >= MAX_INVITES) invites.erase(invites.begin());
            invites.emplace_back(guild_id, character_name(me));
        }
        // Sent again even when the invitation was already known. The event then names the present
        // asker, while the stored list keeps the first one.
        const Value event{{"guild_id", guild_id}, {"guild_name", guild.name}, {"invited_by", character_name(me)}};
        if (GameSession* other = in_world_session(target->id))
            send_game(*other, {{"guild_invite_event", event}, {"guild_invites_event", guild_invites_for(target->id)}});
        // When the queue is full, the companion still holds the invitation but has no join planned
        // for it.
        if (_companion_ids.contains(target->id) && _companion_guild_joins.size() < MAX_PENDING_JOINS)
            _companion_guild_joins.push_back({sim_now() + COMPANION_ANSWER_MS, target->id, guild_id});
        return Messages{{"guild_invite_sent", {{"target_name", target->name}}}};
    }
    if (name == "guild_leave") {
        // A founder has to hand the guild over with guild_transfer or disband it, so leaving never
        // takes the founder from a guild.
        if (my_rank == FOUNDER) return refused("NOT_ALLOWED");
        guild_member_out(guild_id, me);
        return Messages{};
    }
    if (name == "guild_disband") {
        if (my_rank != FOUNDER) return refused("NOT_ALLOWED");
        // A copy, since the erase below destroys the guild that the reference points to, and its
        // members must still be told.
        const std::vector<GuildMemberRow> members = guild.members;
        (void)_db.delete_guild(guild_id);
        _guilds.erase(guild_id);
        _storage.erase({Storage::GUILD_STASH, guild_id});  // its stash went with it
        for (const GuildMemberRow& m : members) {
            stash_view_out(m.character_id);
            _guild_of.erase(m.character_id);
            send_guild_to(m.character_id);
        }
        note("guild_disbanded id=" + std::to_string(guild_id));
        return Messages{};
    }
    static constexpr const char* ON_MEMBER[] = {"guild_promote", "guild_demote", "guild_kick", "guild_transfer",
                                                "guild_set_stash_permission"};
    // Unknown names must stop here, because the last branches of the rights test and of the
    // changes below take whatever is left as one of the listed requests.
    if (std::find(std::begin(ON_MEMBER), std::end(ON_MEMBER), name) == std::end(ON_MEMBER))
        return Messages{{"error", LobbyRules::error("INVALID_REQUEST", "no such guild request")}};
    const std::int64_t target_id = val::get_int(data, "target_id");
    // Nobody can be their own target: the own id is answered like that of a stranger.
    GuildMemberRow* target = target_id == me ? nullptr : member_in(guild, target_id);
    if (!target) return refused("NOT_FOUND");
    // The last case below covers the transfer and the stash right, both the founder's alone. For a
    // kick, an officer may remove a member but not another officer, while the founder may remove
    // either.
    const int rank = target->rank;
    // The same rules the interface offers its buttons by.
    const bool allowed = name == "guild_promote"  ? my_rank == FOUNDER && rank == MEMBER
                         : name == "guild_demote" ? my_rank == FOUNDER && rank == OFFICER
                         : name == "guild_kick"   ? rank != FOUNDER && (my_rank == FOUNDER || (my_rank == OFFICER && rank == MEMBER))
                                                  : my_rank == FOUNDER && rank < FOUNDER;
    if (!allowed) return refused("NOT_ALLOWED");
    if (name == "guild_kick") {
        // The target's row is erased in this call, so target must not be used after it.
        guild_member_out(guild_id, target_id);
        return Messages{};
    }
    if (name == "guild_promote") target->rank = OFFICER;
    else if (name == "guild_demote") target->rank = MEMBER;
    else if (name == "guild_transfer") {
        // The asker steps down to officer in the same change, so the guild keeps one founder. The
        // old founder's own stash flag is left as it was.
        target->rank = FOUNDER;
        target->can_withdraw_stash = true;
        member_in(guild, me)->rank = OFFICER;
    } else {
        // The founder's right can't be taken here, as the rights test requires a target below that
        // rank.
        target->can_withdraw_stash = val::get_bool(data, "allowed");
    }
    save_and_send_guild(guild_id);
    push_stash(guild_id);  // the stash's viewers see their right as it is now
    return Messages{};
}

}  // namespace lw
