/*
 * Moves the city between normal play and the full-screen map. Taps enter through OnClick, and both
 * directions end in Execute, which picks open or close by enterFlag. An opening is a delayed call
 * on game time; a closing is timed by onFrame, because open has set the time scale to 0. The two
 * sides meet in the static hiddenCityView_: open stores the view it disables, and close enables
 * that view and clears the reference. The UI state and the sounds that open changes are likewise
 * put back by close.
 */
#include "game/gameui/OnClickMapEnter.h"

#include <algorithm>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/Shading.h"
#include "engine/render/View.h"
#include "engine/ui/TapListener.h"
#include "game/city/CitySenceController.h"
#include "game/city/Controller.h"
#include "game/city/GameController.h"
#include "game/city/VirtualMapController.h"
#include "game/city/VirtualminiMapController.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalInf.h"
#include "game/gameui/BlackScreen.h"
#include "game/gameui/GameSenceBackBtnCtl.h"
#include "game/gameui/GameUIController.h"
#include "game/menu/TopLineController.h"
#include "game/player/PlayerController.h"

namespace city {

ENG_REGISTER(OnClickMapEnter)

namespace {

// With an empty node or material, or a node that has no MeshDraw, the picture keeps the material
// it had.
void setMat(eng::Node* pic, const eng::Ref<eng::Shading>& m) {
    if (!pic || !m) return;
    if (auto* draw = pic->find<eng::MeshDraw>()) draw->shading = m;
}
void setOn(eng::Node* n, bool on) {
    if (n) n->setOwnActive(on);
}
// The city's own camera: the HUD's, else the scene's main view.
eng::View* cityView() {
    GameUIController* hud = GameUIController::instance.get();
    if (hud && hud->mainCam) return hud->mainCam.get();
    return eng::View::primary();
}

}  // namespace

// Execute is registered under the name that OnClick passes to after, so the two strings must stay
// the same.
void OnClickMapEnter::reflect(eng::Reflect<OnClickMapEnter>& r) {
    r.field("mapController", &OnClickMapEnter::mapController)
        .field("minimap", &OnClickMapEnter::minimap)
        .field("mapUI", &OnClickMapEnter::mapUI)
        .field("mapPic", &OnClickMapEnter::mapPic)
        .field("mapMat", &OnClickMapEnter::mapMat)
        .field("mapAlphMat", &OnClickMapEnter::mapAlphMat)
        .field("normalUICam", &OnClickMapEnter::normalUICam)
        .field("enterFlag", &OnClickMapEnter::enterFlag)
        .field("entermissionFlag", &OnClickMapEnter::entermissionFlag)
        .method("Execute", &OnClickMapEnter::Execute);
}

void OnClickMapEnter::onCreate() {
    if (auto* tap = node()->find<eng::TapListener>()) tap->onClick.add(this, &OnClickMapEnter::OnClick);
}

eng::View* OnClickMapEnter::HiddenCityView() {
    return hiddenCityView_.get();
}

void OnClickMapEnter::DelayPause() {
    time().setScale(0.f);
}

// The gates come before any change: taps do nothing while firstOpenGameFlag is set or outside
// GAMEMODE::NORMAL. The node argument is ignored, so callers other than the tap listener can use
// the same path.
void OnClickMapEnter::OnClick(eng::Node*) {
    if (GlobalInf::firstOpenGameFlag) return;
    GameController* gc = GameController::instance.get();
    if (gc && gc->curGameMode != GAMEMODE::NORMAL) return;
    if (!enterFlag) {
        Controller* c = Controller::instance.get();
        // Only a closing tap is held back by unLockLevelFlag; an opening does not look at it.
        if (c && c->unLockLevelFlag) return;
        exitMap_ = true;
        startTime_ = time().realNow();
    } else if (!clickFlag) {
        // Stays set until open clears it, so more taps during the 0.5 s wait do not schedule a
        // second Execute.
        clickFlag = true;
        after("Execute", kOpenDelay);
    }
    if (BlackScreen* b = BlackScreen::instance.get()) b->TurnOffScreen();
}

void OnClickMapEnter::onFrame() {
    if (!exitMap_) return;
    // The map is frozen: the fade's clip runs on the real clock from the tap.
    const float t = static_cast<float>(time().realNow() - startTime_);
    // Without a black screen, its picture or its clip player the length stays 0, and the map
    // closes on the first frame where the real clock has moved past the tap.
    float length = 0.f;
    BlackScreen* b = BlackScreen::instance.get();
    eng::Node* pix = b ? b->blackPix.get() : nullptr;
    if (auto* clips = pix ? pix->find<eng::ClipPlayer>() : nullptr) length = clips->length("TurnOffScreen");
    if (t > length) {
        // Cleared first, so one fade leads to one Execute and Closing() already answers false
        // while close does its work.
        exitMap_ = false;
        Execute();
    }
}

void OnClickMapEnter::Execute() {
    if (enterFlag)
        open();
    else
        close();
}

void OnClickMapEnter::open() {
    eng::Node* ctl = mapController.get();
    if (ctl && minimap) ctl->setPos(minimap->pos());
    time().setScale(0.f);
    GlobalInf::mapMode = true;
    setOn(mapUI.get(), true);
    setOn(ctl, true);
    setOn(minimap.get(), false);
    setMat(mapPic.get(), mapMat);
    // The map's camera clears the whole screen, so the city drawn under it would be paid for and never seen.
    if (eng::View* city = cityView(); city && city != hiddenCityView_.get()) {
        // The view is remembered so that close enables exactly this one, even if cityView would
        // pick another by then. When it is the view already held, this step is skipped.
        city->setEnabled(false);
        hiddenCityView_ = city;
    }
    if (eng::Node* cam = normalUICam.get()) {
        // All children go off first, so child 0 is the only one left on, whatever was showing
        // before.
        for (int i = 0; i < cam->childCount(); ++i) cam->child(i)->setOwnActive(false);
        cam->setOwnActive(true);
        if (cam->childCount() > 0) cam->child(0)->setOwnActive(true);
    }
    CitySenceController* city = CitySenceController::instance.get();
    VirtualMapController* locator = city ? city->virtualMapController.get() : nullptr;
    PlayerController* player = PlayerController::instance.get();
    if (locator && player) {
        // The locator is asked first and its playerLocation copied afterwards, so the minimap gets
        // the value as it stands after this call.
        locator->GetPlayerLocation(player->node());
        if (VirtualminiMapController* mini = VirtualminiMapController::instance.get())
            mini->playerLocation = locator->playerLocation;
    }
    if (GameSenceBackBtnCtl* s = GameSenceBackBtnCtl::instance.get()) s->ChangeGameUIState(GAMEUISTATE::MAP);
    if (AudioController* a = AudioController::instance.get()) a->pauseSounds();
    clickFlag = false;
    GameUIController* hud = GameUIController::instance.get();
    if (TopLineController* bar = hud ? hud->topLine.get() : nullptr) {
        bar->node()->setOwnActive(true);
        if (eng::Node* top = bar->topLineObj.get()) top->setOwnActive(true);
        setOn(bar->backLine.get(), false);
    }
}

void OnClickMapEnter::close() {
    // entermissionFlag counts for one close: it is cleared here in place of lifting the black
    // screen, and the next close lifts it again.
    if (entermissionFlag)
        entermissionFlag = false;
    else if (BlackScreen* b = BlackScreen::instance.get())
        b->TurnOnScreen();
    GlobalInf::mapMode = false;
    setOn(mapController.get(), false);
    setOn(minimap.get(), true);
    setOn(mapUI.get(), false);
    setMat(mapPic.get(), mapAlphMat);
    if (eng::View* city = hiddenCityView_.get()) city->setEnabled(true);
    // Without this reset the next open would take the same view for one already switched off and
    // leave it drawing under the map.
    hiddenCityView_.reset();
    setOn(normalUICam.get(), true);
    GameUIController* hud = GameUIController::instance.get();
    if (hud) hud->InitUI();
    time().setScale(1.f);
    if (GameSenceBackBtnCtl* s = GameSenceBackBtnCtl::instance.get()) s->PopGameUIState();
    if (hud) {
        // Labels and targets are paired by index, so the shorter list bounds the loop: with 3
        // labels and 2 targets the third label is not touched. A label comes back only where its
        // target is set.
        const size_t n = std::min(hud->locateLabelList.size(), hud->locateTargetList.size());
        for (size_t i = 0; i < n; ++i)
            if (hud->locateTargetList[i]) setOn(hud->locateLabelList[i].get(), true);
    }
    if (AudioController* a = AudioController::instance.get()) a->resumeSounds();
}

}  // namespace city
