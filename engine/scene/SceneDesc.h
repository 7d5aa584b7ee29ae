#pragma once
// A scene or template file read into a description: the object tree with its components' raw field values,
// checked for structure but building no nodes. Scenes activate from it; templates are cached as it.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/math/Types.h"
#include "engine/scene/JsonFile.h"

namespace eng {

struct CompDesc {
    int id = -1;  ///< -1: the file gave none
    std::string type;
    const ClassInfo* cls = nullptr;  ///< null: unknown class, kept as raw JSON
    bool enabled = true;
    Json fields;     ///< the "f" object (null when absent)
    Json raw;        ///< unknown class: the whole record
    KeptKeys extra;  ///< known class: the record's unknown keys
    std::string at;  ///< path in the file ("nodes[0].comps[1]")
};

struct NodeDesc {
    int id = -1;
    std::string name;
    std::string tag;
    int layer = 0;
    bool active = true;
    vec3 pos{0.f};
    quat rot{1.f, 0.f, 0.f, 0.f};
    vec3 scale{1.f};
    bool hasEuler = false;  ///< the file gave "euler" in place of "rot"
    vec3 euler{0.f};
    std::vector<CompDesc> comps;
    std::vector<NodeDesc> children;
    KeptKeys extra;  ///< keys this program does not know, written back on save
    std::string at;
};

struct SceneDesc {
    std::string file;  ///< for messages
    std::string kind;  ///< "scene" or "template"
    std::string name;
    int format = 1;
    std::vector<NodeDesc> nodes;
    KeptKeys extra;
    std::string text;  ///< the source, kept to place messages found while building
    size_t nodeCount = 0;
    size_t compCount = 0;
    /// The binary side file (long number lists), when the file has one.
    std::shared_ptr<const std::string> blob;
    /// The shortest list the side file holds (0: none), so saving keeps the same lists there.
    size_t blobMinCount = 0;
};

/// The binary side file of a scene or template file: "x.json" -> "x.bin".
std::string blobFileOf(const std::string& jsonFile);
/// Reads the side file of desc.file when it exists; false (with error) when it exists but cannot be read.
bool attachBlob(SceneDesc& desc, std::string& error);

/// Reads a scene or template from text. Structural faults (bad JSON, a node that is not an object, a
/// duplicate id, a template without exactly one root) fail with "file:line:column: message" in error.
/// Unknown component classes and node keys are warned about and kept.
std::shared_ptr<SceneDesc> parseSceneText(std::string text, const std::string& file, std::string& error);
/// The description of already parsed JSON; text is the source it came from (for message positions).
std::shared_ptr<SceneDesc> descFromJson(const Json& j, std::string text, const std::string& file,
                                        std::string& error);
/// Reads and parses a file.
std::shared_ptr<SceneDesc> parseSceneFile(const std::string& path, std::string& error);

/// Messages about one file that carry a line and column; later ones name only the path.
inline constexpr int kPlacedMessages = 50;

/// "a.b[3].c" back into steps (the form FieldContext paths use).
JsonPath parsePathText(std::string_view text);

}  // namespace eng
