// Bank vaults: the gold a character keeps at the bankers, one row a character in a table
// made on first use. Every move checks the balances inside its transaction, so two moves
// never spend the same gold; sums saturate instead of wrapping.

#include <limits>

#include "server/store/sqlite_statement.h"
#include "server/store/world_database.h"

namespace lw {

namespace {

// Signed addition overflows only when both numbers have the same sign, so b alone tells the
// direction. The largest value plus 5 stays at the largest value; an overflow downwards gives 0,
// not the smallest value, since these are balances.
std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out)) return b > 0 ? std::numeric_limits<std::int64_t>::max() : 0;
    return out;
}

// The query must take one id and select one integer. No row reads as 0, so a character who never
// used a bank has an empty vault. The lock is the caller's.
std::int64_t read_one(sqlite3* db, const char* sql, std::int64_t id) {
    Statement s(db, sql);
    s.bind(1, id);
    return s.row() ? s.integer(0) : 0;
}

// Creates the row on first use and otherwise replaces the balance. It takes the new total, not a
// difference, so the caller must read the old one in the same transaction.
bool write_vault(sqlite3* db, std::int64_t id, std::int64_t gold) {
    Statement s(db, "INSERT INTO character_vaults (character_id, gold) VALUES (?, ?) "
                    "ON CONFLICT(character_id) DO UPDATE SET gold = excluded.gold");
    return s.bind(1, id).bind(2, gold).run();
}

// Binds gold first and the id second, the reverse of write_vault.
bool write_carried(sqlite3* db, std::int64_t id, std::int64_t gold) {
    Statement s(db, "UPDATE characters SET gold = ? WHERE id = ?");
    return s.bind(1, gold).bind(2, id).run();
}

}  // namespace

bool WorldDatabase::ensure_vault_table() {
    std::lock_guard lock(_mutex);
    if (!_db) return false;
    return exec("CREATE TABLE IF NOT EXISTS character_vaults ("
                "character_id INTEGER PRIMARY KEY REFERENCES characters(id) ON DELETE CASCADE, "
                "gold INTEGER NOT NULL DEFAULT 0)");
}

// Gives 0 for a character without a vault row; reading does not create one.
std::int64_t WorldDatabase::vault_gold(std::int64_t character_id) {
    std::lock_guard lock(_mutex);
    return read_one(_db, "SELECT gold FROM character_vaults WHERE character_id = ?", character_id);
}

// A positive amount goes into the vault, a negative one comes out: with 100 carried and 40 in the
// vault, -30 gives 130 and 10. An empty refusal means success; with a refusal, both balances are
// the ones read at the start.
WorldDatabase::VaultMove WorldDatabase::move_vault_gold(std::int64_t character_id, std::int64_t amount) {
    std::lock_guard lock(_mutex);
    VaultMove out;
    Transaction t(_db);
    out.carried = read_one(_db, "SELECT gold FROM characters WHERE id = ?", character_id);
    out.vault = read_one(_db, "SELECT gold FROM character_vaults WHERE character_id = ?", character_id);
    // The smallest value has no positive counterpart, so it must be refused before -amount is
    // computed below. The balances are already read, so this refusal reports them too.
    if (amount == 0 || amount == std::numeric_limits<std::int64_t>::min()) {
        out.refusal = "invalid";
        return out;
    }
    if (amount > 0 && amount > out.carried) out.refusal = "no_gold";
    if (amount < 0 && -amount > out.vault) out.refusal = "no_bank_gold";
    if (!out.refusal.empty()) return out;
    const std::int64_t carried = saturating_add(out.carried, -amount), vault = saturating_add(out.vault, amount);
    // Both writes and the commit must succeed; the short circuit keeps a half-finished move from
    // being committed.
    if (!write_carried(_db, character_id, carried) || !write_vault(_db, character_id, vault) || !t.commit()) {
        out.refusal = "unavailable";
        return out;
    }
    // The result takes the new balances only after the commit.
    out.carried = carried;
    out.vault = vault;
    return out;
}

// Moves carried gold of the sender straight into the receiver's vault; the sender's own vault is
// only read, for the report.
WorldDatabase::VaultMove WorldDatabase::send_to_vault(std::int64_t from_id, std::int64_t to_id, std::int64_t amount) {
    std::lock_guard lock(_mutex);
    VaultMove out;
    Transaction t(_db);
    out.carried = read_one(_db, "SELECT gold FROM characters WHERE id = ?", from_id);
    out.vault = read_one(_db, "SELECT gold FROM character_vaults WHERE character_id = ?", from_id);
    // A negative amount would pass the balance test below and pull gold out of the other vault.
    if (amount <= 0) {
        out.refusal = "invalid";
        return out;
    }
    if (from_id == to_id) {
        out.refusal = "self";
        return out;
    }
    if (amount > out.carried) {
        out.refusal = "no_gold";
        return out;
    }
    // Read inside the transaction, because write_vault stores a whole balance over this one.
    const std::int64_t theirs = read_one(_db, "SELECT gold FROM character_vaults WHERE character_id = ?", to_id);
    // Plain subtraction is enough: amount lies between 1 and the carried gold here.
    const std::int64_t carried = out.carried - amount;
    if (!write_carried(_db, from_id, carried) || !write_vault(_db, to_id, saturating_add(theirs, amount)) || !t.commit()) {
        out.refusal = "unavailable";
        return out;
    }
    // out.vault stays as read, since the sender's vault has not changed.
    out.carried = carried;
    return out;
}

}  // namespace lw
