/*
 * Keeps one map marker for each tracked node, pairing the target and active-marker lists by index.
 * Adding a node appends to both lists, taking an idle marker before spawning a new one. Each frame
 * converts the targets' world positions into map-local ones for their markers, and removal
 * switches a marker off and keeps it for reuse.
 */
#include "game/city/AttackAILabelPool.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/Shading.h"
#include "engine/scene/Spawn.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/VirtualminiMapController.h"

namespace city {

ENG_REGISTER(AttackAILabelPool)

void AttackAILabelPool::reflect(eng::Reflect<AttackAILabelPool>& r) {
    r.field("sourceObj", &AttackAILabelPool::sourceObj)
        .field("parentRoot", &AttackAILabelPool::parentRoot)
        .field("picMat", &AttackAILabelPool::picMat);
}

void AttackAILabelPool::onCreate() {
    if (!instance) instance = this;
}

void AttackAILabelPool::onDestroyed() {
    // Only the registered pool clears the pointer, so destroying a second one leaves the first in
    // place.
    if (instance.get() == this) instance = nullptr;
}

eng::vec3 AttackAILabelPool::ChangToMapLocalPos(eng::vec3 pos) const {
    float startX = -800.f, startY = -900.f;
    const VirtualminiMapController* mini = VirtualminiMapController::instance.get();
    if (const BlockMapDateNew* map = mini ? mini->blockMap.get() : nullptr) {
        startX = static_cast<float>(map->startX);
        startY = static_cast<float>(map->startY);
    } else {
        eng::Log::once("AttackAILabelPool.map",
                       "AttackAILabelPool: no map locator; the city grid's corner is used");
    }
    // World height is dropped and five world units make one map unit: with the fallback corner,
    // world (0, 0) gives (0 + 800 + 200) / 5 = 200 and (0 + 900 + 100) / 5 = 200.
    return eng::vec3((pos.x - startX + 200.f) / 5.f, 5.f, (pos.z - startY + 100.f) / 5.f);
}

void AttackAILabelPool::onFrame() {
    const size_t n = std::min(targetPos.size(), enableList.size());
    for (size_t i = 0; i < n; ++i)
        if (eng::Node* t = targetPos[i].get())
            if (eng::Node* m = enableList[i].get()) m->setLocalPos(ChangToMapLocalPos(t->pos()));
}

void AttackAILabelPool::AddAttackAI(eng::Node* obj) {
    if (!obj) return;
    if (std::any_of(targetPos.begin(), targetPos.end(), [&](const auto& r) { return r.get() == obj; }))
        return;
    // Added before a marker is found, so both failure exits below must pop it again or the lists
    // would differ in length.
    targetPos.push_back(obj);
    eng::Node* marker = nullptr;
    // Null idle entries are discarded until a live marker turns up or the list runs out.
    while (!marker && !disableList.empty()) {
        marker = disableList.front().get();
        disableList.erase(disableList.begin());
    }
    if (!marker) {
        if (!sourceObj) {
            eng::Log::once("AttackAILabelPool.template", "AttackAILabelPool: the marker template is missing");
            targetPos.pop_back();
            return;
        }
        marker = eng::spawn(world(), sourceObj, parentRoot ? parentRoot.get() : node());
        if (!marker) {
            targetPos.pop_back();
            return;
        }
        if (auto* draw = picMat ? marker->find<eng::MeshDraw>() : nullptr) draw->shading = picMat;
    }
    enableList.push_back(marker);
    tempObj = marker;
    marker->setActiveTree(true);
}

void AttackAILabelPool::RemoveAttackAI(eng::Node* obj) {
    auto it = std::find_if(targetPos.begin(), targetPos.end(), [&](const auto& r) { return r.get() == obj; });
    if (it == targetPos.end()) return;
    targetPos.erase(it);
    if (enableList.empty()) return;
    // The front marker is retired whichever target left; the rest shift against the targets, and
    // the next onFrame repositions them.
    eng::Node* marker = enableList.front().get();
    enableList.erase(enableList.begin());
    if (!marker) return;
    marker->setActiveTree(false);
    disableList.push_back(marker);
}

}  // namespace city
