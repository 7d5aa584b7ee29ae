#pragma once
// The character rig: a tree of bone nodes carrying rigid segments (no skinning), 1.8 high, built under the
// node that carries the clip player. The player, the menu model and every NPC group share it; clips address
// bones by their path from that node ("Hips/Waist/Chest").
#include <span>
#include <string>
#include <string_view>

#include "engine/math/Types.h"

namespace eng {

class Node;

struct RigBone {
    const char* name;
    const char* parent;  ///< "" for the first bone, under the model node
    vec3 localPos;       ///< bind pose; every bone has identity rotation at bind except the gun sockets
};

/// A body part: a box bound to one bone, in the bone's frame (the renderer's segments are made from these).
struct RigPart {
    const char* bone;
    vec3 size;
    vec3 centre;
};

/// The bones, parents before children.
std::span<const RigBone> rigBones();
/// The rigid body parts.
std::span<const RigPart> rigParts();
/// The bone's path from the model node ("Hips/Waist/Chest"), or "" for an unknown bone.
std::string rigPath(std::string_view bone);
/// Bind-pose local position of a bone (zero for an unknown one).
vec3 rigBindPos(std::string_view bone);

/// Gun attach poses the NPC code applies under the hand bone (position, Euler degrees).
inline constexpr vec3 kHandGunAttachPos{-0.1193908f, 0.01227923f, 0.01968526f};
inline constexpr vec3 kHandGunAttachEuler{-0.9075928f, -86.67847f, -90.05267f};
inline constexpr vec3 kMachineGunAttachPos{-0.09516156f, 0.006603119f, 0.05108002f};
inline constexpr vec3 kMachineGunAttachEuler{-2.050919f, -106.3213f, -93.16479f};
/// Upper-arm Euler angles of the aim pose (the arm held forward, level).
inline constexpr vec3 kAimUpperArmEuler{-90.f, 0.f, 0.f};

/// Local rotation of a gun socket under the right hand such that a gun attached at the given pose points
/// its barrel (+z) forward while the arm is in the aim pose.
quat socketRotation(vec3 attachEuler);

/// Builds the bone tree under model (which keeps its own pose) and returns the first bone ("Hips").
Node* buildRig(Node& model);

}  // namespace eng
