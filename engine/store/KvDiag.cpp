/*
 * Words the notes for stored values that had to be read as the default, and sends them through
 * Log::once so that repeated reads of a bad key don't flood the log.
 */
#include "engine/store/KvDiag.h"

#include <string>

#include "engine/core/Log.h"

namespace eng::kv {

const char* typeName(Type t) {
    switch (t) {
        case Type::Int: return "int";
        case Type::Float: return "float";
        case Type::String: return "string";
    }
    // Reached only by a number cast to Type that matches no enumerator.
    return "unknown";
}

namespace {
// The once-key carries the store so two stores (or two tests) each report their own bad value.
std::string onceKey(std::string_view kind, std::string_view store, std::string_view key) {
    // Newlines keep the parts apart, and kind lets one key report both a wrong type and damage.
    std::string k = "kv.";
    k.append(kind).append(1, '\n').append(store).append(1, '\n').append(key);
    return k;
}
}  // namespace

void noteWrongType(std::string_view store, std::string_view key, Type wanted, Type held) {
    std::string text = "KvStore ";
    text.append(store).append(": \"").append(key).append("\" holds ").append(typeName(held));
    text.append(", read as ").append(typeName(wanted)).append("; using the default");
    Log::once(onceKey("type", store, key), text);
}

void noteDamaged(std::string_view store, std::string_view key, std::string_view what) {
    std::string text = "KvStore ";
    text.append(store).append(": \"").append(key).append("\" is damaged (").append(what);
    text.append("); using the default");
    Log::once(onceKey("damaged", store, key), text);
}

}  // namespace eng::kv
