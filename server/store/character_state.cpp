// What the store keeps with a character beside its row: state under a key (the hotbar, ...)
// that goes with the character, and ids that are never given to a second character, so
// nothing kept under an old id can reach a new one.

#include <string>

#include "server/store/sqlite_statement.h"
#include "server/store/world_database.h"

namespace lw {

namespace {

constexpr const char* STATE_TABLE = R"(
CREATE TABLE IF NOT EXISTS character_state (
    character_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
    key TEXT NOT NULL,
    value TEXT NOT NULL,
    PRIMARY KEY (character_id, key));
)";

}  // namespace

bool WorldDatabase::ensure_character_tables() {
    // Runs with foreign keys off: the rebuild below must not cascade into the items.
    std::string layout;
    {
        Statement s(_db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'characters'");
        if (!s.row()) return false;
        layout = s.text(0);
    }
    const std::string plain = "id INTEGER PRIMARY KEY,";
    const bool rebuild = layout.find("AUTOINCREMENT") == std::string::npos;
    if (rebuild && layout.find(plain) == std::string::npos) return false;
    {
        Statement s(_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'character_state'");
        if (s.row() && !rebuild) return true;
    }
    Transaction t(_db);
    if (!exec(STATE_TABLE)) return false;
    if (rebuild) {
        // SQLite gives a deleted highest id again unless the key is AUTOINCREMENT, which only a
        // new table can have: the same columns (whatever they are by now) under a new name,
        // the rows copied, the old table replaced.
        std::string copy = layout;
        copy.replace(copy.find(plain), plain.size(), "id INTEGER PRIMARY KEY AUTOINCREMENT,");
        const std::string head = "CREATE TABLE characters";
        if (copy.compare(0, head.size(), head) != 0) return false;
        copy.replace(0, head.size(), "CREATE TABLE characters_rebuilt");
        if (!exec(copy.c_str()) || !exec("INSERT INTO characters_rebuilt SELECT * FROM characters") ||
            !exec("DROP TABLE characters") || !exec("ALTER TABLE characters_rebuilt RENAME TO characters"))
            return false;
    }
    return t.commit();
}

void WorldDatabase::set_character_state(std::int64_t character_id, const std::string& key, const std::string& value) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement s(_db, "INSERT OR REPLACE INTO character_state (character_id, key, value) "
                     "SELECT id, ?, ? FROM characters WHERE id = ?");
    if (s.bind(1, key).bind(2, value).bind(3, character_id).run()) t.commit();
}

std::optional<std::string> WorldDatabase::character_state(std::int64_t character_id, const std::string& key) {
    std::lock_guard lock(_mutex);
    Statement s(_db, "SELECT value FROM character_state WHERE character_id = ? AND key = ?");
    if (!s.bind(1, character_id).bind(2, key).row()) return std::nullopt;
    return s.text(0);
}

}  // namespace lw
