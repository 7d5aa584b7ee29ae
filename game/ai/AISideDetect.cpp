/*
 * Counts the entries inside a trigger, with count following the size of inside_.
 */
#include "game/ai/AISideDetect.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/physics/Contact.h"

namespace city {

ENG_REGISTER(AISideDetect)

void AISideDetect::reflect(eng::Reflect<AISideDetect>&) {}

void AISideDetect::Enter(eng::Node* obj) {
    static const int triger = eng::layerOf("Triger");
    if (!obj || obj->layer() == triger) return;
    // Duplicates are kept: an object that enters twice needs two removals.
    inside_.push_back(obj);
    ++count;
}

bool AISideDetect::Forget(eng::Node* obj) {
    auto it = std::find(inside_.begin(), inside_.end(), obj);
    // An object already removed by RemoveDisappearObj is not found when its trigger end arrives,
    // so it is not subtracted twice.
    if (it == inside_.end()) return false;
    inside_.erase(it);
    count = std::max(0, count - 1);
    return true;
}

void AISideDetect::Leave(eng::Node* obj) {
    Forget(obj);
}

void AISideDetect::RemoveDisappearObj(eng::Node* obj) {
    Forget(obj);
}

void AISideDetect::onTriggerBegin(const eng::TriggerHit& h) {
    Enter(h.otherNode.get());
}

void AISideDetect::onTriggerEnd(const eng::TriggerHit& h) {
    Leave(h.otherNode.get());
}

}  // namespace city
