// The brain's fade-in of the skin after a respawn. Kept apart because the render headers and the physics
// headers cannot meet in one source.
#include "engine/core/Time.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/Shading.h"
#include "game/ai/AIController.h"
#include "game/city/MaterialPool.h"

namespace city {

void AIController::ResetAppear() {
    eng::MeshDraw* skin = skinObj ? skinObj->find<eng::MeshDraw>() : nullptr;
    if (skin)
        if (MaterialPool* mp = MaterialPool::instance.get())
            if (eng::Shading* m = mp->GetNpcMaterial(type))
                if (auto shared = m->weak_from_this().lock()) {
                    skin->setShared(std::move(shared));
                    skin->current()->setColour(eng::Colour(1.f, 1.f, 1.f, 0.f));
                }
    appearFlag = true;
    appearCount = 0.f;
    SetOrnaments();
}

void AIController::FadeSkin() {
    appearCount += time().dt();
    eng::MeshDraw* skin = skinObj ? skinObj->find<eng::MeshDraw>() : nullptr;
    if (skin)
        if (eng::Shading* s = skin->current()) s->setColour(eng::Colour(1.f, 1.f, 1.f, appearCount));
    if (appearCount < 0.95f) return;
    if (skin && skinNormalMat)
        if (auto m = skinNormalMat->weak_from_this().lock()) skin->setShared(std::move(m));
    appearFlag = false;
    appearCount = 0.f;
}

}  // namespace city
