// The older driver's fade-in. Kept apart from the driving because the render headers and the physics headers
// cannot meet in one source.
#include <memory>

#include "engine/core/Time.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/Shading.h"
#include "game/ai/AICarMovementCtl.h"

namespace city {

namespace {

std::shared_ptr<eng::Shading> Held(const eng::Ref<eng::Shading>& m) {
    eng::Shading* s = m.get();
    return s ? s->weak_from_this().lock() : nullptr;
}

}  // namespace

void AICarMovementCtl::Appear() {
    if (!appearFlag) return;
    appearCount += time().dt();
    const eng::Colour tint(1.f, 1.f, 1.f, appearCount);
    if (eng::Shading* m = carBodyAppearMat.get()) m->setColour(tint);
    if (eng::Shading* m = wheelAppearMat.get()) m->setColour(tint);
    if (appearCount < kAppearTime) return;
    appearCount = 0.f;
    appearFlag = false;
    // Each body renderer gets a copy of its own (the body's paint may be changed per car later); the wheels
    // share theirs.
    if (auto body = Held(carBodyNormalMat))
        for (const auto& o : carBodyObj)
            if (o)
                for (eng::MeshDraw* d : o->findAll<eng::MeshDraw>()) {
                    d->setShared(body);
                    d->own();
                }
    if (auto wheel = Held(wheelNormalMat))
        for (const auto& o : wheels)
            if (o)
                for (eng::MeshDraw* d : o->findAll<eng::MeshDraw>()) d->setShared(wheel);
}

}  // namespace city
