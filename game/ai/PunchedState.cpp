/*
 * Plays the hit reaction: entry raises punchedFlag_, and updates turn the model toward the target
 * until the clip is nearly over.
 */
#include "game/ai/PunchedState.h"

#include <algorithm>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "game/ai/AIController.h"

namespace city {

void PunchedState::MyEnter() {
    STATEInstance::MyEnter();
    stateName = AISTATE::PUNCHED;
    if (anima) {
        animaIndex = kClip;  // ReadyClip clamps it to a shorter list
        if (eng::ClipState* s = Clip(ReadyClip())) {
            // The waist mask leaves the legs to other clips.
            s->setLayer(2);
            if (ai) s->addMask(ai->waist.get());
        }
        CrossFade(ReadyClip());
    }
    punchedFlag_ = true;
}

void PunchedState::MyUpdate() {
    STATEInstance::MyUpdate();
    eng::Node* m = Model();
    if (eng::Node* t = target.get(); t && m)
        TurnToward(m, t->pos() - m->pos(), std::clamp(5.f * Dt(), 0.f, 1.f));
    // Lowered just before the end, at 95 percent of the clip.
    if (ReadyNormTime() > 0.95f) punchedFlag_ = false;
}

}  // namespace city
