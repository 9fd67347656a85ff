// Each character's entries and clears of the dungeons, one row a character and dungeon,
// in a table of its own made on first use. A character's rows go with it.

#include "server/store/sqlite_statement.h"
#include "server/store/world_database.h"

namespace lw {

// Keeps a day's entry count beside the lifetime clears and best time of a character in a dungeon.
// Entries and clears are written by separate upserts that leave each other's columns alone, so
// either may come first and create the row. The stored count belongs to the stored day, and the
// code that reads or raises it compares that day with the caller's.
bool WorldDatabase::ensure_dungeon_table() {
    std::lock_guard lock(_mutex);
    if (!_db) return false;
    return exec("CREATE TABLE IF NOT EXISTS dungeon_records ("
                "character_id INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE, "
                "dungeon_id TEXT NOT NULL, day INTEGER NOT NULL DEFAULT 0, used INTEGER NOT NULL DEFAULT 0, "
                "clears INTEGER NOT NULL DEFAULT 0, best_time_ms INTEGER NOT NULL DEFAULT 0, "
                "PRIMARY KEY (character_id, dungeon_id))");
}

DungeonRecord WorldDatabase::dungeon_record(std::int64_t character_id, const std::string& dungeon_id, std::int64_t day) {
    std::lock_guard lock(_mutex);
    Statement s(_db, "SELECT day, used, clears, best_time_ms FROM dungeon_records WHERE character_id = ? AND dungeon_id = ?");
    s.bind(1, character_id).bind(2, dungeon_id);
    if (!s.row()) return {};
    // A count from another day reads as 0 while the row stays unchanged: with day 5 and used 2
    // stored, day 5 gives 2 and day 6 gives 0.
    return {s.integer(0) == day ? s.integer(1) : 0, s.integer(2), s.integer(3)};
}

bool WorldDatabase::count_dungeon_entry(std::int64_t character_id, const std::string& dungeon_id, std::int64_t day) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    // Plain column names mean the stored row, and excluded means the new one, so the CASE still
    // sees the old day. Day 5 with used 2 becomes 3 on day 5, but 1 on day 6.
    Statement s(_db, "INSERT INTO dungeon_records (character_id, dungeon_id, day, used) VALUES (?, ?, ?, 1) "
                     "ON CONFLICT(character_id, dungeon_id) DO UPDATE SET "
                     "used = CASE WHEN day = excluded.day THEN used + 1 ELSE 1 END, day = excluded.day");
    return s.bind(1, character_id).bind(2, dungeon_id).bind(3, day).run() && t.commit();
}

std::optional<std::pair<DungeonRecord, bool>> WorldDatabase::record_dungeon_clear(std::int64_t character_id,
                                                                                  const std::string& dungeon_id,
                                                                                  std::int64_t time_ms) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    std::int64_t best = 0, clears = 0, day = 0, used = 0;
    {
        Statement s(_db, "SELECT day, used, clears, best_time_ms FROM dungeon_records WHERE character_id = ? AND dungeon_id = ?");
        s.bind(1, character_id).bind(2, dungeon_id);
        if (s.row()) day = s.integer(0), used = s.integer(1), clears = s.integer(2), best = s.integer(3);
    }
    // A best of 0 means no time yet, so a first clear is a record. With 90000 stored, 85000 is a
    // record and an equal 90000 is not.
    const bool record = best <= 0 || time_ms < best;
    const DungeonRecord after{used, clears + 1, record ? time_ms : best};
    // The day and used values matter only when the row is new; on conflict the entry columns stay
    // as they were.
    Statement w(_db, "INSERT INTO dungeon_records (character_id, dungeon_id, day, used, clears, best_time_ms) "
                     "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(character_id, dungeon_id) DO UPDATE SET "
                     "clears = excluded.clears, best_time_ms = excluded.best_time_ms");
    if (!w.bind(1, character_id).bind(2, dungeon_id).bind(3, day).bind(4, used).bind(5, after.clears)
             .bind(6, after.best_time_ms).run() || !t.commit())
        return std::nullopt;
    return std::pair{after, record};
}

}  // namespace lw
