/*
 * Defines the character's skeleton and body boxes as constant tables, and builds the matching node
 * tree under a model node. Bones refer to their parents by name, and both the path lookup and the
 * builder follow those names. The gun sockets alone get a bind rotation, computed so that an
 * attached gun points forward in the aim pose.
 */
#include "engine/anim/Rig.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace eng {
namespace {
// Offsets are relative to the parent, and a parent's row must come before its children's because
// buildRig looks the parent node up as it goes. Summed down a leg, 0.95 - 0.45 - 0.45 puts the
// foot joint at 0.05.
constexpr RigBone kBones[] = {
    {"Hips", "", {0.f, 0.95f, 0.f}},
    {"Waist", "Hips", {0.f, 0.10f, 0.f}},
    {"Chest", "Waist", {0.f, 0.20f, 0.f}},
    {"Neck", "Chest", {0.f, 0.25f, 0.f}},
    {"Head", "Neck", {0.f, 0.08f, 0.f}},
    {"GunDir", "Chest", {0.15f, 0.20f, 0.10f}},
    {"ShoulderL", "Chest", {-0.17f, 0.22f, 0.f}},
    {"UpperArmL", "ShoulderL", {-0.05f, 0.f, 0.f}},
    {"ForeArmL", "UpperArmL", {0.f, -0.30f, 0.f}},
    {"HandL", "ForeArmL", {0.f, -0.28f, 0.f}},
    {"ShoulderR", "Chest", {0.17f, 0.22f, 0.f}},
    {"UpperArmR", "ShoulderR", {0.05f, 0.f, 0.f}},
    {"ForeArmR", "UpperArmR", {0.f, -0.30f, 0.f}},
    {"HandR", "ForeArmR", {0.f, -0.28f, 0.f}},
    {"HandGunSocket", "HandR", {0.f, -0.06f, 0.f}},
    {"RifleSocket", "HandR", {0.f, -0.06f, 0.f}},
    {"ThighL", "Hips", {-0.10f, 0.f, 0.f}},
    {"ShinL", "ThighL", {0.f, -0.45f, 0.f}},
    {"FootL", "ShinL", {0.f, -0.45f, 0.f}},
    {"ThighR", "Hips", {0.10f, 0.f, 0.f}},
    {"ShinR", "ThighR", {0.f, -0.45f, 0.f}},
    {"FootR", "ShinR", {0.f, -0.45f, 0.f}},
};

// Limb boxes hang from their joint: a forearm 0.28 long centred at -0.14 ends at -0.28, where the
// hand bone sits. The foot box reaches 0.05 below its joint, so the soles rest at height 0.
constexpr RigPart kParts[] = {
    {"Hips", {0.32f, 0.16f, 0.20f}, {0.f, 0.f, 0.f}},
    {"Waist", {0.30f, 0.12f, 0.18f}, {0.f, 0.06f, 0.f}},
    {"Chest", {0.38f, 0.28f, 0.22f}, {0.f, 0.12f, 0.f}},
    {"Neck", {0.10f, 0.08f, 0.10f}, {0.f, 0.04f, 0.f}},
    {"Head", {0.20f, 0.24f, 0.22f}, {0.f, 0.11f, 0.01f}},
    {"UpperArmL", {0.10f, 0.30f, 0.10f}, {0.f, -0.15f, 0.f}},
    {"ForeArmL", {0.09f, 0.28f, 0.09f}, {0.f, -0.14f, 0.f}},
    {"HandL", {0.08f, 0.10f, 0.05f}, {0.f, -0.05f, 0.f}},
    {"UpperArmR", {0.10f, 0.30f, 0.10f}, {0.f, -0.15f, 0.f}},
    {"ForeArmR", {0.09f, 0.28f, 0.09f}, {0.f, -0.14f, 0.f}},
    {"HandR", {0.08f, 0.10f, 0.05f}, {0.f, -0.05f, 0.f}},
    {"ThighL", {0.15f, 0.45f, 0.16f}, {0.f, -0.225f, 0.f}},
    {"ShinL", {0.12f, 0.45f, 0.12f}, {0.f, -0.225f, 0.f}},
    {"FootL", {0.10f, 0.08f, 0.25f}, {0.f, -0.01f, 0.06f}},
    {"ThighR", {0.15f, 0.45f, 0.16f}, {0.f, -0.225f, 0.f}},
    {"ShinR", {0.12f, 0.45f, 0.12f}, {0.f, -0.225f, 0.f}},
    {"FootR", {0.10f, 0.08f, 0.25f}, {0.f, -0.01f, 0.06f}},
};

const RigBone* boneNamed(std::string_view n) {
    for (const RigBone& b : kBones)
        if (n == b.name) return &b;
    return nullptr;
}
}  // namespace

std::span<const RigBone> rigBones() { return kBones; }
std::span<const RigPart> rigParts() { return kParts; }

std::string rigPath(std::string_view bone) {
    const RigBone* b = boneNamed(bone);
    if (!b) return {};
    std::string path = b->name;
    // Walks up to the root, putting each parent in front. The first bone's empty parent name
    // matches no row, which ends the loop.
    for (const RigBone* p = boneNamed(b->parent); p; p = boneNamed(p->parent)) path = std::string(p->name) + "/" + path;
    return path;
}

vec3 rigBindPos(std::string_view bone) {
    const RigBone* b = boneNamed(bone);
    return b ? b->localPos : vec3(0.f);
}

quat socketRotation(vec3 attachEuler) {
    // In the aim pose the hand's frame relative to the body is the upper arm's rotation (the shoulder,
    // forearm and hand stay straight); the socket undoes that and the attach rotation, so the gun faces +z.
    const quat handAim = fromEuler(kAimUpperArmEuler);
    // The inverses stand in this order so that handAim * socket * attach cancels to identity.
    return normalize(inverse(handAim) * inverse(fromEuler(attachEuler)));
}

Node* buildRig(Node& model) {
    World& w = model.world();
    Node* first = nullptr;
    for (const RigBone& b : kBones) {
        // The full path is searched from the model, so the parent must already have been created.
        Node* parent = b.parent[0] ? model.findPath(rigPath(b.parent)) : &model;
        Node* n = w.create(b.name, parent);
        n->setLocalPos(b.localPos);
        if (std::string_view(b.name) == "HandGunSocket") n->setLocalRot(socketRotation(kHandGunAttachEuler));
        if (std::string_view(b.name) == "RifleSocket") n->setLocalRot(socketRotation(kMachineGunAttachEuler));
        if (!first) first = n;
    }
    return first;
}

}  // namespace eng
