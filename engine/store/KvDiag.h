#pragma once
// Shared by the store backends: the stored type codes and the one-time notes for values that read as default.
#include <string_view>

namespace eng::kv {

/// Type codes as written in the type column; never renumber, saved files hold them.
enum class Type : int { Int = 1, Float = 2, String = 3 };

/// "int", "float" or "string".
const char* typeName(Type t);

/// Logs once per store and key that a value of another type was read as the default.
void noteWrongType(std::string_view store, std::string_view key, Type wanted, Type held);

/// Logs once per store and key that a stored value could not be decoded and was read as the default.
void noteDamaged(std::string_view store, std::string_view key, std::string_view what);

}  // namespace eng::kv
