// What characters earn in the world (vitals, experience, points, attributes, skills,
// the job's level and points), their cells and the accounts' key bindings: kept in tables
// of their own beside the layout the store opens with, created on first use; columns
// added later are added to an older store's table when it opens. A character's rows go with it.

#include <set>

#include "server/store/sqlite_statement.h"
#include "server/store/world_database.h"

namespace lw {

namespace {

// Stores the progress of many characters and their cells in one transaction, and reads progress
// back one character at a time. Setup has to run first, because it both creates the tables and
// brings an older character_progress up to the columns that the queries name. A saved level goes
// to two places, the progress row and the characters table, and the two are written together so
// they agree. Key bindings follow a simpler path, as one text per account that is stored and
// returned without being parsed.
constexpr const char* PROGRESS_SCHEMA = R"(
CREATE TABLE IF NOT EXISTS character_progress (
  character_id INTEGER PRIMARY KEY REFERENCES characters(id) ON DELETE CASCADE,
  hp INTEGER NOT NULL, mana INTEGER NOT NULL, experience INTEGER NOT NULL, level INTEGER NOT NULL,
  stat_points INTEGER NOT NULL, skill_points INTEGER NOT NULL,
  attributes TEXT NOT NULL, skills TEXT NOT NULL, hotbar TEXT NOT NULL DEFAULT '',
  job_level INTEGER NOT NULL DEFAULT 1, job_experience INTEGER NOT NULL DEFAULT 0, job_points INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS account_hotkeys (
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  hotkeys TEXT NOT NULL);
)";

// Columns of character_progress that a store made before them lacks, with their additions.
constexpr std::pair<const char*, const char*> LATER_PROGRESS_COLUMNS[] = {
    {"job_level", "ALTER TABLE character_progress ADD COLUMN job_level INTEGER NOT NULL DEFAULT 1"},
    {"job_experience", "ALTER TABLE character_progress ADD COLUMN job_experience INTEGER NOT NULL DEFAULT 0"},
    {"job_points", "ALTER TABLE character_progress ADD COLUMN job_points INTEGER NOT NULL DEFAULT 0"},
};

}  // namespace

bool WorldDatabase::ensure_progress_tables() {
    std::lock_guard lock(_mutex);
    if (!_db) return false;
    // Creation and column additions share one transaction, so a failure midway does not commit a
    // half-upgraded table.
    Transaction t(_db);
    if (!exec(PROGRESS_SCHEMA)) return false;
    std::set<std::string> columns;
    {
        // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so the columns it really
        // has are looked up. The inner block ends this read before the table is altered.
        Statement s(_db, "SELECT name FROM pragma_table_info('character_progress')");
        while (s.row()) columns.insert(s.text(0));
    }
    // Adding a column that is already there is an error in SQLite, hence the check. A new table
    // has them all and skips each addition. A further column belongs in both the schema and this
    // list, with a default, since existing rows need a value for a NOT NULL column.
    for (const auto& [column, addition] : LATER_PROGRESS_COLUMNS)
        if (!columns.contains(column) && !exec(addition)) return false;
    return t.commit();
}

std::optional<ProgressRow> WorldDatabase::progress(std::int64_t character_id) {
    std::lock_guard lock(_mutex);
    Statement s(_db, "SELECT hp, mana, experience, level, stat_points, skill_points, attributes, skills, hotbar, "
                          "job_level, job_experience, job_points FROM character_progress WHERE character_id = ?");
    s.bind(1, character_id);
    if (!s.row()) return std::nullopt;
    // Filled by position: the id comes from the argument, so column 0 is hp and column 11 is
    // job_points. The select list and the fields of ProgressRow must keep the same order.
    return ProgressRow{character_id, s.integer(0), s.integer(1), s.integer(2),  s.integer(3),  s.integer(4), s.integer(5),
                       s.text(6),    s.text(7),    s.text(8),    s.integer(9), s.integer(10), s.integer(11)};
}

bool WorldDatabase::save_batch(const std::vector<ProgressRow>& progress, const std::vector<PositionRow>& positions) {
    // With nothing to save, this succeeds without taking the lock or opening a transaction.
    if (progress.empty() && positions.empty()) return true;
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    // Prepared once for the whole batch: a tick saves many characters.
    Statement s(_db, "INSERT INTO character_progress (character_id, hp, mana, experience, level, stat_points, "
                     "skill_points, attributes, skills, hotbar, job_level, job_experience, job_points) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                     "ON CONFLICT(character_id) DO UPDATE SET hp = excluded.hp, mana = excluded.mana, "
                     "experience = excluded.experience, level = excluded.level, "
                     "stat_points = excluded.stat_points, skill_points = excluded.skill_points, "
                     "attributes = excluded.attributes, skills = excluded.skills, hotbar = excluded.hotbar, "
                     "job_level = excluded.job_level, job_experience = excluded.job_experience, "
                     "job_points = excluded.job_points");
    // The ranking in characters_by_level sorts by the level in characters, so that copy has to
    // follow the progress row.
    Statement level(_db, "UPDATE characters SET level = ? WHERE id = ?");
    // Setting placed along with the cell marks the stored coordinates as a real position.
    Statement place(_db, "UPDATE characters SET x = ?, y = ?, z = ?, placed = 1 WHERE id = ?");
    for (const ProgressRow& p : progress) {
        // A statement that has run must be reset before SQLite accepts new bindings, so each reuse
        // starts with reset. One failed row ends the batch before the commit.
        if (!s.reset().bind(1, p.character_id).bind(2, p.hp).bind(3, p.mana).bind(4, p.experience).bind(5, p.level)
                 .bind(6, p.stat_points).bind(7, p.skill_points).bind(8, p.attributes_json).bind(9, p.skills_json)
                 .bind(10, p.hotbar_json).bind(11, p.job_level).bind(12, p.job_experience).bind(13, p.job_points).run() ||
            !level.reset().bind(1, p.level).bind(2, p.character_id).run())
            return false;
    }
    // Positions are a list of their own, so a character can have its cell saved without its
    // progress, or the reverse.
    for (const PositionRow& c : positions)
        if (!place.reset().bind(1, c.x).bind(2, c.y).bind(3, c.z).bind(4, c.character_id).run()) return false;
    return t.commit();
}

std::string WorldDatabase::hotkeys(std::int64_t account_id) {
    std::lock_guard lock(_mutex);
    Statement s(_db, "SELECT hotkeys FROM account_hotkeys WHERE account_id = ?");
    s.bind(1, account_id);
    // An account that has saved no bindings gives an empty string, as does one whose stored text
    // is empty.
    return s.row() ? s.text(0) : std::string();
}

bool WorldDatabase::set_hotkeys(std::int64_t account_id, const std::string& json) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    Statement s(_db, "INSERT INTO account_hotkeys (account_id, hotkeys) VALUES (?, ?) "
                          "ON CONFLICT(account_id) DO UPDATE SET hotkeys = excluded.hotkeys");
    // The account is the primary key, so a second save overwrites the first and the row count
    // stays at one.
    return s.bind(1, account_id).bind(2, json).run() && t.commit();
}

}  // namespace lw
