#pragma once
// The store's small helpers over SQLite: one prepared statement, and one transaction that
// is rolled back unless committed. Only the store's own files include this.

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace lw {

// One prepared statement, finalized on scope exit.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    [[nodiscard]] bool ok() const { return _stmt != nullptr; }
    Statement& bind(int i, std::int64_t v) {
        sqlite3_bind_int64(_stmt, i, v);
        return *this;
    }
    Statement& bind(int i, const std::string& v) {
        sqlite3_bind_text(_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Ready to run again with new values: a batch prepares its statement once.
    Statement& reset() {
        if (_stmt) {
            sqlite3_reset(_stmt);
            sqlite3_clear_bindings(_stmt);
        }
        return *this;
    }
    bool row() { return _stmt && sqlite3_step(_stmt) == SQLITE_ROW; }
    bool run() {
        if (!_stmt) return false;
        const int rc = sqlite3_step(_stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    [[nodiscard]] std::int64_t integer(int col) const { return sqlite3_column_int64(_stmt, col); }
    [[nodiscard]] std::string text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(_stmt, col))) : std::string();
    }

private:
    sqlite3_stmt* _stmt = nullptr;
};

// Every write runs inside one of these; a write that fails part-way is rolled back.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : _db(db) { sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); }
    ~Transaction() {
        if (!_done) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool commit() {
        _done = true;
        return sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* _db;
    bool _done = false;
};

}  // namespace lw
