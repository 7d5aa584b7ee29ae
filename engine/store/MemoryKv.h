#pragma once
// KvStore held in a map, for tests: the same reads, defaults and notes as the SQLite store, nothing on disk.
#include <map>
#include <string>
#include <variant>

#include "engine/store/KvStore.h"

namespace eng {

class MemoryKv final : public KvStore {
public:
    /// The stored int, or def when absent or of another type.
    int getInt(std::string_view key, int def = 0) override;
    /// The stored float bit for bit, or def when absent or of another type.
    float getFloat(std::string_view key, float def = 0.f) override;
    /// The stored string, or def when absent or of another type.
    std::string getString(std::string_view key, std::string_view def = {}) override;
    /// Replaces any value under key.
    void setInt(std::string_view key, int value) override;
    /// Replaces any value under key.
    void setFloat(std::string_view key, float value) override;
    /// Replaces any value under key.
    void setString(std::string_view key, std::string_view value) override;
    /// True when key holds a value of any type.
    bool has(std::string_view key) override;
    /// Removes key; nothing happens when it is absent.
    void erase(std::string_view key) override;
    /// Removes every key.
    void eraseAll() override;
    /// Runs writes; a map cannot fail part-way, so this is always true.
    bool transaction(const std::function<void()>& writes) override;

private:
    using Value = std::variant<int, float, std::string>;
    const Value* find(std::string_view key) const;
    void put(std::string_view key, Value v);

    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace eng
