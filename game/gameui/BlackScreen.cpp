/*
 * Runs the fades of the overlay. The fade methods set their flags and pass a clip name to Play,
 * which switches the camera and picture on and starts the clip. If the time scale is 0 at that
 * moment, onFrame moves the clip by hand on the real clock until its end. When a reveal driven
 * this way ends, onFrame also switches the camera off.
 */
#include "game/gameui/BlackScreen.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/ui/Widget.h"

namespace city {

ENG_REGISTER(BlackScreen)

void BlackScreen::onCreate() {
    if (!instance) instance = this;
}

void BlackScreen::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void BlackScreen::reflect(eng::Reflect<BlackScreen>& r) {
    r.field("camObj", &BlackScreen::camObj).field("blackPix", &BlackScreen::blackPix);
    r.method("TurnOffScreen", &BlackScreen::TurnOffScreen);
}

float BlackScreen::PictureAlpha() const {
    const eng::Node* pix = blackPix.get();
    const eng::Widget* w = pix ? pix->find<eng::Widget>() : nullptr;
    return w ? w->alpha() : 0.f;
}

void BlackScreen::Play(const char* clip) {
    if (eng::Node* cam = camObj.get()) cam->setActiveTree(true);
    eng::Node* pix = blackPix.get();
    if (pix) pix->setActiveTree(true);
    auto* player = pix ? pix->find<eng::ClipPlayer>() : nullptr;
    if (player) {
        // The player stays off the real clock, because at scale 0 onFrame sets the clip's time
        // itself.
        player->realTime = false;
        player->play(clip);
    }
    if (time().scale() == 0.f) {
        pauseFlag = true;
        startTime = static_cast<float>(time().realNow());
        animaName = clip;
    } else {
        pauseFlag = false;
    }
}

void BlackScreen::TurnOffScreen() {
    // Cancels a camera switch-off still pending from an earlier reveal, which would otherwise cut
    // this fade short.
    disActiveFlag = false;
    darkFlag = true;
    Play("TurnOffScreen");
}

void BlackScreen::TurnOnScreen() {
    disActiveFlag = false;
    darkFlag = false;
    disActiveTimeStart = static_cast<float>(time().realNow());
    Play("TurnOnScreen");
}

void BlackScreen::SetDisactive() {
    if (eng::Node* cam = camObj.get()) cam->setActiveTree(false);
    disActiveFlag = false;
}

void BlackScreen::BlackSc() {
    darkFlag = true;
    Play("BlackScreen");
}

void BlackScreen::DelayTurnOffScreen(float t) {
    after("TurnOffScreen", t);
}

void BlackScreen::onFrame() {
    const float now = static_cast<float>(time().realNow());
    if (pauseFlag) {
        eng::Node* pix = blackPix.get();
        auto* player = pix ? pix->find<eng::ClipPlayer>() : nullptr;
        eng::ClipState* st = player ? player->state(animaName) : nullptr;
        const float t = now - startTime;
        if (st) {
            st->setTime(t);
            player->sample();
        }
        // Without a clip state the length counts as 0, so the hand-driven phase ends as soon as
        // real time has moved on.
        const float len = st ? st->length() : 0.f;
        if (t > len) {
            pauseFlag = false;
            // Only a reveal lets the camera go: after a fade to black the overlay must stay up.
            if (animaName == "TurnOnScreen") disActiveFlag = true;
        }
    }
    // The delay counts from the start of the reveal, not its end: a 0.4 s clip leaves the camera
    // on until 0.6 s, while after a 1 s clip it goes off in the frame that ends the clip.
    if (disActiveFlag && now - disActiveTimeStart > kDisactiveDelay) SetDisactive();
}

}  // namespace city
