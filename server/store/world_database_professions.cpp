// The characters' professions and profession points, one row a character, in a table of
// their own made on first use. A character's row goes with it.

#include "server/store/sqlite_statement.h"
#include "server/store/world_database.h"

namespace lw {

bool WorldDatabase::ensure_profession_table() {
    std::lock_guard lock(_mutex);
    if (!_db) return false;
    return exec("CREATE TABLE IF NOT EXISTS character_profession ("
                "character_id INTEGER PRIMARY KEY REFERENCES characters(id) ON DELETE CASCADE, "
                "profession TEXT NOT NULL, points INTEGER NOT NULL DEFAULT 0)");
}

std::optional<ProfessionRow> WorldDatabase::profession(std::int64_t character_id) {
    std::lock_guard lock(_mutex);
    Statement s(_db, "SELECT profession, points FROM character_profession WHERE character_id = ?");
    s.bind(1, character_id);
    if (!s.row()) return std::nullopt;
    return ProfessionRow{s.text(0), s.integer(1)};
}

bool WorldDatabase::set_profession(std::int64_t character_id, const ProfessionRow& row) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement s(_db, "INSERT INTO character_profession (character_id, profession, points) VALUES (?, ?, ?) "
                     "ON CONFLICT(character_id) DO UPDATE SET profession = excluded.profession, points = excluded.points");
    return s.bind(1, character_id).bind(2, row.profession).bind(3, row.points).run() && t.commit();
}

}  // namespace lw
