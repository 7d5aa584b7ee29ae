#pragma once
// Key-value store of int32, float32 and UTF-8 string values by case-sensitive key. Every set is written
// through before it returns. A value that is absent, of another type or damaged reads as the caller's default.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class KvStore {
public:
    virtual ~KvStore() = default;

    /// The int under key, or def when it is absent, of another type or damaged.
    virtual int getInt(std::string_view key, int def = 0) = 0;
    /// The float under key bit for bit (-0, infinities and NaN too), or def as for getInt.
    virtual float getFloat(std::string_view key, float def = 0.f) = 0;
    /// The string under key byte for byte, or def as for getInt.
    virtual std::string getString(std::string_view key, std::string_view def = {}) = 0;
    /// Replaces any value under key; stored before it returns.
    virtual void setInt(std::string_view key, int value) = 0;
    /// Replaces any value under key; stored before it returns.
    virtual void setFloat(std::string_view key, float value) = 0;
    /// Replaces any value under key; stored before it returns.
    virtual void setString(std::string_view key, std::string_view value) = 0;
    /// True when key holds a value of any type, even a damaged one.
    virtual bool has(std::string_view key) = 0;
    /// Removes key; nothing happens when it is absent.
    virtual void erase(std::string_view key) = 0;
    /// Removes every key.
    virtual void eraseAll() = 0;
    /// Runs writes so that every set and erase in it lands together or none does: a process killed part-way,
    /// or one write that fails, leaves the store as it was. Reads inside see the writes made so far. False
    /// (logged) when nothing landed. A transaction inside another joins it.
    virtual bool transaction(const std::function<void()>& writes) = 0;
};

/// In-memory store for tests; same semantics as the SQLite one.
std::unique_ptr<KvStore> makeMemoryKv();

/// Opens (or creates) the SQLite store at path. A file that opens but fails its integrity or schema check is
/// moved aside to path + ".damaged" and replaced by an empty one, with a log line. Returns null, with an error
/// naming the path and the fix, when the file (or its "-wal" or "-shm") cannot be opened or written, or no
/// store can be created there (the caller stops at start-up); such a file is left as it is.
std::unique_ptr<KvStore> openSqliteKv(const std::string& path);

}  // namespace eng
