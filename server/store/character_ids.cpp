// Character ids that are never given to a second character, so nothing kept under an old
// id (its progress, its items) can reach a new one.

#include <string>

#include "server/store/sqlite_statement.h"
#include "server/store/world_database.h"

namespace lw {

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
    if (!rebuild) return true;
    Transaction t(_db);
    {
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

}  // namespace lw
