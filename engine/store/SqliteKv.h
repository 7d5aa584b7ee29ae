#pragma once
// KvStore in one SQLite table (key TEXT PRIMARY KEY, type INTEGER, value). Every set is its own committed
// statement in WAL mode, so a killed process keeps everything set before it died. Nothing is cached: each get
// reads the file, so a value edited or damaged on disk is seen at once.
#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/store/KvStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SqliteKv final : public KvStore {
public:
    /// Opens or creates the store at path; a damaged file is moved aside first and an empty store made.
    /// Null, with an error naming the path and the fix, when the file cannot be opened or a write does not
    /// go through, or no store can be made there.
    static std::unique_ptr<SqliteKv> open(const std::string& path);
    /// Closes the file; every set has already been committed.
    ~SqliteKv() override;
    SqliteKv(const SqliteKv&) = delete;
    SqliteKv& operator=(const SqliteKv&) = delete;

    /// The stored int, or def when absent, of another type or damaged.
    int getInt(std::string_view key, int def = 0) override;
    /// The stored float bit for bit, or def when absent, of another type or damaged.
    float getFloat(std::string_view key, float def = 0.f) override;
    /// The stored string, or def when absent, of another type or damaged.
    std::string getString(std::string_view key, std::string_view def = {}) override;
    /// Replaces any value under key and commits before returning.
    void setInt(std::string_view key, int value) override;
    /// Replaces any value under key and commits before returning; NaN keeps its bits.
    void setFloat(std::string_view key, float value) override;
    /// Replaces any value under key and commits before returning.
    void setString(std::string_view key, std::string_view value) override;
    /// True when key holds a row, whatever its type or state.
    bool has(std::string_view key) override;
    /// Removes key and commits; nothing happens when it is absent.
    void erase(std::string_view key) override;
    /// Removes every key and commits.
    void eraseAll() override;
    /// One SQLite transaction (BEGIN IMMEDIATE ... COMMIT); a failed write inside rolls all of it back.
    bool transaction(const std::function<void()>& writes) override;

    /// The database file this store lives in.
    const std::string& path() const { return path_; }

    /// How opening a file of a store fails, as it does for a user without the rights to it: refused
    /// outright (CantOpen, Perm), or given only for reading (ReadOnly), which SQLite falls back to when it
    /// may not write.
    enum class OpenFault { CantOpen, Perm, ReadOnly };
    /// Test seam: from now on, every open of a file whose path ends with suffix fails that way (tests run as
    /// root, whom file modes do not stop). An empty list puts back the plain opens.
    static void setOpenFaultsForTest(std::vector<std::pair<std::string, OpenFault>> faults);

    /// The cached statements, prepared once at open.
    enum Stmt { Get, Set, Has, Erase, EraseAll, StmtCount };
    using Statements = std::array<sqlite3_stmt*, StmtCount>;

private:
    SqliteKv(std::string path, sqlite3* db, const Statements& stmts);

    // Steps the Get statement for key; true with a row of the wanted type ready in columns 0 and 1.
    bool fetch(std::string_view key, int wanted, std::string_view op);
    // Steps a set or erase statement whose binding returned rc, logging any failure.
    void commit(sqlite3_stmt* st, int rc, std::string_view op, std::string_view key);
    // Logs a failing call once per op and SQLite message, so a full disk cannot flood the log.
    void fail(std::string_view op, std::string_view key);

    std::string path_;
    sqlite3* db_ = nullptr;
    Statements stmts_{};
    std::set<std::string, std::less<>> failuresLogged_;
    int txDepth_ = 0;        // open transaction() calls
    bool txFailed_ = false;  // a write inside the open transaction failed

};

}  // namespace eng
