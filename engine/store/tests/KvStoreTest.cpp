/*
 * Exercises the key-value stores through their common interface, then the SQLite one through its
 * files. The first fixture runs each test on both backends and reads SQLite values back through a
 * second connection, so only committed data passes. The second fixture works on the file itself:
 * it edits rows by hand, kills a writing process, plants damaged files and makes opens fail, then
 * opens the store again and checks what survived. Most checks also look at the shared log, which
 * the fixtures clear before each test.
 */
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <variant>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/store/KvStore.h"
#include "engine/store/SqliteKv.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// A fresh directory per test, so no two tests ever share a store.
class TempDir {
public:
    // mkdtemp fills in the X characters in place, so it needs a writable string. On failure path_
    // stays empty, ok() turns false and the destructor removes nothing.
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "kvstore-test-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~TempDir() {
        // The overload with an error code does not report a failed removal by throwing, which
        // would end the process if it left a destructor.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    bool ok() const { return !path_.empty(); }

private:
    std::string path_;
};

// A file that is missing or cannot be read gives an empty string, not an error. The damaged-file
// test relies on this when there is no "-wal" beside the store.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
// have been handed to the system before a store opens the path.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The same n and seed give the same bytes on every run, so a failure can be repeated. Different
// seeds keep two damaged files distinguishable.
std::string garbage(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

// Floats are compared by bits because == fails for NaN against itself and holds for 0.0f against
// -0.0f, whose bits are 0x00000000 and 0x80000000.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// prefix + i, built by append: GCC 12 warns falsely on "literal" + std::string at -O3.
std::string numbered(const char* prefix, int i) { return std::string(prefix).append(std::to_string(i)); }

// ---------------------------------------------------------------------------------------------------------------
// Both backends: one table of values must come back exactly.

enum class Backend { Memory, Sqlite };

// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// enum.
void PrintTo(Backend b, std::ostream* os) { *os << (b == Backend::Memory ? "Memory" : "Sqlite"); }

class KvBackendTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        ASSERT_TRUE(dir_.ok());
        // Both makers return the same interface, so the test bodies do not know the backend. The
        // file name must match the one in reader(), or the second connection would look at another
        // store.
        kv_ = GetParam() == Backend::Memory ? makeMemoryKv() : openSqliteKv(dir_.file("save.db"));
        ASSERT_TRUE(kv_);
    }

    // The SQLite store is read back through a second, fresh connection, so a value only cached in the
    // writer (or only in memory) would not pass.
    KvStore& reader() {
        // A second memory store would share nothing with the first, so the writer itself is read.
        if (GetParam() == Backend::Memory) return *kv_;
        // Each call replaces the previous second connection, so a reference from an earlier
        // reader() call dangles afterwards. Tests keep one only until the next call.
        second_ = openSqliteKv(dir_.file("save.db"));
        EXPECT_TRUE(second_);
        // After a failed open the test is already marked failed; falling back to the writer lets
        // it finish without a null dereference.
        return second_ ? *second_ : *kv_;
    }

    // Declared first so that it is destroyed last: both stores close their files before the
    // directory is removed.
    TempDir dir_;
    std::unique_ptr<KvStore> kv_;
    std::unique_ptr<KvStore> second_;
};

using Value = std::variant<int, float, std::string>;

struct RoundTrip {
    std::string key;
    Value value;
};

// Writer and reader loop over this same table, so the expected values cannot drift from the stored
// ones. Keys must stay unique, since a later row would replace an earlier one before anything is
// read.
const std::vector<RoundTrip>& roundTrips() {
    // The text "Strasse" with a sharp s is split before its last letter because a hex escape takes
    // as many digits as follow, and that e would count as one. The string with an inner NUL passes
    // its length of 3, or it would end after the a.
    static const std::vector<RoundTrip> cases = {
        {"intMax", std::numeric_limits<int>::max()},
        {"intMin", std::numeric_limits<int>::min()},
        {"intZero", 0},
        {"intMinusOne", -1},
        {"negZero", -0.0f},
        {"third", 1.0f / 3.0f},  // no short decimal form: a text round trip would lose bits
        {"tenth", 0.1f},
        {"denormal", FLT_TRUE_MIN},
        {"fltMax", FLT_MAX},
        {"fltLowest", -FLT_MAX},
        {"inf", std::numeric_limits<float>::infinity()},
        {"negInf", -std::numeric_limits<float>::infinity()},
        {"nanPayload", std::bit_cast<float>(std::uint32_t{0x7fc12345})},
        {"negNan", std::bit_cast<float>(std::uint32_t{0xffc00001})},
        {"emptyText", std::string()},
        {"nonAscii", std::string("Stra\xc3\x9f" "e \xe5\x8c\x97\xe4\xba\xac \xf0\x9f\x9a\x97")},
        {"embeddedNul", std::string("a\0b", 3)},
        {"longText", std::string(100000, 'x')},
        {"Gold", 1},
        {"gold", 2},
        {"GOLD", std::string("upper")},
        {"", 42},
        {"\xe9\x87\x91", 7},
    };
    return cases;
}

// Every row is written before the first is read, so keys that wrongly fall together show up: if
// case were ignored, "Gold" would no longer read as 1 after "gold" had stored 2.
TEST_P(KvBackendTest, RoundTripTableReadsBackExactly) {
    for (const auto& c : roundTrips()) {
        if (const int* i = std::get_if<int>(&c.value)) kv_->setInt(c.key, *i);
        if (const float* f = std::get_if<float>(&c.value)) kv_->setFloat(c.key, *f);
        if (const std::string* s = std::get_if<std::string>(&c.value)) kv_->setString(c.key, *s);
    }
    KvStore& in = reader();
    for (const auto& c : roundTrips()) {
        SCOPED_TRACE("key \"" + c.key + "\"");
        EXPECT_TRUE(in.has(c.key));
        if (const int* i = std::get_if<int>(&c.value)) {
            // The defaults in these three reads (12345, 9.f and "def") appear nowhere in the
            // table, so a read that falls back cannot pass for a stored value.
            EXPECT_EQ(in.getInt(c.key, 12345), *i);
        } else if (const float* f = std::get_if<float>(&c.value)) {
            EXPECT_EQ(bits(in.getFloat(c.key, 9.f)), bits(*f));
        } else {
            EXPECT_EQ(in.getString(c.key, "def"), std::get<std::string>(c.value));
        }
    }
    // Three other spellings of this word are stored, so finding this one would mean that keys are
    // matched without regard to case.
    EXPECT_FALSE(in.has("GoLd"));
    EXPECT_EQ(Log::errorCount(), 0);
}

// A default string_view has a null data pointer, and SQLite binds a null text pointer as NULL. Key
// and value must both arrive as text of length zero instead.
TEST_P(KvBackendTest, EmptyViewsAreEmptyTextNotMissing) {
    kv_->setString(std::string_view{}, std::string_view{});
    KvStore& in = reader();
    EXPECT_TRUE(in.has(""));
    EXPECT_EQ(in.getString("", "def"), "");
}

TEST_P(KvBackendTest, SetReplacesAnyValueEvenOfAnotherType) {
    kv_->setInt("k", 5);
    kv_->setInt("k", 6);
    EXPECT_EQ(reader().getInt("k"), 6);
    kv_->setString("k", "text");
    KvStore& in = reader();
    EXPECT_EQ(in.getString("k"), "text");
    // Getting the default, not 6, shows that the string replaced the int and does not sit beside
    // it under the same key.
    EXPECT_EQ(in.getInt("k", -1), -1);
}

TEST_P(KvBackendTest, AbsentKeyGivesDefaultWithoutNote) {
    EXPECT_FALSE(kv_->has("missing"));
    EXPECT_EQ(kv_->getInt("missing", -7), -7);
    // Compared by bits, since a getter that returned plain 0.0f would pass an ordinary comparison.
    EXPECT_EQ(bits(kv_->getFloat("missing", -0.0f)), bits(-0.0f));
    EXPECT_EQ(kv_->getString("missing", "dflt"), "dflt");
    EXPECT_TRUE(Log::lines().empty());
}

TEST_P(KvBackendTest, WrongTypeGivesDefaultAndNotesOnce) {
    // Keys unique to this test: the once-notes are kept for the whole process.
    kv_->setInt("wt.int", 3);
    kv_->setFloat("wt.float", 2.5f);
    kv_->setString("wt.string", "7");
    // The second round repeats the same misreads, which must give the same defaults but add no
    // notes.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(bits(kv_->getFloat("wt.int", -1.f)), bits(-1.f));
        EXPECT_EQ(kv_->getString("wt.int", "d"), "d");
        EXPECT_EQ(kv_->getInt("wt.float", -1), -1);
        EXPECT_EQ(kv_->getString("wt.float", "d"), "d");
        EXPECT_EQ(kv_->getInt("wt.string", -1), -1);
        EXPECT_EQ(bits(kv_->getFloat("wt.string", -1.f)), bits(-1.f));
    }
    // The stored values are untouched by the failed reads.
    EXPECT_EQ(kv_->getInt("wt.int"), 3);
    EXPECT_EQ(kv_->getFloat("wt.float"), 2.5f);
    EXPECT_EQ(kv_->getString("wt.string"), "7");

    int notes = 0;
    // The comparison adds 0 or 1 per line. "wt.int" was misread four times, as float and as string
    // in each of two rounds, yet one line is expected.
    for (const auto& l : Log::lines()) notes += l.find("\"wt.int\" holds int") != std::string::npos;
    EXPECT_EQ(notes, 1) << "one note per key however often it is read";
    // The note names the type asked for in the first misread of this key, and getInt comes before
    // getFloat in the loop.
    EXPECT_TRUE(Log::contains("\"wt.string\" holds string, read as int"));
}

TEST_P(KvBackendTest, EraseAndEraseAll) {
    kv_->setInt("a", 1);
    kv_->setFloat("b", 2.f);
    kv_->setString("c", "3");
    kv_->erase("a");
    // Erasing a key that was never set must leave the other rows alone, which the check on "b"
    // below confirms.
    kv_->erase("never-set");
    EXPECT_FALSE(reader().has("a"));
    EXPECT_EQ(reader().getInt("a", -1), -1);
    EXPECT_TRUE(reader().has("b"));
    kv_->eraseAll();
    KvStore& in = reader();
    EXPECT_FALSE(in.has("b"));
    EXPECT_FALSE(in.has("c"));
    kv_->setInt("a", 9);  // still usable after wiping
    EXPECT_EQ(reader().getInt("a"), 9);
}

TEST_P(KvBackendTest, TransactionLandsEveryWriteAndJoinsAnInnerOne) {
    // Committed before the transaction starts, so the erase inside it has a row on disk to remove.
    kv_->setInt("gone", 1);
    bool sawOwnWrite = false;
    const bool landed = kv_->transaction([&] {
        kv_->setInt("a", 1);
        kv_->erase("gone");
        // Read through the writing store: a transaction sees its own changes before they are
        // committed.
        sawOwnWrite = kv_->getInt("a", -1) == 1;
        // The inner call must not begin a second SQLite transaction, which SQLite refuses while
        // one is open. Its write becomes durable with the outer commit.
        EXPECT_TRUE(kv_->transaction([&] { kv_->setString("b", "two"); }));
    });
    EXPECT_TRUE(landed);
    EXPECT_TRUE(sawOwnWrite);
    // The second connection sees committed rows only, so these checks fail if the outer
    // transaction was left open.
    KvStore& in = reader();
    EXPECT_EQ(in.getInt("a", -1), 1);
    EXPECT_EQ(in.getString("b"), "two");
    EXPECT_FALSE(in.has("gone"));
    kv_->setInt("after", 3);  // plain sets commit on their own again
    EXPECT_EQ(reader().getInt("after", -1), 3);
}

INSTANTIATE_TEST_SUITE_P(Backends, KvBackendTest, ::testing::Values(Backend::Memory, Backend::Sqlite),
                         [](const auto& info) { return info.param == Backend::Memory ? "Memory" : "Sqlite"; });

// ---------------------------------------------------------------------------------------------------------------
// SQLite only: what is on disk.

class SqliteKvTest : public ::testing::Test {
protected:
    // Only the path is set and no store is opened, because some tests first put a file of their
    // own there and others open the store in a child process.
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        ASSERT_TRUE(dir_.ok());
        path_ = dir_.file("save.db");
    }

    // Runs SQL on the file through a connection of its own, as a hand edit would.
    void handEdit(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        // sqlite3_exec allocates the message on failure and leaves err null on success.
        // sqlite3_free accepts both.
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << sql;
        sqlite3_free(err);
        sqlite3_close(db);
    }

    TempDir dir_;
    std::string path_;
};

TEST_F(SqliteKvTest, RowDamagedByHandReadsAsDefault) {
    struct Damage {
        const char* what;
        const char* type;
        const char* value;
    };
    // Each row pairs a type code (1 int, 2 float, 3 string) with a value that does not fit it. The
    // value column has no declared type, so SQLite keeps '12' as text and 3 as an integer.
    // 1099511627776 is 2 to the power 40, too wide for an int. The blob 3F800000 holds the bits of
    // 1.0f, yet is refused because that form is accepted for NaN only.
    const Damage cases[] = {
        {"int as blob", "1", "x'DEADBEEF'"},
        {"int beyond 32 bits", "1", "1099511627776"},
        {"int as text", "1", "'12'"},
        {"int as null", "1", "NULL"},
        {"float beyond float range", "2", "1e300"},
        {"float as 4-byte blob that is no NaN", "2", "x'3F800000'"},
        {"float as text", "2", "'1.5'"},
        {"float as integer", "2", "3"},
        {"string as blob", "3", "x'41'"},
        {"string as null", "3", "NULL"},
        {"unknown type code", "99", "1"},
        {"type code zero", "0", "1"},
        {"type code null", "NULL", "1"},
        {"type code as text", "'int'", "1"},
    };
    // Stays open across all the hand edits. Each edit comes through another connection, so the
    // reads below also show that this store picks up outside changes.
    auto kv = openSqliteKv(path_);
    ASSERT_TRUE(kv);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string key = numbered("damaged", n++);
        handEdit("INSERT OR REPLACE INTO kv(key, type, value) VALUES('" + key + "', " + c.type + ", " + c.value +
                 ")");
        // Every getter falls back, whichever type the row claims.
        EXPECT_TRUE(kv->has(key));
        EXPECT_EQ(kv->getInt(key, -5), -5);
        EXPECT_EQ(bits(kv->getFloat(key, -5.f)), bits(-5.f));
        EXPECT_EQ(kv->getString(key, "def"), "def");
        // A set repairs the row.
        kv->setInt(key, 11);
        EXPECT_EQ(kv->getInt(key, -5), 11);
    }
    EXPECT_TRUE(Log::contains("is damaged"));
    // Damage in a single row is logged, but not as an error, because the caller still gets a
    // usable default.
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(SqliteKvTest, KilledWriterLosesNothingAlreadySet) {
    constexpr int kKeys = 1000;
    // The child writes one byte to this pipe once its sets are done, so the parent kills it at a
    // known point and needs no sleep.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        // Opened after the fork, since an SQLite connection must not be carried from parent to
        // child.
        auto kv = openSqliteKv(path_);
        // _exit leaves at once, so the child neither runs the parent's cleanup handlers nor goes
        // on with the remaining tests.
        if (!kv) ::_exit(1);
        for (int i = 0; i < kKeys; ++i) {
            // Values run from -3000 at i = 0 to 3993 at i = 999. None is -1, since 2999 does not
            // divide by 7, so the default of -1 used when reading back always counts as a loss.
            kv->setInt(numbered("int", i), i * 7 - 3000);
            if (i % 10 == 0) kv->setString(numbered("str", i), numbered("v", i));
        }
        kv->setFloat("last", -0.0f);
        const char done = 'k';
        if (::write(ready[1], &done, 1) != 1) ::_exit(1);
        for (;;) ::pause();  // never closes the store: the kill must find it open
    }
    ::close(ready[1]);
    char got = 0;
    // Blocks until the byte arrives. The parent has closed its own write end, so a child that
    // exits early makes this return 0 instead of hanging the test.
    const ssize_t r = ::read(ready[0], &got, 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    // Reaping the child first makes sure it is gone and its file locks are released before the
    // store is opened again. The result of the read is checked only afterwards, so a failure
    // leaves no child behind.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(r, 1) << "the writer died before its last set";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto kv = openSqliteKv(path_);
    ASSERT_TRUE(kv);
    int lost = 0;
    for (int i = 0; i < kKeys; ++i) lost += kv->getInt(numbered("int", i), -1) != i * 7 - 3000;
    // Steps by 10 to match the writer, which stored a string at 0, 10 and so on up to 990, 100 in
    // all.
    for (int i = 0; i < kKeys; i += 10) lost += kv->getString(numbered("str", i)) != numbered("v", i);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(bits(kv->getFloat("last", 1.f)), bits(-0.0f));
    // A "-wal" left by a killed process is normal and must be recovered, not taken for damage.
    EXPECT_FALSE(fs::exists(path_ + ".damaged"));
}

// Each maker leaves something at the path that is no usable store.
TEST_F(SqliteKvTest, KilledInsideATransactionLandsNoneOfIt) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        auto kv = openSqliteKv(path_);
        if (!kv) ::_exit(1);
        // Committed on its own before the transaction, so it must survive while the two later
        // writes vanish.
        kv->setInt("before", 1);
        kv->transaction([&] {
            kv->setInt("order", 7);
            kv->setInt("wallet", 5000);
            const char done = 'k';
            // Sent from inside the callback after both sets have returned, so the kill falls
            // between the writes and the commit.
            if (::write(ready[1], &done, 1) != 1) ::_exit(1);
            for (;;) ::pause();  // killed with the transaction open
        });
        ::_exit(1);
    }
    ::close(ready[1]);
    char got = 0;
    const ssize_t r = ::read(ready[0], &got, 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(r, 1) << "the writer died before its transaction";

    auto kv = openSqliteKv(path_);
    ASSERT_TRUE(kv);
    EXPECT_EQ(kv->getInt("before", -1), 1);
    // Neither row may exist. One without the other would mean that the transaction had landed in
    // part.
    EXPECT_FALSE(kv->has("order"));
    EXPECT_FALSE(kv->has("wallet"));
}

// The name becomes part of the test name, so it may hold only letters, digits and underscores. The
// maker runs before any store is open at the path.
struct DamagedFile {
    const char* name;
    void (*make)(const std::string& path);
};

void makeGarbage(const std::string& path) { writeBytes(path, garbage(64 * 1024, 1)); }

// The 16 bytes are the signature of an SQLite file with its closing NUL, hence the explicit
// length. Damage is thus found past the signature, not by it.
void makeGarbageAfterHeader(const std::string& path) {
    writeBytes(path, std::string("SQLite format 3\0", 16) + garbage(8192, 2));
}

void makeTornPages(const std::string& path) {
    {
        // The inner scope closes the store, which moves the WAL into the main file. Otherwise the
        // pages to be damaged might not be there yet.
        auto kv = openSqliteKv(path);
        // 400 values of 200 bytes are about 80,000 bytes, well over the three pages of 4096 bytes
        // that the check below asks for.
        for (int i = 0; i < 400; ++i) kv->setString(numbered("key", i), std::string(200, 'a'));
    }
    std::string bytes = readBytes(path);
    ASSERT_GT(bytes.size(), 3u * 4096);
    const std::string junk = garbage(4096, 3);
    bytes.replace(4096, 4096, junk);  // the table's root page
    writeBytes(path, bytes);
}

// A sound database whose kv table has other columns. SQLite opens it without complaint, so the
// store has to notice the layout itself.
void makeForeignTable(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE kv(a, b); INSERT INTO kv VALUES(1, 2)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// Page numbers of the frames in a WAL file (32-byte header, then a 24-byte header before each page).
std::vector<std::uint32_t> walPages(const std::string& wal, std::uint32_t pageSize) {
    std::vector<std::uint32_t> pages;
    // Stops at the first frame that is not complete. With 4096-byte pages the frames start at 32,
    // 4152 and 8272.
    for (size_t at = 32; at + 24 + pageSize <= wal.size(); at += 24 + pageSize) {
        const auto* b = reinterpret_cast<const unsigned char*>(wal.data() + at);
        // The page number is stored with its highest byte first: bytes 0, 0, 1, 2 give 258.
        pages.push_back((std::uint32_t{b[0]} << 24) | (b[1] << 16) | (b[2] << 8) | b[3]);
    }
    return pages;
}

// A garbage file beside the WAL of an earlier good store. The WAL holds the table page but not the header
// page, so the open fails on the garbage. The WAL may hold the newest writes: it must go with the copy.
void makeGarbageWithWal(const std::string& path) {
    {
        // Closing this store puts all 50 rows into the main file, so the WAL of the next one
        // starts without them.
        auto kv = openSqliteKv(path);
        for (int i = 0; i < 50; ++i) kv->setInt(numbered("stale", i), i);
    }
    std::string wal;
    {
        auto kv = openSqliteKv(path);
        kv->setInt("stale1", 100);  // same size: only the table page changes
        // Read while the store is still open, because closing the last connection cleanly deletes
        // the WAL.
        wal = readBytes(path + "-wal");
    }
    const auto pages = walPages(wal, 4096);
    ASSERT_FALSE(pages.empty());
    ASSERT_EQ(std::count(pages.begin(), pages.end(), 1u), 0) << "the WAL must not carry the header page";
    makeGarbage(path);
    // Put back only after the store has closed, or that close would have removed it again.
    writeBytes(path + "-wal", wal);
}

void PrintTo(const DamagedFile& f, std::ostream* os) { *os << f.name; }

class SqliteDamagedFileTest : public SqliteKvTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(SqliteDamagedFileTest, IsMovedAsideAndAnEmptyStoreWorks) {
    GetParam().make(path_);
    // A fatal assertion inside a maker only returns from the maker, so the test has to stop here
    // itself.
    ASSERT_FALSE(HasFatalFailure());
    // Taken before the open, which moves the files away.
    const std::string original = readBytes(path_);
    const bool hadWal = fs::exists(path_ + "-wal");
    const std::string originalWal = readBytes(path_ + "-wal");

    auto kv = openSqliteKv(path_);
    ASSERT_TRUE(kv);
    // Compared inside EXPECT_TRUE so that a mismatch does not print kilobytes of binary data.
    EXPECT_TRUE(readBytes(path_ + ".damaged") == original) << "the damaged file is kept as it was";
    if (hadWal) {
        EXPECT_TRUE(readBytes(path_ + ".damaged-wal") == originalWal) << "its WAL goes with it";
    }
    EXPECT_TRUE(Log::contains(path_ + " is unreadable"));
    EXPECT_TRUE(Log::contains(path_ + ".damaged"));
    for (const char* k : {"key0", "stale0"}) EXPECT_FALSE(kv->has(k));
    // Neither 1 from the old file nor 100 from its WAL may come back. A WAL left at the path could
    // otherwise bring old rows into the new store.
    EXPECT_EQ(kv->getInt("stale1", -1), -1);

    kv->setInt("fresh", 5);
    // Closes the first store, so the value below is read from the new file by a fresh open.
    kv.reset();
    auto again = openSqliteKv(path_);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getInt("fresh"), 5);
    EXPECT_FALSE(again->has("stale1"));
}

INSTANTIATE_TEST_SUITE_P(Files, SqliteDamagedFileTest,
                         ::testing::Values(DamagedFile{"Garbage", makeGarbage},
                                           DamagedFile{"GarbageAfterHeader", makeGarbageAfterHeader},
                                           DamagedFile{"TornPages", makeTornPages},
                                           DamagedFile{"ForeignTable", makeForeignTable},
                                           DamagedFile{"GarbageWithWal", makeGarbageWithWal}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteKvTest, SecondDamagedFileKeepsTheFirstCopy) {
    makeGarbage(path_);
    const std::string first = readBytes(path_);
    // The temporary store closes at the end of the statement, so the path is free to be
    // overwritten with the second damaged file.
    ASSERT_TRUE(openSqliteKv(path_));
    writeBytes(path_, garbage(4096, 9));
    const std::string second = readBytes(path_);
    ASSERT_TRUE(openSqliteKv(path_));
    EXPECT_TRUE(readBytes(path_ + ".damaged") == first);
    // The name ".damaged" is already taken, so the second copy gets a number and the first keeps
    // its bytes.
    EXPECT_TRUE(readBytes(path_ + ".damaged.1") == second);
}

// A healthy save this user may not open or write (its mode, its owner, a "-wal" left by a run as another
// user) is no damaged one: the game stops at start-up naming the file and the fix, and the file keeps every
// byte.
// Tests run as root, whom file modes do not stop, so the store's open seam plays the refusals.
TEST_F(SqliteKvTest, FileThisUserMayNotOpenOrWriteStopsTheStartAndIsKept) {
    struct Case {
        const char* what;
        const char* suffix;
        SqliteKv::OpenFault fault;
        bool leftoverWal;
    };
    // Faults match by the end of the path: "save.db" does not match "save.db-wal", so each row
    // breaks the open of one file and leaves the other alone.
    const Case cases[] = {
        {"save cannot be opened", "save.db", SqliteKv::OpenFault::CantOpen, false},
        {"save refused by permission", "save.db", SqliteKv::OpenFault::Perm, false},
        {"save only readable", "save.db", SqliteKv::OpenFault::ReadOnly, false},
        {"wal left by another user, only readable", "save.db-wal", SqliteKv::OpenFault::ReadOnly, true},
        {"wal cannot be made", "save.db-wal", SqliteKv::OpenFault::CantOpen, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        // All cases share one directory, so files from the previous case are removed first; a file
        // that is absent is ignored.
        for (const char* f : {"save.db", "save.db-wal", "save.db-shm", "save.db.damaged"})
            fs::remove(dir_.file(f), ec);
        {
            auto kv = openSqliteKv(path_);
            ASSERT_TRUE(kv);
            kv->setInt("progress", 42);
        }
        // Created only after the scope above has closed the store, since a clean close would
        // delete such files.
        if (c.leftoverWal) {
            writeBytes(path_ + "-wal", "");
            writeBytes(path_ + "-shm", "");
        }
        const std::string bytes = readBytes(path_);
        Log::clear();
        SqliteKv::setOpenFaultsForTest({{c.suffix, c.fault}});
        auto refused = openSqliteKv(path_);
        // The faults hold for the whole process, so they are lifted before any check and before
        // the plain open below.
        SqliteKv::setOpenFaultsForTest({});
        EXPECT_EQ(refused, nullptr);
        EXPECT_TRUE(Log::contains("cannot open " + path_));
        EXPECT_TRUE(Log::contains("To fix it"));
        EXPECT_FALSE(fs::exists(path_ + ".damaged")) << "a healthy file is never moved aside";
        EXPECT_TRUE(readBytes(path_) == bytes);
        auto again = openSqliteKv(path_);
        ASSERT_TRUE(again);
        // The same file opens with its value once the refusal is gone, so the failed open has cost
        // the player nothing.
        EXPECT_EQ(again->getInt("progress", -1), 42);
    }
}

TEST_F(SqliteKvTest, EmptyFileStartsANewStoreWithALogLine) {
    writeBytes(path_, "");
    auto kv = openSqliteKv(path_);
    ASSERT_TRUE(kv);
    // SQLite takes an empty file for a new database without complaint, so this log line is the
    // only sign that a save may have been lost.
    EXPECT_TRUE(Log::contains(path_ + " is empty"));
    EXPECT_FALSE(fs::exists(path_ + ".damaged"));
    kv->setInt("fresh", 1);
    EXPECT_EQ(kv->getInt("fresh"), 1);
}

TEST_F(SqliteKvTest, NoStoreWhereNoneCanBeMadeIsNullWithErrorNamingPath) {
    const std::string missingDir = dir_.file("no/such/dir/save.db");
    const std::string aDir = dir_.file("taken");
    fs::create_directory(aDir);
    // The first path lacks its parent directories, the second is itself a directory. Both must
    // fail cleanly and leave the path as it was.
    for (const std::string& path : {missingDir, aDir}) {
        SCOPED_TRACE(path);
        Log::clear();
        EXPECT_EQ(openSqliteKv(path), nullptr);
        EXPECT_GE(Log::errorCount(), 1);
        EXPECT_TRUE(Log::contains(path));
    }
    EXPECT_TRUE(fs::is_directory(aDir)) << "a directory is never moved aside";
    EXPECT_FALSE(fs::exists(aDir + ".damaged"));
    Log::clear();
    EXPECT_EQ(openSqliteKv(""), nullptr);
    EXPECT_EQ(Log::errorCount(), 1);
}

}  // namespace
}  // namespace eng
