#pragma once
// Reading and writing the engine's JSON files: parse errors and later data errors both name the file, line
// and column; output is deterministic (insertion key order, two-space indent, final newline).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

/// Key order is kept as read, and as written by the serializers (fixed order, reflection order).
using Json = nlohmann::ordered_json;

/// A step of a path into a JSON value: an object key or an array index.
struct JsonStep {
    std::string key;  ///< used when index < 0
    long index = -1;
};
using JsonPath = std::vector<JsonStep>;

/// Readable form of a path: "nodes[3].comps[0].f.speed".
std::string pathText(const JsonPath& path);

struct TextPos {
    int line = 0;  ///< 1-based; 0 when unknown
    int col = 0;   ///< 1-based
};

/// Line and column of byte offset in text.
TextPos posOfOffset(std::string_view text, size_t offset);
/// Where the value at path starts in text (the nearest existing ancestor when part of the path is absent).
TextPos locate(std::string_view text, const JsonPath& path);

/// "file:line:column: message" (or "file: message" when the position is unknown).
std::string fileMessage(const std::string& file, TextPos pos, std::string_view message);

/// Parses text; on failure returns nullopt and sets error to "file:line:column: message".
std::optional<Json> parseJson(std::string_view text, const std::string& file, std::string& error);

/// The file's form of a value: two-space indent, numbers in the shortest form that reads back to the same
/// value, a final newline.
std::string dumpJson(const Json& value);

/// The keys of a JSON object, in order (empty for anything else).
std::vector<std::string> keyOrder(const Json& object);

/// Keys of an object in a file that the reader does not know, kept with where they stood so that saving
/// puts them back in place.
struct KeptKeys {
    KeptKeys() = default;
    /// Keys with no known place: saving appends them.
    KeptKeys(Json values) : values(std::move(values)) {}
    KeptKeys(Json values, std::vector<std::string> order)
        : values(std::move(values)), order(std::move(order)) {}

    Json values = Json::object();    ///< the unknown keys and their values, in file order
    std::vector<std::string> order;  ///< every key of the file's object, in file order

    bool empty() const { return !values.is_object() || values.empty(); }
    /// Puts the kept keys into out (an object), each right after the nearest key that preceded it in the
    /// file and that out has, or first when none does; a key out already has keeps out's value.
    void mergeInto(Json& out) const;
};

/// Reads a whole file; false when it cannot be opened or read.
bool readTextFile(const std::string& path, std::string& out);
/// Writes through a temporary file and a rename, so a failed write never leaves half a file.
bool writeTextFile(const std::string& path, std::string_view text);

}  // namespace eng
