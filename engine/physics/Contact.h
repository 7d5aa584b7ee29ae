#pragma once
// What physics events carry to the components of the nodes involved (Comp::onContact… and onTrigger…).
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {

class Shape;
class Body;

/// One touching point of a contact, seen from the receiving side.
struct ContactPoint {
    vec3 point{0.f};         ///< midpoint of the two witness points
    vec3 normal{0.f};        ///< unit, from the other side toward the receiving side
    float separation = 0.f;  ///< negative while the shapes overlap
};

/// A contact between two owners (a body, or a static shape), as the receiving owner sees it.
struct Contact {
    Ref<Shape> self;                   ///< the first touching shape of the receiving owner
    Ref<Shape> other;                  ///< the first touching shape of the other owner
    Ref<Node> otherNode;               ///< the node of other
    Ref<Node> otherBodyNode;           ///< the node of the other's body, or otherNode when it is static
    Ref<Body> otherBody;               ///< none when the other is static
    std::vector<ContactPoint> points;  ///< empty in onContactEnd
    vec3 relVel{0.f};  ///< own minus other linear velocity, taken at the start of the first touching step
};

/// A trigger overlap, as the receiving node sees it.
struct TriggerHit {
    Ref<Shape> self;          ///< the receiving side's shape
    Ref<Shape> other;         ///< the shape on the other side of the pair
    Ref<Node> otherNode;      ///< the node of other
    Ref<Node> otherBodyNode;  ///< the node of the other's body, or otherNode when it is static
    Ref<Body> otherBody;      ///< none when the other is static
};

}  // namespace eng
