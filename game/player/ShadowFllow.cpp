#include "game/player/ShadowFllow.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/render/MeshDraw.h"

namespace city {

ENG_REGISTER(ShadowFllow)

void ShadowFllow::reflect(eng::Reflect<ShadowFllow>&) {}

void ShadowFllow::onCreate() {
    // The blob is drawn by a child; an object authored with a drawable of its own keeps that one.
    if (!node()->findBelow<eng::Drawable>(true)) eng::addBlobShadow(node(), 1.2f, 0.5f);
}

void ShadowFllow::onLateFrame() {
    eng::Node* self = node();
    const eng::Node* parent = self->parent();
    if (!parent) return;
    const eng::vec3 p = parent->pos();
    self->setPos(eng::vec3(p.x, kGroundHeight, p.z));
    self->setEuler(eng::vec3(0.f, parent->euler().y, 0.f));
}

}  // namespace city
