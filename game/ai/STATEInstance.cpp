/*
 * Common ground for the NPC states: entry resets the clock and the clip index, each update adds
 * the frame time, and the helpers choose, fade and time clips for derived states. The clip helpers
 * accept a missing clip player, so callers need no checks of their own.
 */
#include "game/ai/STATEInstance.h"

#include <algorithm>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/core/Node.h"
#include "engine/core/Rnd.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "game/ai/AIController.h"

namespace city {

void STATEInstance::MyEnter() {
    sumTime = 0.f;
    if (eng::ClipPlayer* a = anima.get(); a && !animaClip.empty())
        for (const auto& c : animaClip)
            if (eng::ClipState* s = a->state(c)) s->setLayer(1);
    // Reset on each entry, so a state that draws its own clip has to do it after this call.
    animaIndex = 0;
}

void STATEInstance::MyUpdate() {
    sumTime += Dt();
}

const std::string& STATEInstance::ReadyClip() const {
    // Static because a reference is returned, which must outlive the call.
    static const std::string none;
    if (animaClip.empty()) return none;
    // An index past the end falls back to the last clip: 5 with three clips gives clip 2.
    return animaClip[static_cast<size_t>(std::clamp(animaIndex, 0, static_cast<int>(animaClip.size()) - 1))];
}

void STATEInstance::CrossFade(const std::string& clip) const {
    if (eng::ClipPlayer* a = anima.get(); a && !clip.empty()) a->fadeTo(clip);
}

eng::ClipState* STATEInstance::Clip(const std::string& clip) const {
    eng::ClipPlayer* a = anima.get();
    return a && !clip.empty() ? a->state(clip) : nullptr;
}

float STATEInstance::ReadyNormTime() const {
    if (eng::ClipState* s = Clip(ReadyClip())) return s->normTime();
    return std::min(sumTime, 1.f);
}

int STATEInstance::DrawIndex() const {
    return eng::rnd().rangeInt(0, static_cast<int>(animaClip.size()));
}

float STATEInstance::Dt() const {
    return ai ? ai->time().dt() : 0.f;
}

eng::Node* STATEInstance::Model() const {
    if (eng::ClipPlayer* a = anima.get()) return a->node();
    return ai ? ai->node() : nullptr;
}

void STATEInstance::TurnToward(eng::Node* n, eng::vec3 v, float k) {
    if (!n) return;
    const eng::vec3 f = n->fwd();
    // With k 0.1 a tenth of the gap closes; an exactly opposite v at k 0.5 cancels to zero, which
    // the length test catches.
    const eng::vec3 next = f + (v - f) * k;
    // A forward of (near) zero length has no heading: keep the old one.
    if (eng::sqrLength(next) > 1e-10f) n->setFwd(next);
}

}  // namespace city
