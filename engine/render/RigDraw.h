#pragma once
// A character drawn as rigid segments: each segment is a mesh bound wholly to one bone (a node of the rig).
// One Shading and one enabled flag cover the whole figure, so fading and material swaps act on it as one.
#include <string>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshDraw.h"

namespace eng {

struct RigSegment {
    static void reflect(Reflect<RigSegment>& r);
    Ref<Node> bone;
    std::string mesh = "box";
    vec3 pos{0.f};            ///< in the bone's frame
    quat rot{1.f, 0.f, 0.f, 0.f};
    vec3 scale{1.f};
};

class RigDraw : public MeshDraw {
    ENG_COMP(RigDraw, MeshDraw)
public:
    static void reflect(Reflect<RigDraw>& r);
    std::vector<RigSegment> segments;

    /// Adds a segment on a bone.
    void addSegment(Node* bone, std::string mesh, vec3 pos = vec3(0.f), vec3 scale = vec3(1.f),
                    quat rot = quat(1.f, 0.f, 0.f, 0.f));

    bool worldBounds(Bounds& out) const override;
    void collect(const ViewContext& view, DrawList& out) override;
};

}  // namespace eng
