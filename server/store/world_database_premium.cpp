// The accounts' premium ledgers (coins, premium time, owned outfits, history), one row an
// account, in a table of their own made on first use. An account's row goes with it.
// Also the outfit a character chose to wear.

#include "server/store/sqlite_statement.h"
#include "server/store/world_database.h"

namespace lw {

bool WorldDatabase::ensure_premium_table() {
    std::lock_guard lock(_mutex);
    if (!_db) return false;
    return exec("CREATE TABLE IF NOT EXISTS account_premium ("
                "account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE, ledger TEXT NOT NULL)");
}

std::string WorldDatabase::premium_ledger(std::int64_t account_id) {
    std::lock_guard lock(_mutex);
    Statement s(_db, "SELECT ledger FROM account_premium WHERE account_id = ?");
    s.bind(1, account_id);
    return s.row() ? s.text(0) : std::string();
}

bool WorldDatabase::set_premium_ledger(std::int64_t account_id, const std::string& json) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement s(_db, "INSERT INTO account_premium (account_id, ledger) VALUES (?, ?) "
                     "ON CONFLICT(account_id) DO UPDATE SET ledger = excluded.ledger");
    return s.bind(1, account_id).bind(2, json).run() && t.commit();
}

bool WorldDatabase::set_outfit(std::int64_t id, const std::string& outfit_json) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement s(_db, "UPDATE characters SET outfit = ? WHERE id = ?");
    return s.bind(1, outfit_json).bind(2, id).run() && t.commit();
}

}  // namespace lw
