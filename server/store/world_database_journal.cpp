// The characters' quests and bestiary kills, one row a character, in a table of their own
// made on first use. A character's row goes with it.

#include "server/store/sqlite_statement.h"
#include "server/store/world_database.h"

namespace lw {

bool WorldDatabase::ensure_journal_table() {
    std::lock_guard lock(_mutex);
    if (!_db) return false;
    return exec("CREATE TABLE IF NOT EXISTS character_journal ("
                "character_id INTEGER PRIMARY KEY REFERENCES characters(id) ON DELETE CASCADE, "
                "quests TEXT NOT NULL, bestiary TEXT NOT NULL)");
}

std::optional<JournalRow> WorldDatabase::journal(std::int64_t character_id) {
    std::lock_guard lock(_mutex);
    Statement s(_db, "SELECT quests, bestiary FROM character_journal WHERE character_id = ?");
    s.bind(1, character_id);
    if (!s.row()) return std::nullopt;
    return JournalRow{s.text(0), s.text(1)};
}

bool WorldDatabase::set_journal(std::int64_t character_id, const JournalRow& row) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement s(_db, "INSERT INTO character_journal (character_id, quests, bestiary) VALUES (?, ?, ?) "
                     "ON CONFLICT(character_id) DO UPDATE SET quests = excluded.quests, bestiary = excluded.bestiary");
    return s.bind(1, character_id).bind(2, row.quests_json).bind(3, row.bestiary_json).run() && t.commit();
}

}  // namespace lw
