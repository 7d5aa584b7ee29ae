/*
 * Starts a whole effect object by playing each emitter found under its node.
 */
#include "game/player/EffectPlay.h"

#include "engine/core/Node.h"
#include "engine/render/Emitter.h"

namespace city {

void PlayEffects(eng::Node* n) {
    if (!n) return;
    for (eng::Emitter* e : n->findAllBelow<eng::Emitter>()) e->play();
}

}  // namespace city
