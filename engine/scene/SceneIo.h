#pragma once
// Building objects from a description and writing objects back to the file form. Shared by scene
// activation, template spawning, the edit-mode host and the bake.
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/scene/SceneDesc.h"

namespace eng {

/// Where a spawned or built root goes.
struct Placement {
    bool world = false;  ///< false: keep the source's local pose under the parent
    vec3 pos{0.f};
    quat rot{1.f, 0.f, 0.f, 0.f};
};
/// Keeps the source's local pose under the new parent.
inline Placement keepLocal() {
    return {};
}
/// Puts the copy's root at a world pose.
inline Placement atWorld(vec3 pos, quat rot) {
    return Placement{true, pos, rot};
}

struct BuildOptions {
    Node* parent = nullptr;
    Placement place;
    /// Remember file ids and original forms so a save writes the same bytes (the edit-mode host).
    bool keepFileData = false;
    /// Run the activation batch before returning; false leaves the roots suspended for the caller.
    bool release = true;
    /// Log field problems (a template's are reported on its first build only).
    bool report = true;
};

/// Builds every object of desc under opts.parent, in file pre-order, sets the fields, resolves the
/// references ({"ref": id}, or an object path "Root/Child[:Class]" within the file) once everything
/// exists, then activates all roots as one batch. Returns the roots.
std::vector<Node*> buildDesc(World& w, const SceneDesc& desc, const BuildOptions& opts);

/// Deep-copies a live subtree with its components and current field values. References into the subtree
/// point at the copies, others are kept; the copy keeps the source's name. Runs the activation batch.
Node* copyTree(const Node& src, Node* parent, const Placement& place);

struct WriteOptions {
    std::string kind = "scene";  ///< "scene" or "template"
    std::string name;
    KeptKeys extra;  ///< top-level keys kept from the file
    /// Lists of 32-bit numbers at least this long go to the binary side file (0: everything inline).
    size_t blobMinCount = 0;
    /// Receives the side file's bytes (required when blobMinCount is set; left empty when nothing went
    /// there).
    std::string* blob = nullptr;
};

/// The file form of the given roots and everything below them.
Json writeObjects(const std::vector<Node*>& roots, const WriteOptions& opts);
/// writeObjects as text (deterministic: an unchanged tree writes the same bytes).
std::string writeObjectsText(const std::vector<Node*>& roots, const WriteOptions& opts);

/// The file id a loaded object had (keepFileData), or -1.
int fileIdOf(const Object* obj);
/// Field values a component's file held that its class does not know (kept for saving), or null.
const Json* unknownFieldsOf(const Comp* c);
/// Replaces the kept unknown fields of a component (the edit host after a store pass).
void setUnknownFields(const Comp* c, Json fields);

}  // namespace eng
