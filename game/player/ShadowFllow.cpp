#include "game/player/ShadowFllow.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"

namespace city {

ENG_REGISTER(ShadowFllow)

void ShadowFllow::reflect(eng::Reflect<ShadowFllow>&) {}

void ShadowFllow::onLateFrame() {
    eng::Node* self = node();
    const eng::Node* parent = self->parent();
    if (!parent) return;
    const eng::vec3 p = parent->pos();
    self->setPos(eng::vec3(p.x, kGroundHeight, p.z));
    self->setEuler(eng::vec3(0.f, parent->euler().y, 0.f));
}

}  // namespace city
