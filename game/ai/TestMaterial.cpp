/*
 * Puts one shading on a skin at the start and another when a timer fires. The timer finds its
 * method by registered name, so the string in onStart must match the one in reflect.
 */
#include "game/ai/TestMaterial.h"

#include "engine/core/Fields.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/Shading.h"

namespace city {

ENG_REGISTER(TestMaterial)

void TestMaterial::reflect(eng::Reflect<TestMaterial>& r) {
    r.field("skinObj", &TestMaterial::skinObj)
        .field("appearMat", &TestMaterial::appearMat)
        .field("defaultMat", &TestMaterial::defaultMat)
        .method("ttt", &TestMaterial::ttt);
}

void TestMaterial::Put(eng::Shading* s) {
    eng::MeshDraw* skin = skinObj ? skinObj->find<eng::MeshDraw>() : nullptr;
    if (!skin || !s) return;
    // A shading that no shared_ptr owns locks to null and is skipped.
    if (auto shared = s->weak_from_this().lock()) skin->setShared(std::move(shared));
}

void TestMaterial::onStart() {
    Put(appearMat.get());
    after("ttt", 2.0);
}

void TestMaterial::ttt() {
    Put(defaultMat.get());
}

}  // namespace city
