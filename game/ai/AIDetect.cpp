/*
 * Tracks the objects inside a trigger and keeps the nearest at hand, so readers of nearestObs need
 * no search. Trigger events feed Enter and Leave, which edit the list and compare squared
 * distances. Objects also move without any event, so onFrame compares again on every fifth frame
 * while two or more are listed. References to destroyed objects read as null, so code walking the
 * list tests or drops them.
 */
#include "game/ai/AIDetect.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/math/Math.h"
#include "engine/physics/Contact.h"

namespace city {

ENG_REGISTER(AIDetect)

void AIDetect::reflect(eng::Reflect<AIDetect>& r) {
    r.field("AI", &AIDetect::AI);
}

bool AIDetect::Ignored(const eng::Node* obj) {
    static const int ignored[] = {eng::layerOf("Triger"), eng::layerOf("Floor"), eng::layerOf("Ragdoll"),
                                  eng::layerOf("DodgeArea")};
    return !obj || std::find(std::begin(ignored), std::end(ignored), obj->layer()) != std::end(ignored);
}

float AIDetect::SqrDis(const eng::Node* obj) const {
    const eng::Node* from = AI ? AI.get() : node();
    return eng::sqrLength(obj->pos() - from->pos());
}

void AIDetect::Enter(eng::Node* obj) {
    if (Ignored(obj)) return;
    if (!nearestObs || SqrDis(obj) < SqrDis(nearestObs.get())) nearestObs = obj;
    // Listed once however often it enters, so a single Leave removes it completely.
    if (std::none_of(objList.begin(), objList.end(), [&](const auto& o) { return o.get() == obj; }))
        objList.push_back(obj);
}

void AIDetect::FindNearest() {
    // Destroyed objects read as none: drop them first.
    std::erase_if(objList, [](const auto& o) { return !o; });
    nearestObs = nullptr;
    for (const auto& o : objList)
        if (!nearestObs || SqrDis(o.get()) < SqrDis(nearestObs.get())) nearestObs = o;
}

void AIDetect::Leave(eng::Node* obj) {
    if (Ignored(obj)) return;
    std::erase_if(objList, [&](const auto& o) { return o.get() == obj; });
    // Losing any other object cannot change the nearest, so the full search is skipped.
    if (nearestObs.get() == obj || !nearestObs) FindNearest();
}

void AIDetect::RemoveDisappearObj(eng::Node* obj) {
    if (!obj || nearestObs.get() != obj) return;
    std::erase_if(objList, [&](const auto& o) { return o.get() == obj; });
    FindNearest();
}

void AIDetect::onFrame() {
    // A single object has no rival to be compared with.
    if (objList.size() < 2) return;
    if (++count_ < 5) return;
    count_ = 0;
    if (!nearestObs) {
        FindNearest();
        return;
    }
    for (const auto& o : objList)
        if (o && SqrDis(o.get()) < SqrDis(nearestObs.get())) nearestObs = o;
}

void AIDetect::onTriggerBegin(const eng::TriggerHit& h) {
    Enter(h.otherNode.get());
}

void AIDetect::onTriggerEnd(const eng::TriggerHit& h) {
    Leave(h.otherNode.get());
}

}  // namespace city
