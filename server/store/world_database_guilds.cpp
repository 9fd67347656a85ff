// Guilds and their members (one row per member, a character in one guild at most), and
// the names of the seeded guilds already made once, so a disbanded one stays gone.

#include "server/store/sqlite_statement.h"
#include "server/store/world_database.h"

namespace lw {

namespace {

// Loads guilds whole, members included, and saves each one whole by rewriting its member rows. The
// position of a member in the list is stored as its join order, and loading sorts by it, so the
// order survives a round trip. A guild with id 0 is new and gets its id from the database; 0 is
// also the result of a failed save. Names and tags are unique regardless of ASCII case, so a clash
// makes the save fail.
constexpr const char* GUILD_SCHEMA = R"(
CREATE TABLE IF NOT EXISTS guilds (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL UNIQUE COLLATE NOCASE,
  tag TEXT NOT NULL UNIQUE COLLATE NOCASE,
  description TEXT NOT NULL DEFAULT '',
  level INTEGER NOT NULL DEFAULT 1,
  experience INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS guild_members (
  character_id INTEGER PRIMARY KEY REFERENCES characters(id) ON DELETE CASCADE,
  guild_id INTEGER NOT NULL REFERENCES guilds(id) ON DELETE CASCADE,
  rank INTEGER NOT NULL DEFAULT 0,
  contribution_percent INTEGER NOT NULL DEFAULT 0,
  contributed_experience INTEGER NOT NULL DEFAULT 0,
  can_withdraw_stash INTEGER NOT NULL DEFAULT 0,
  joined INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS guild_seeds (name TEXT PRIMARY KEY);
)";

}  // namespace

bool WorldDatabase::ensure_guild_tables() {
    std::lock_guard lock(_mutex);
    if (!_db) return false;
    Transaction t(_db);
    return exec(GUILD_SCHEMA) && t.commit();
}

std::vector<GuildRow> WorldDatabase::guilds() {
    std::lock_guard lock(_mutex);
    std::vector<GuildRow> out;
    Statement s(_db, "SELECT id, name, tag, description, level, experience FROM guilds ORDER BY id");
    while (s.row())
        out.push_back({s.integer(0), s.text(1), s.text(2), s.text(3), static_cast<int>(s.integer(4)), s.integer(5), {}});
    // Members are read in a second pass, one query per guild, after the list is complete. The
    // empty braces above leave each member list to be filled here.
    for (GuildRow& guild : out) {
        Statement m(_db, "SELECT character_id, rank, contribution_percent, contributed_experience, can_withdraw_stash "
                         "FROM guild_members WHERE guild_id = ? ORDER BY joined, rowid");
        m.bind(1, guild.id);
        while (m.row())
            guild.members.push_back({m.integer(0), static_cast<int>(m.integer(1)), static_cast<int>(m.integer(2)),
                                     m.integer(3), m.integer(4) != 0});
    }
    return out;
}

std::int64_t WorldDatabase::save_guild(const GuildRow& guild) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    std::int64_t id = guild.id;
    if (id == 0) {
        Statement add(_db, "INSERT INTO guilds (name, tag, description, level, experience) VALUES (?, ?, ?, ?, ?)");
        if (!add.bind(1, guild.name).bind(2, guild.tag).bind(3, guild.description).bind(4, std::int64_t{guild.level})
                 .bind(5, guild.experience).run())
            return 0;
        // This has to be read before the members are inserted, since each of those inserts changes
        // the connection's last row id.
        id = sqlite3_last_insert_rowid(_db);
    } else {
        Statement put(_db, "UPDATE guilds SET name = ?, tag = ?, description = ?, level = ?, experience = ? WHERE id = ?");
        if (!put.bind(1, guild.name).bind(2, guild.tag).bind(3, guild.description).bind(4, std::int64_t{guild.level})
                 .bind(5, guild.experience).bind(6, id).run())
            return 0;
    }
    // Clearing first drops members who are no longer in the list; the loop then writes back those
    // who are.
    Statement clear(_db, "DELETE FROM guild_members WHERE guild_id = ?");
    if (!clear.bind(1, id).run()) return 0;
    std::int64_t order = 0;
    for (const GuildMemberRow& m : guild.members) {
        // The character is the primary key, so REPLACE moves someone still listed in another guild
        // into this one instead of failing.
        Statement add(_db, "INSERT OR REPLACE INTO guild_members (character_id, guild_id, rank, contribution_percent, "
                           "contributed_experience, can_withdraw_stash, joined) VALUES (?, ?, ?, ?, ?, ?, ?)");
        if (!add.bind(1, m.character_id).bind(2, id).bind(3, std::int64_t{m.rank}).bind(4, std::int64_t{m.contribution_percent})
                 .bind(5, m.contributed_experience).bind(6, std::int64_t{m.can_withdraw_stash ? 1 : 0}).bind(7, order++).run())
            return 0;
    }
    // The id is given out only once the commit has succeeded, so a caller never keeps one for a
    // guild that was not stored.
    return t.commit() ? id : 0;
}

bool WorldDatabase::delete_guild(std::int64_t guild_id) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    // Members are deleted by hand, ahead of the guild they refer to. Stash rows are not, and rely
    // on the cascade declared on guild_stash_items.
    Statement members(_db, "DELETE FROM guild_members WHERE guild_id = ?");
    Statement guild(_db, "DELETE FROM guilds WHERE id = ?");
    return members.bind(1, guild_id).run() && guild.bind(1, guild_id).run() && t.commit();
}

bool WorldDatabase::mark_guild_seeded(const std::string& name) {
    std::lock_guard lock(_mutex);
    Statement s(_db, "INSERT OR IGNORE INTO guild_seeds (name) VALUES (?)");
    if (!s.bind(1, name).run()) return false;
    // An ignored duplicate changes no rows, so the result is true only the first time a name is
    // marked. False can mean already marked or a failed write.
    return sqlite3_changes(_db) > 0;
}

}  // namespace lw
