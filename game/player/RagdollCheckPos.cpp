/*
 * Sets floorFlag on the linked ragdoll controller when a contact begins with a node on the Floor
 * or Car layer; nothing here lowers the flag again.
 */
#include "game/player/RagdollCheckPos.h"

#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/physics/Contact.h"
#include "game/player/MyPlayerRagdollController.h"

namespace city {

ENG_REGISTER(RagdollCheckPos)

void RagdollCheckPos::reflect(eng::Reflect<RagdollCheckPos>& r) {
    r.field("myPlayerRagdollController", &RagdollCheckPos::myPlayerRagdollController);
}

void RagdollCheckPos::onContactBegin(const eng::Contact& c) {
    // Both layer numbers are looked up on the first contact and shared by every later one.
    static const int floor = eng::layerOf("Floor");
    static const int car = eng::layerOf("Car");
    const eng::Node* other = c.otherNode.get();
    MyPlayerRagdollController* ctl = myPlayerRagdollController.get();
    if (other && ctl && (other->layer() == floor || other->layer() == car)) ctl->floorFlag = true;
}

}  // namespace city
