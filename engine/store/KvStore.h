#pragma once
// Key-value store of int32, float32 and UTF-8 string values by case-sensitive key. Every set is written
// through before it returns. A value that is absent, of another type or damaged reads as the caller's default.
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class KvStore {
public:
    virtual ~KvStore() = default;

    virtual int getInt(std::string_view key, int def = 0) = 0;
    virtual float getFloat(std::string_view key, float def = 0.f) = 0;
    virtual std::string getString(std::string_view key, std::string_view def = {}) = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual bool has(std::string_view key) = 0;
    virtual void erase(std::string_view key) = 0;
    virtual void eraseAll() = 0;
};

/// In-memory store for tests; same semantics as the SQLite one.
std::unique_ptr<KvStore> makeMemoryKv();

/// Opens (or creates) the SQLite store at path. An unreadable database is moved aside to path + ".damaged"
/// and replaced by an empty one, with a log line. Returns null, with an error logged naming the path, only
/// when no store can be created there at all (the caller stops at start-up).
std::unique_ptr<KvStore> openSqliteKv(const std::string& path);

}  // namespace eng
