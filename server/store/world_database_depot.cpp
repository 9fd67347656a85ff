// Depot and stash items, one row a slot, in a table per kind of owner so each goes with
// its character, account or guild. Upgrades set into an item are kept as a JSON list.

#include "engine/core/Value.h"
#include "server/store/sqlite_statement.h"
#include "server/store/world_database.h"

namespace lw {

namespace {

// Reads one storage at a time and replaces one or several at once, with the three kinds sharing
// one row layout. The kind picks a fixed set of statements, so loading and saving run the same
// code for each. A save clears and refills the storages in one transaction, which can also take in
// a backpack. The tables must exist before either runs, and the primary key allows one item per
// slot of an owner.
constexpr const char* DEPOT_SCHEMA = R"(
CREATE TABLE IF NOT EXISTS character_depot_items (
  owner INTEGER NOT NULL REFERENCES characters(id) ON DELETE CASCADE,
  slot INTEGER NOT NULL, def TEXT NOT NULL, count INTEGER NOT NULL,
  quality TEXT NOT NULL DEFAULT 'common', sockets INTEGER NOT NULL DEFAULT 0, socketed TEXT NOT NULL DEFAULT '[]',
  PRIMARY KEY (owner, slot));
CREATE TABLE IF NOT EXISTS account_depot_items (
  owner INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  slot INTEGER NOT NULL, def TEXT NOT NULL, count INTEGER NOT NULL,
  quality TEXT NOT NULL DEFAULT 'common', sockets INTEGER NOT NULL DEFAULT 0, socketed TEXT NOT NULL DEFAULT '[]',
  PRIMARY KEY (owner, slot));
CREATE TABLE IF NOT EXISTS guild_stash_items (
  owner INTEGER NOT NULL REFERENCES guilds(id) ON DELETE CASCADE,
  slot INTEGER NOT NULL, def TEXT NOT NULL, count INTEGER NOT NULL,
  quality TEXT NOT NULL DEFAULT 'common', sockets INTEGER NOT NULL DEFAULT 0, socketed TEXT NOT NULL DEFAULT '[]',
  PRIMARY KEY (owner, slot));
)";

// The statements of one kind; the table names are fixed here, never taken from a request.
struct Sql {
    const char* select;
    const char* clear;
    const char* insert;
};

// The select's column order is the one stored_items reads by index, and the insert's is the one
// save_storage binds, so a new column has to be added for each kind and in both callers.
Sql sql_of(Storage kind) {
    switch (kind) {
        case Storage::ACCOUNT_DEPOT:
            return {"SELECT slot, def, count, quality, sockets, socketed FROM account_depot_items WHERE owner = ? ORDER BY slot",
                    "DELETE FROM account_depot_items WHERE owner = ?",
                    "INSERT INTO account_depot_items (owner, slot, def, count, quality, sockets, socketed) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)"};
        case Storage::GUILD_STASH:
            return {"SELECT slot, def, count, quality, sockets, socketed FROM guild_stash_items WHERE owner = ? ORDER BY slot",
                    "DELETE FROM guild_stash_items WHERE owner = ?",
                    "INSERT INTO guild_stash_items (owner, slot, def, count, quality, sockets, socketed) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)"};
        // This kind leaves the switch for the return below it. A kind with no case of its own
        // would land there too, and its rows would go to character_depot_items.
        case Storage::CHARACTER_DEPOT:
            break;
    }
    return {"SELECT slot, def, count, quality, sockets, socketed FROM character_depot_items WHERE owner = ? ORDER BY slot",
            "DELETE FROM character_depot_items WHERE owner = ?",
            "INSERT INTO character_depot_items (owner, slot, def, count, quality, sockets, socketed) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)"};
}

std::vector<std::string> upgrades_of(const std::string& text) {
    std::vector<std::string> out;
    const engine::Value ids = engine::val::parse(text);
    // JSON other than a list gives no upgrades, and entries that are not strings are dropped:
    // ["a", 3, "b"] gives a and b.
    if (!ids.is_array()) return out;
    for (const engine::Value& id : ids)
        if (id.is_string()) out.push_back(id.get<std::string>());
    return out;
}

}  // namespace

bool WorldDatabase::ensure_depot_tables() {
    std::lock_guard lock(_mutex);
    if (!_db) return false;
    Transaction t(_db);
    return exec(DEPOT_SCHEMA) && t.commit();
}

std::vector<EquipmentRow> WorldDatabase::stored_items(Storage kind, std::int64_t owner) {
    std::lock_guard lock(_mutex);
    Statement s(_db, sql_of(kind).select);
    s.bind(1, owner);
    std::vector<EquipmentRow> items;
    while (s.row()) {
        EquipmentRow row;
        // The ItemRow part is filled by position from columns 0 to 4; the upgrades in column 5
        // need decoding first.
        static_cast<ItemRow&>(row) = {s.integer(0), s.text(1), s.integer(2), s.text(3), s.integer(4)};
        row.socketed = upgrades_of(s.text(5));
        items.push_back(std::move(row));
    }
    return items;
}

bool WorldDatabase::save_storage(const std::vector<StorageRows>& grids, std::int64_t backpack_owner,
                                 const std::vector<ItemRow>* backpack) {
    std::lock_guard lock(_mutex);
    Transaction t(_db);
    for (const StorageRows& grid : grids) {
        const Sql sql = sql_of(grid.kind);
        Statement clear(_db, sql.clear);
        // Old rows go first, or a slot still in use would break the primary key. A grid without
        // items thus empties its storage, and two items in one slot make the save fail.
        if (!clear.bind(1, grid.owner).run()) return false;
        for (const EquipmentRow& item : grid.items) {
            Statement s(_db, sql.insert);
            if (!s.bind(1, grid.owner).bind(2, item.slot).bind(3, item.def).bind(4, item.count).bind(5, item.quality)
                     .bind(6, item.sockets).bind(7, engine::Value(item.socketed).dump()).run())
                return false;
        }
    }
    // The backpack shares the transaction, so an item moved between it and a storage is saved in
    // both places or in neither. Null leaves the stored backpack as it is.
    if (backpack && !write_inventory(backpack_owner, *backpack)) return false;
    return t.commit();
}

}  // namespace lw
