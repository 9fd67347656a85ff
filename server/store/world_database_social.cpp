// Friendships between accounts (one row per pair, from the account that asked), and the
// characters' ranking and name search that the social requests read.

#include <algorithm>

#include "server/store/sqlite_statement.h"
#include "server/store/world_database.h"

namespace lw {

namespace {

// Keeps a friendship as a single directed row, from the asker to the asked, which turns from
// pending to accepted in place. The primary key bars only a repeat in the same direction, so
// adding and removing look at both directions, while accepting depends on which side asked. The
// character queries are separate from this: they share a short column list and a row reader, and
// fill only part of a CharacterRow.
constexpr const char* FRIEND_SCHEMA = R"(
CREATE TABLE IF NOT EXISTS friendships (
  from_account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  to_account INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  accepted INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (from_account, to_account));
)";

// short_row reads these by index, so a change of order or a new column has to be made in both.
constexpr const char* ROW_COLUMNS = "id, account_id, name, level, placed";

CharacterRow short_row(const Statement& s) {
    CharacterRow row;
    row.id = s.integer(0);
    row.account_id = s.integer(1);
    row.name = s.text(2);
    row.level = s.integer(3);
    row.placed = s.integer(4) != 0;
    return row;
}

// The prefix as a LIKE pattern that matches its own characters only.
std::string like_prefix(const std::string& prefix) {
    // Wildcards and the backslash itself get a backslash in front: a_b becomes a\_b%, which
    // matches a_bc but not axb. An empty prefix becomes a lone %, which matches every name.
    std::string out;
    for (char c : prefix) {
        if (c == '%' || c == '_' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "%";
}

}  // namespace

bool WorldDatabase::ensure_friend_table() {
    std::lock_guard lock(_mutex);
    if (!_db) return false;
    Transaction t(_db);
    return exec(FRIEND_SCHEMA) && t.commit();
}

std::vector<FriendLink> WorldDatabase::friend_links(std::int64_t account_id, std::size_t limit) {
    std::lock_guard lock(_mutex);
    Statement s(_db, "SELECT from_account, to_account, accepted FROM friendships WHERE from_account = ? OR to_account = ? "
                     "ORDER BY rowid LIMIT ?");
    s.bind(1, account_id).bind(2, account_id).bind(3, static_cast<std::int64_t>(limit));
    std::vector<FriendLink> links;
    while (s.row()) {
        // The link names the other account and whether this one asked. For account 7, the row 3 to
        // 7 gives 3 and false, and the row 7 to 9 gives 9 and true.
        const bool mine = s.integer(0) == account_id;
        links.push_back({mine ? s.integer(1) : s.integer(0), mine, s.integer(2) != 0});
    }
    return links;
}

bool WorldDatabase::add_friend_request(std::int64_t from_account, std::int64_t to_account) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    // A pending or accepted row in either direction blocks the request. If 3 has asked 7, a
    // request from 7 to 3 returns false and does not accept the first.
    Statement exists(_db, "SELECT 1 FROM friendships WHERE (from_account = ? AND to_account = ?) OR "
                          "(from_account = ? AND to_account = ?)");
    if (exists.bind(1, from_account).bind(2, to_account).bind(3, to_account).bind(4, from_account).row()) return false;
    Statement add(_db, "INSERT INTO friendships (from_account, to_account, accepted) VALUES (?, ?, 0)");
    return add.bind(1, from_account).bind(2, to_account).run() && t.commit();
}

bool WorldDatabase::accept_friend(std::int64_t account_id, std::int64_t other_account) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    // Only the account that was asked can accept, so the other account is bound as the sender. If
    // 3 asked 7, accept_friend(7, 3) succeeds and accept_friend(3, 7) finds no row.
    Statement s(_db, "UPDATE friendships SET accepted = 1 WHERE from_account = ? AND to_account = ? AND accepted = 0");
    if (!s.bind(1, other_account).bind(2, account_id).run()) return false;
    const bool changed = sqlite3_changes(_db) > 0;
    // A repeated accept matches nothing, because accepted is already 1, and returns false although
    // the statement itself ran.
    return t.commit() && changed;
}

bool WorldDatabase::remove_friend(std::int64_t account_id, std::int64_t other_account) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    // The accepted flag is not checked, so this also withdraws or declines a pending request, from
    // either side.
    Statement s(_db, "DELETE FROM friendships WHERE (from_account = ? AND to_account = ?) OR "
                     "(from_account = ? AND to_account = ?)");
    if (!s.bind(1, account_id).bind(2, other_account).bind(3, other_account).bind(4, account_id).run()) return false;
    const bool changed = sqlite3_changes(_db) > 0;
    return t.commit() && changed;
}

std::vector<CharacterRow> WorldDatabase::characters_by_level(std::size_t limit) {
    std::lock_guard lock(_mutex);
    // Names break ties between equal levels, which keeps the order steady from one call to the
    // next.
    const std::string sql = std::string("SELECT ") + ROW_COLUMNS + " FROM characters ORDER BY level DESC, name LIMIT ?";
    Statement s(_db, sql.c_str());
    s.bind(1, static_cast<std::int64_t>(limit));
    std::vector<CharacterRow> rows;
    while (s.row()) rows.push_back(short_row(s));
    return rows;
}

std::vector<CharacterRow> WorldDatabase::characters_named(const std::string& prefix, std::size_t limit) {
    std::lock_guard lock(_mutex);
    // The SQL receives a single backslash as its escape character, the one like_prefix puts in.
    // LIKE ignores case for ASCII letters by default, so "an" also finds "Anna".
    const std::string sql =
        std::string("SELECT ") + ROW_COLUMNS + " FROM characters WHERE name LIKE ? ESCAPE '\\' ORDER BY name LIMIT ?";
    Statement s(_db, sql.c_str());
    s.bind(1, like_prefix(prefix)).bind(2, static_cast<std::int64_t>(limit));
    std::vector<CharacterRow> rows;
    while (s.row()) rows.push_back(short_row(s));
    return rows;
}

}  // namespace lw
