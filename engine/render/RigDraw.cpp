/*
 * Turns a list of bone-bound segments into world bounds and draw entries. Both walks resolve the
 * bone first and then the mesh by name, skip a segment lacking either, and place it through the
 * same matrix helper, so bounds and drawing agree on where a segment lies.
 */
#include "engine/render/RigDraw.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"

namespace eng {

ENG_REGISTER(RigDraw)

void RigSegment::reflect(Reflect<RigSegment>& r) {
    r.field("bone", &RigSegment::bone)
        .field("mesh", &RigSegment::mesh)
        .field("pos", &RigSegment::pos)
        .field("rot", &RigSegment::rot)
        .field("scale", &RigSegment::scale);
}

void RigDraw::reflect(Reflect<RigDraw>& r) { r.field("segments", &RigDraw::segments); }

void RigDraw::addSegment(Node* bone, std::string m, vec3 pos, vec3 scale, quat rot) {
    RigSegment s;
    s.bone = bone;
    s.mesh = std::move(m);
    s.pos = pos;
    s.rot = rot;
    s.scale = scale;
    segments.push_back(std::move(s));
}

namespace {
// Applied right to left: scale, rotation, offset, then the bone's world transform. The scale
// therefore never stretches pos, and the mesh origin lands exactly at pos in the bone's frame.
mat4 segmentMatrix(const RigSegment& s, const Node& bone) {
    return bone.worldMatrix() * glm::translate(mat4(1.f), s.pos) * glm::mat4_cast(s.rot) * glm::scale(mat4(1.f), s.scale);
}
}  // namespace

bool RigDraw::worldBounds(Bounds& out) const {
    bool any = false;
    for (const RigSegment& s : segments) {
        Node* bone = s.bone.get();
        auto m = bone ? MeshLib::get(s.mesh) : nullptr;
        if (!m) continue;
        Bounds b = m->bounds().transformed(segmentMatrix(s, *bone));
        // The first usable segment overwrites whatever the caller passed in; when none is usable,
        // out stays untouched and the result is false.
        if (!any) out = b;
        out.grow(b.min);
        out.grow(b.max);
        any = true;
    }
    return any;
}

void RigDraw::collect(const ViewContext& view, DrawList& out) {
    const Shading* sh = current();
    if (!sh) {
        // Static, so the raw pointer handed to the draw list outlives this call.
        static const std::shared_ptr<Shading> fallback = Shading::make(ShadingKind::Lit);
        sh = fallback.get();
    }
    for (const RigSegment& s : segments) {
        Node* bone = s.bone.get();
        auto m = bone ? MeshLib::get(s.mesh) : nullptr;  // a missing bone or mesh skips that segment
        if (!m) continue;
        mat4 model = segmentMatrix(s, *bone);
        // Squared distance from the camera to the segment's origin, which orders the same as true
        // distance without a square root.
        vec3 d = vec3(model[3]) - view.camPos;
        out.add(m.get(), sh, model, glm::dot(d, d));
    }
}

}  // namespace eng
