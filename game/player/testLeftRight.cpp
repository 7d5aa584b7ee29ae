/*
 * Plays the left clip at start and fades to the other clip on a click; a click does nothing while
 * neither is playing.
 */
#include "game/player/testLeftRight.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/input/Input.h"

namespace city {

ENG_REGISTER(testLeftRight)

void testLeftRight::reflect(eng::Reflect<testLeftRight>& r) {
    r.field("left", &testLeftRight::left)
        .field("right", &testLeftRight::right)
        .field("anima", &testLeftRight::anima);
}

void testLeftRight::onStart() {
    // A clip player assigned through the field takes precedence over the node's own.
    if (!anima) anima = node()->find<eng::ClipPlayer>();
    eng::ClipPlayer* a = anima.get();
    if (!a) return;
    for (const std::string* c : {&left, &right})
        if (eng::ClipState* s = a->state(*c)) s->setLayer(1);
    a->play(left);
}

void testLeftRight::onFrame() {
    const auto* input = engine().get<eng::Input>();
    eng::ClipPlayer* a = anima.get();
    if (!a || !input || !input->mouseDown(0)) return;
    // Tested first, so if a fade still has both clips playing, a click heads for left.
    if (a->isPlaying(right))
        a->fadeTo(left, eng::ClipPlayer::kDefaultFade, eng::FadeMode::All);
    else if (a->isPlaying(left))
        a->fadeTo(right, eng::ClipPlayer::kDefaultFade, eng::FadeMode::All);
}

}  // namespace city
