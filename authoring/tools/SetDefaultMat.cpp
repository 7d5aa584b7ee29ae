/*
 * Fills the material list that runs parallel to the building pools. For each pool, SetMat takes
 * the material on the pool's first child, reduces its name to a key, and looks that key up in
 * three material folders. The pool's position in its list decides which material entry is written,
 * so the two lists must keep the same order. A pool without a usable first building ends the run,
 * and the entries filled before it are kept.
 */
#include "authoring/tools/SetDefaultMat.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/ShadingAsset.h"
#include "engine/scene/Resources.h"

namespace city {

ENG_REGISTER(SetDefaultMat)

void SetDefaultMat::reflect(eng::Reflect<SetDefaultMat>& r) {
    r.editMode()
        .field("temp", &SetDefaultMat::temp)
        .field("target", &SetDefaultMat::target)
        .field("runFlag", &SetDefaultMat::runFlag);
}

void SetDefaultMat::onFrame() {
    if (!runFlag) return;
    runFlag = false;
    eng::Log::debug("run");
    SetMat();
}

std::string SetDefaultMat::Key(const std::string& materialName) {
    // A name without a space comes back whole, since find then returns npos and substr takes
    // everything.
    return materialName.substr(0, materialName.find(' '));
}

namespace {
// The shading at path, or none when it is absent or another kind of resource (the lookup logs which).
eng::Ref<eng::Shading> material(const std::string& path) {
    return eng::ShadingAsset::get(path);
}
}  // namespace

void SetDefaultMat::SetMat() {
    BuildingPoolList* pools = temp.get();
    BuildingMatPoolList* mats = target.get();
    if (!pools || !mats) {
        eng::Log::error("SetDefaultMat: temp or target is not set");
        return;
    }
    // One entry per pool, so the kind index reads the same entry in both lists.
    if (mats->matPoolList.size() < pools->poolList.size()) mats->matPoolList.resize(pools->poolList.size());
    for (size_t p = 0; p < pools->poolList.size(); ++p) {
        BuildingPool* pool = pools->poolList[p].get();
        // An empty pool slot is skipped without shifting the others, and its material entry keeps
        // its old contents.
        if (!pool) continue;
        eng::Node* first = pool->node()->childCount() > 0 ? pool->node()->child(0) : nullptr;
        eng::MeshDraw* draw = first ? first->find<eng::MeshDraw>() : nullptr;
        eng::Shading* worn = draw ? draw->shared() : nullptr;
        if (!worn) {
            eng::Log::error("SetDefaultMat: " + pool->node()->path() +
                            " has no building with a material; stopped");
            return;
        }
        const std::string name = Key(worn->name);
        eng::Log::debug(name);
        BuildingMatInfo& info = mats->matPoolList[p];
        info.appearMat = material("Mat/AppearBuildingMat/" + name);
        info.disappearMat = material("Mat/DisappearBuildingMat/" + name);
        info.targetMat = material("Mat/NormalBuildingMat/" + name);
        // The word sourceMat in the log refers to appearMat, and the number is the pool's index.
        // The loop carries on with the next pool.
        if (!info.appearMat) eng::Log::error("sourceMat : " + std::to_string(p));
        if (!info.targetMat) eng::Log::error("targetMat : " + std::to_string(p));
    }
}

}  // namespace city
