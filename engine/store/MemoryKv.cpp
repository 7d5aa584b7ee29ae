/*
 * Keeps each value in a map as a variant, whose active alternative is the value's type. Every read
 * goes through find and every set through put; a read that meets another type logs a note and
 * returns the caller's default.
 */
#include "engine/store/MemoryKv.h"

#include "engine/store/KvDiag.h"

namespace eng {
namespace {
constexpr std::string_view kName = "memory";

// Variant index order matches the stored type codes, so a mismatch can name what the key holds.
kv::Type heldType(const std::variant<int, float, std::string>& v) {
    // int has index 0 and gives code 1, float gives 2 and string 3. Reordering the variant would
    // make the notes name the wrong type.
    return static_cast<kv::Type>(static_cast<int>(v.index()) + 1);
}
}  // namespace

// The pointer leads into the map, so it must not be used after its key is erased.
const MemoryKv::Value* MemoryKv::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void MemoryKv::put(std::string_view key, Value v) {
    auto it = values_.find(key);
    // A std::string key is built only for a new entry; an existing one is overwritten in place,
    // even by another type.
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(v));
    else
        it->second = std::move(v);
}

int MemoryKv::getInt(std::string_view key, int def) {
    const Value* v = find(key);
    if (!v) return def;
    // Types are never converted: an int 3 read with getFloat gives the default and a note, not
    // 3.0.
    if (const int* i = std::get_if<int>(v)) return *i;
    kv::noteWrongType(kName, key, kv::Type::Int, heldType(*v));
    return def;
}

float MemoryKv::getFloat(std::string_view key, float def) {
    const Value* v = find(key);
    if (!v) return def;
    if (const float* f = std::get_if<float>(v)) return *f;
    kv::noteWrongType(kName, key, kv::Type::Float, heldType(*v));
    return def;
}

std::string MemoryKv::getString(std::string_view key, std::string_view def) {
    const Value* v = find(key);
    if (!v) return std::string(def);
    if (const std::string* s = std::get_if<std::string>(v)) return *s;
    kv::noteWrongType(kName, key, kv::Type::String, heldType(*v));
    return std::string(def);
}

void MemoryKv::setInt(std::string_view key, int value) { put(key, value); }
void MemoryKv::setFloat(std::string_view key, float value) { put(key, value); }
void MemoryKv::setString(std::string_view key, std::string_view value) { put(key, std::string(value)); }

bool MemoryKv::has(std::string_view key) { return find(key) != nullptr; }

void MemoryKv::erase(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemoryKv::eraseAll() { values_.clear(); }

bool MemoryKv::transaction(const std::function<void()>& writes) {
    // Sets act on the map at once, so reads inside see them, and a nested call simply runs its own
    // writes in turn.
    writes();
    return true;
}

std::unique_ptr<KvStore> makeMemoryKv() { return std::make_unique<MemoryKv>(); }

}  // namespace eng
