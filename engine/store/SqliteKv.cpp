#include "engine/store/SqliteKv.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/store/KvDiag.h"

namespace eng {
namespace {

constexpr const char* kSql[SqliteKv::StmtCount] = {
    "SELECT type, value FROM kv WHERE key = ?1",
    "INSERT OR REPLACE INTO kv(key, type, value) VALUES(?1, ?2, ?3)",
    "SELECT 1 FROM kv WHERE key = ?1",
    "DELETE FROM kv WHERE key = ?1",
    "DELETE FROM kv",
};

// The value column has no declared type on purpose: any affinity would let SQLite rewrite -0.0 as integer 0.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER, value) WITHOUT ROWID";

// What to do when the store cannot be opened or written: said with the file's name, then the game stops.
constexpr const char* kFix =
    "To fix it: let this user read and write the file, the \"-wal\" and \"-shm\" files beside it and their "
    "folder (chown or chmod them back, for instance after running the game as another user), free some disk "
    "space, or close another copy of the game that holds it.";

// Another instance of the game may hold the file for a moment; wait a little rather than drop a write.
constexpr int kBusyMs = 1000;

enum class Fault { None, Damaged, Fatal };

struct Opened {
    sqlite3* db = nullptr;
    SqliteKv::Statements stmts{};
};

void closeAll(Opened& o) {
    for (auto*& s : o.stmts) {
        sqlite3_finalize(s);
        s = nullptr;
    }
    sqlite3_close_v2(o.db);
    o.db = nullptr;
}

// Faults that say a file that opened is not a usable store of ours. Anything else may pass or is not the
// file's fault (busy, out of memory, disk full, I/O), or is a file this user may not open or write (its
// mode, its owner): that file is healthy as far as anyone knows and stays where it is.
Fault classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_ERROR:  // a table of another shape
        case SQLITE_FORMAT:
            return Fault::Damaged;
        default:
            return Fault::Fatal;
    }
}

// --- the test seam for files this user may not open ------------------------------------------------------

std::vector<std::pair<std::string, SqliteKv::OpenFault>>& openFaults() {
    static std::vector<std::pair<std::string, SqliteKv::OpenFault>> faults;
    return faults;
}

const SqliteKv::OpenFault* faultFor(const char* name) {
    if (!name) return nullptr;
    const std::string_view n(name);
    for (const auto& [suffix, fault] : openFaults())
        if (n.ends_with(suffix)) return &fault;
    return nullptr;
}

sqlite3_vfs* realVfs() {
    static sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
    return real;
}

// A VFS that passes everything to the default one, except that the files named in the seam open as they would
// for a user without the rights to them.
int faultOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    if (const auto* f = faultFor(name)) {
        if (*f == SqliteKv::OpenFault::CantOpen) return SQLITE_CANTOPEN;
        if (*f == SqliteKv::OpenFault::Perm) return SQLITE_PERM;
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    return realVfs()->xOpen(realVfs(), name, file, flags, outFlags);
}
int faultDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return realVfs()->xDelete(realVfs(), name, syncDir);
}
int faultAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    const auto* f = faultFor(name);
    const int rc = realVfs()->xAccess(realVfs(), name, flags, out);
    if (rc == SQLITE_OK && f && flags == SQLITE_ACCESS_READWRITE) *out = 0;
    return rc;
}
int faultFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return realVfs()->xFullPathname(realVfs(), name, n, out);
}
int faultRandomness(sqlite3_vfs*, int n, char* out) { return realVfs()->xRandomness(realVfs(), n, out); }
int faultSleep(sqlite3_vfs*, int us) { return realVfs()->xSleep(realVfs(), us); }
int faultCurrentTime(sqlite3_vfs*, double* t) { return realVfs()->xCurrentTime(realVfs(), t); }
int faultGetLastError(sqlite3_vfs*, int n, char* out) {
    return realVfs()->xGetLastError ? realVfs()->xGetLastError(realVfs(), n, out) : 0;
}
int faultCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) {
    return realVfs()->xCurrentTimeInt64(realVfs(), t);
}

constexpr const char* kFaultVfs = "kvstore-open-faults";

// The VFS name for sqlite3_open_v2: the seam's while faults are set, else the default.
const char* vfsName() {
    if (openFaults().empty()) return nullptr;
    static sqlite3_vfs vfs{};
    static const bool registered = [] {
        sqlite3_vfs& v = vfs;
        sqlite3_vfs* real = realVfs();
        v.iVersion = std::min(real->iVersion, 2);
        v.szOsFile = real->szOsFile;
        v.mxPathname = real->mxPathname;
        v.zName = kFaultVfs;
        v.xOpen = faultOpen;
        v.xDelete = faultDelete;
        v.xAccess = faultAccess;
        v.xFullPathname = faultFullPathname;
        v.xRandomness = faultRandomness;
        v.xSleep = faultSleep;
        v.xCurrentTime = faultCurrentTime;
        v.xGetLastError = faultGetLastError;
        v.xCurrentTimeInt64 = real->iVersion >= 2 ? faultCurrentTimeInt64 : nullptr;
        return sqlite3_vfs_register(&v, 0) == SQLITE_OK;
    }();
    return registered ? vfs.zName : nullptr;
}

// Runs sql and keeps the first column of its first row in out.
int firstText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

// Writes a key no one else uses, reads it back and deletes it, in one transaction; SQLITE_OK once it commits.
int writeCheck(sqlite3* db) {
    constexpr const char* kKey = "kvstore.write-check";
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    const std::string where = std::string(" WHERE key = '") + kKey + "'";
    const std::string insert =
        std::string("INSERT OR REPLACE INTO kv(key, type, value) VALUES('") + kKey + "', 1, 7)";
    rc = sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    std::string back;
    rc = firstText(db, ("SELECT value FROM kv" + where).c_str(), back);
    if (rc != SQLITE_OK) return rc;
    if (back != "7") return SQLITE_CORRUPT;
    rc = sqlite3_exec(db, ("DELETE FROM kv" + where).c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

Fault tryOpen(const std::string& path, Opened& out, std::string& why) {
    auto failed = [&](int rc) {
        why = out.db ? sqlite3_errmsg(out.db) : sqlite3_errstr(rc);
        closeAll(out);
        return classify(rc);
    };
    int rc = sqlite3_open_v2(path.c_str(), &out.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfsName());
    if (rc != SQLITE_OK) return failed(rc);
    sqlite3_extended_result_codes(out.db, 1);
    sqlite3_busy_timeout(out.db, kBusyMs);
    // Closing would checkpoint a leftover WAL into the file under test; a file found damaged must keep its bytes.
    sqlite3_db_config(out.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_db_readonly(out.db, "main") == 1) {
        why = "the file is read-only";
        closeAll(out);
        return Fault::Fatal;
    }
    // Everything is checked before anything is written, so a file moved aside keeps the bytes it had.
    // A header can be intact while the pages behind it are not; the save is small, so check them all now
    // rather than fail key by key later.
    std::string check;
    if ((rc = firstText(out.db, "PRAGMA quick_check", check)) != SQLITE_OK) return failed(rc);
    if (check != "ok") {
        why = "integrity check: " + check;
        closeAll(out);
        return Fault::Damaged;
    }
    std::string haveTable;
    rc = firstText(out.db, "SELECT 'yes' FROM sqlite_schema WHERE type = 'table' AND name = 'kv'", haveTable);
    if (rc != SQLITE_OK) return failed(rc);
    if (haveTable.empty() && (rc = sqlite3_exec(out.db, kCreate, nullptr, nullptr, nullptr)) != SQLITE_OK)
        return failed(rc);
    // Preparing fails on a kv table of another shape.
    for (int i = 0; i < SqliteKv::StmtCount; ++i) {
        rc = sqlite3_prepare_v3(out.db, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &out.stmts[i], nullptr);
        if (rc != SQLITE_OK) return failed(rc);
    }
    std::string mode;
    if ((rc = firstText(out.db, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return failed(rc);
    if (mode != "wal") Log::warn("KvStore " + path + ": WAL is not available, journal mode " + mode);
    if ((rc = sqlite3_exec(out.db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return failed(rc);
    // A save can open and read well and still take no write, when the "-wal" or "-shm" file beside it
    // belongs to another user: then every set would fail later and nothing would be saved. Write one key,
    // read it back and take it out again, all in one transaction that must commit.
    if ((rc = writeCheck(out.db)) != SQLITE_OK) {
        why = std::string("a write does not go through: ") + sqlite3_errmsg(out.db);
        sqlite3_exec(out.db, "ROLLBACK", nullptr, nullptr, nullptr);
        closeAll(out);
        return Fault::Fatal;
    }
    sqlite3_db_config(out.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Fault::None;
}

bool exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

bool isRegularFile(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A free name, so a second damaged file never overwrites the copy kept from the first.
std::string asideName(const std::string& path) {
    const std::string base = path + ".damaged";
    for (int n = 0; n < 1000; ++n) {
        std::string name = n == 0 ? base : base + "." + std::to_string(n);
        if (!exists(name) && !exists(name + "-wal") && !exists(name + "-journal")) return name;
    }
    return {};
}

std::string errnoText() { return std::generic_category().message(errno); }

// Moves the file and its journals aside. A journal may hold the newest writes, so it stays with the copy;
// left here, SQLite would delete it when it makes the new empty file.
bool moveAside(const std::string& path, std::string& aside, std::string& why) {
    aside = asideName(path);
    if (aside.empty()) {
        why = "no free name to move it aside";
        return false;
    }
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        why = "cannot move it aside: " + errnoText();
        return false;
    }
    for (const char* side : {"-wal", "-journal"}) {
        const std::string from = path + side;
        if (!exists(from)) continue;
        if (::rename(from.c_str(), (aside + side).c_str()) != 0 && ::unlink(from.c_str()) != 0) {
            why = "cannot move " + from + " aside: " + errnoText();
            return false;
        }
    }
    ::unlink((path + "-shm").c_str());  // only an index into the old WAL
    return true;
}

// Resets a cached statement on every way out, so no read stays open and no binding outlives its text.
struct ResetOnExit {
    sqlite3_stmt* st;
    ~ResetOnExit() {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
};

// An empty view may carry a null pointer, which SQLite would bind as NULL instead of "".
int bindText(sqlite3_stmt* st, int index, std::string_view text) {
    return sqlite3_bind_text64(st, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

// NaN cannot be a REAL in SQLite (it binds as NULL), so it alone is kept as its four bytes, high byte first.
std::array<unsigned char, 4> nanBytes(float f) {
    const auto bits = std::bit_cast<std::uint32_t>(f);
    return {static_cast<unsigned char>(bits >> 24), static_cast<unsigned char>(bits >> 16),
            static_cast<unsigned char>(bits >> 8), static_cast<unsigned char>(bits)};
}

float nanFromBytes(const unsigned char* b) {
    const std::uint32_t bits = (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) |
                               (std::uint32_t{b[2]} << 8) | std::uint32_t{b[3]};
    return std::bit_cast<float>(bits);
}

}  // namespace

std::unique_ptr<SqliteKv> SqliteKv::open(const std::string& path) {
    if (path.empty()) {
        Log::error("KvStore: cannot open a store with no path");
        return nullptr;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
        Log::warn("KvStore: " + path + " is empty (0 bytes); starting a new store in it");
    Opened o;
    std::string why;
    Fault fault = tryOpen(path, o, why);
    if (fault == Fault::Damaged) {
        std::string aside, moveWhy;
        if (isRegularFile(path) && moveAside(path, aside, moveWhy)) {
            Log::error("KvStore: " + path + " is unreadable (" + why + "); moved to " + aside + ", starting empty");
            fault = tryOpen(path, o, why);
        } else {
            if (!moveWhy.empty()) why += "; " + moveWhy;
            fault = Fault::Fatal;
        }
    }
    if (fault != Fault::None) {
        Log::error("KvStore: cannot open " + path + " (" + why + "). The file is kept as it is. " + kFix);
        return nullptr;
    }
    return std::unique_ptr<SqliteKv>(new SqliteKv(path, o.db, o.stmts));
}

SqliteKv::SqliteKv(std::string path, sqlite3* db, const Statements& stmts)
    : path_(std::move(path)), db_(db), stmts_(stmts) {}

SqliteKv::~SqliteKv() {
    for (auto* s : stmts_) sqlite3_finalize(s);
    sqlite3_close_v2(db_);
}

void SqliteKv::fail(std::string_view op, std::string_view key) {
    const char* msg = sqlite3_errmsg(db_);
    std::string once(op);
    once.append(1, '\n').append(msg);
    if (!failuresLogged_.insert(once).second) return;
    std::string text = "KvStore " + path_ + ": ";
    text.append(op).append(" \"").append(key).append("\" failed (").append(msg).append(")");
    Log::error(text);
}

bool SqliteKv::fetch(std::string_view key, int wanted, std::string_view op) {
    sqlite3_stmt* st = stmts_[Get];
    int rc = bindText(st, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) {
        fail(op, key);
        return false;
    }
    const sqlite3_int64 code = sqlite3_column_int64(st, 0);
    if (sqlite3_column_type(st, 0) != SQLITE_INTEGER || code < 1 || code > 3) {
        kv::noteDamaged(path_, key, "unknown type code");
        return false;
    }
    if (code != wanted) {
        kv::noteWrongType(path_, key, static_cast<kv::Type>(wanted), static_cast<kv::Type>(code));
        return false;
    }
    return true;
}

int SqliteKv::getInt(std::string_view key, int def) {
    sqlite3_stmt* st = stmts_[Get];
    ResetOnExit reset{st};
    if (!fetch(key, static_cast<int>(kv::Type::Int), "getInt")) return def;
    if (sqlite3_column_type(st, 1) != SQLITE_INTEGER) {
        kv::noteDamaged(path_, key, "not an integer");
        return def;
    }
    const sqlite3_int64 v = sqlite3_column_int64(st, 1);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        kv::noteDamaged(path_, key, "outside the int range");
        return def;
    }
    return static_cast<int>(v);
}

float SqliteKv::getFloat(std::string_view key, float def) {
    sqlite3_stmt* st = stmts_[Get];
    ResetOnExit reset{st};
    if (!fetch(key, static_cast<int>(kv::Type::Float), "getFloat")) return def;
    const int storage = sqlite3_column_type(st, 1);
    if (storage == SQLITE_FLOAT) {
        // Every float widens to a double exactly, so narrowing back gives the same bits.
        const double d = sqlite3_column_double(st, 1);
        if (std::isfinite(d) && std::fabs(d) > FLT_MAX) {
            kv::noteDamaged(path_, key, "outside the float range");
            return def;
        }
        return static_cast<float>(d);
    }
    if (storage == SQLITE_BLOB && sqlite3_column_bytes(st, 1) == 4) {
        const float f = nanFromBytes(static_cast<const unsigned char*>(sqlite3_column_blob(st, 1)));
        if (std::isnan(f)) return f;
    }
    kv::noteDamaged(path_, key, "not a float");
    return def;
}

std::string SqliteKv::getString(std::string_view key, std::string_view def) {
    sqlite3_stmt* st = stmts_[Get];
    ResetOnExit reset{st};
    if (!fetch(key, static_cast<int>(kv::Type::String), "getString")) return std::string(def);
    if (sqlite3_column_type(st, 1) != SQLITE_TEXT) {
        kv::noteDamaged(path_, key, "not text");
        return std::string(def);
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    const int bytes = sqlite3_column_bytes(st, 1);
    if (!text) {
        fail("getString", key);  // only when SQLite ran out of memory
        return std::string(def);
    }
    return std::string(text, static_cast<size_t>(bytes));
}

void SqliteKv::commit(sqlite3_stmt* st, int rc, std::string_view op, std::string_view key) {
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) {
        fail(op, key);
        if (txDepth_ > 0) txFailed_ = true;
    }
}

void SqliteKv::setInt(std::string_view key, int value) {
    sqlite3_stmt* st = stmts_[Set];
    ResetOnExit reset{st};
    int rc = bindText(st, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(st, 2, static_cast<int>(kv::Type::Int));
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(st, 3, value);
    commit(st, rc, "setInt", key);
}

void SqliteKv::setFloat(std::string_view key, float value) {
    sqlite3_stmt* st = stmts_[Set];
    ResetOnExit reset{st};
    const auto nan = nanBytes(value);
    int rc = bindText(st, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(st, 2, static_cast<int>(kv::Type::Float));
    if (rc == SQLITE_OK) {
        rc = std::isnan(value) ? sqlite3_bind_blob(st, 3, nan.data(), static_cast<int>(nan.size()), SQLITE_STATIC)
                               : sqlite3_bind_double(st, 3, static_cast<double>(value));
    }
    commit(st, rc, "setFloat", key);
}

void SqliteKv::setString(std::string_view key, std::string_view value) {
    sqlite3_stmt* st = stmts_[Set];
    ResetOnExit reset{st};
    int rc = bindText(st, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(st, 2, static_cast<int>(kv::Type::String));
    if (rc == SQLITE_OK) rc = bindText(st, 3, value);
    commit(st, rc, "setString", key);
}

bool SqliteKv::has(std::string_view key) {
    sqlite3_stmt* st = stmts_[Has];
    ResetOnExit reset{st};
    int rc = bindText(st, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail("has", key);
    return false;
}

void SqliteKv::erase(std::string_view key) {
    sqlite3_stmt* st = stmts_[Erase];
    ResetOnExit reset{st};
    commit(st, bindText(st, 1, key), "erase", key);
}

void SqliteKv::eraseAll() {
    sqlite3_stmt* st = stmts_[EraseAll];
    ResetOnExit reset{st};
    commit(st, SQLITE_OK, "eraseAll", "");
}

void SqliteKv::setOpenFaultsForTest(std::vector<std::pair<std::string, OpenFault>> faults) {
    openFaults() = std::move(faults);
}

bool SqliteKv::transaction(const std::function<void()>& writes) {
    if (txDepth_ > 0) {
        ++txDepth_;
        writes();
        --txDepth_;
        return !txFailed_;
    }
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail("transaction", "");
        return false;
    }
    txDepth_ = 1;
    txFailed_ = false;
    writes();
    txDepth_ = 0;
    if (!txFailed_ && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    if (!txFailed_) fail("commit", "");
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    Log::error("KvStore " + path_ + ": a transaction was rolled back; none of its writes landed");
    txFailed_ = false;
    return false;
}

std::unique_ptr<KvStore> openSqliteKv(const std::string& path) { return SqliteKv::open(path); }

}  // namespace eng
