// Map objects players have shoved, as the piles of the anchor cells they changed: one row a
// cell, the ids bottom first, so a restarted world sets them where they were left. The
// table is made on first use.

#include <charconv>

#include "server/store/sqlite_statement.h"
#include "server/store/world_database.h"

namespace lw {

namespace {

std::string joined(const std::vector<std::int32_t>& ids) {
    std::string out;
    for (const std::int32_t id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
    return out;
}

// Nullopt for text that is not a comma list of ids (a row written by something else).
std::optional<std::vector<std::int32_t>> split(const std::string& text) {
    std::vector<std::int32_t> ids;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        std::int32_t id = 0;
        const auto [next, error] = std::from_chars(at, end, id);
        if (error != std::errc() || (next != end && *next != ',')) return std::nullopt;
        ids.push_back(id);
        at = next == end ? end : next + 1;
    }
    return ids;
}

}  // namespace

bool WorldDatabase::ensure_map_pile_table() {
    std::lock_guard lock(_mutex);
    if (!_db) return false;
    return exec("CREATE TABLE IF NOT EXISTS map_piles (map TEXT NOT NULL, x INTEGER NOT NULL, y INTEGER NOT NULL, "
                "z INTEGER NOT NULL, objects TEXT NOT NULL, PRIMARY KEY (map, x, y, z))");
}

std::vector<PileRow> WorldDatabase::map_piles(const std::string& map, std::size_t limit) {
    std::lock_guard lock(_mutex);
    std::vector<PileRow> rows;
    Statement s(_db, "SELECT x, y, z, objects FROM map_piles WHERE map = ? ORDER BY rowid LIMIT ?");
    s.bind(1, map).bind(2, static_cast<std::int64_t>(limit));
    while (s.row()) {
        std::optional<std::vector<std::int32_t>> ids = split(s.text(3));
        if (!ids) continue;
        rows.push_back({static_cast<std::int32_t>(s.integer(0)), static_cast<std::int32_t>(s.integer(1)),
                        static_cast<std::int32_t>(s.integer(2)), std::move(*ids)});
    }
    return rows;
}

bool WorldDatabase::set_map_piles(const std::string& map, const std::vector<PileRow>& piles) {
    if (piles.empty()) return true;
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    for (const PileRow& p : piles) {
        Statement s(_db, "INSERT INTO map_piles (map, x, y, z, objects) VALUES (?, ?, ?, ?, ?) "
                         "ON CONFLICT(map, x, y, z) DO UPDATE SET objects = excluded.objects");
        if (!s.bind(1, map).bind(2, p.x).bind(3, p.y).bind(4, p.z).bind(5, joined(p.objects)).run()) return false;
    }
    return t.commit();
}

}  // namespace lw
