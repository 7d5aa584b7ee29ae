/*
 * Runs the map page: dragging and zooming the camera, tapping mission markers or map points,
 * asking for a route, and the staged animation that unlocks a level. Opening the page sets up
 * stars, buttons and borders for the saved level; after that onFrame either advances the unlock or
 * handles touches, never both. A tapped point goes from a ray hit to city coordinates, then
 * through the road locators to two route ends that are handed to the route drawer.
 * GlobalInf::isDrawPathInfo says whether a route is wanted, while unLockStape and the Controller's
 * unLockLevelFlag drive the unlock.
 */
#include "game/gameui/MiniMapController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/Shading.h"
#include "engine/render/View.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/UiBox.h"
#include "engine/ui/Widget.h"
#include "game/city/CitySenceController.h"
#include "game/city/Controller.h"
#include "game/city/GameController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/city/RoadPointNew.h"
#include "game/city/VirtualMapController.h"
#include "game/city/VirtualminiMapController.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/BlackScreen.h"
#include "game/gameui/GameSenceBackBtnCtl.h"
#include "game/gameui/GameStateController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MapDrawPath.h"
#include "game/gameui/MapLabelStarController.h"
#include "game/gameui/MinimapLightLabelController.h"
#include "game/gameui/OnClickMapEnter.h"
#include "game/menu/TopLineController.h"
#include "game/missions/TaskLabelController.h"
#include "game/missions/TaskLabelUIController.h"
#include "game/player/PlayerController.h"

namespace city {

ENG_REGISTER(MiniMapController)

namespace {

constexpr float kPaidButtonY = -115.f;
constexpr float kFlightEnd = 0.47f;

template <class C>
eng::Node* nodeOf(const eng::Ref<C>& c) {
    return c ? c->node() : nullptr;
}
void setBox(eng::Node* n, bool on) {
    if (auto* b = n ? n->find<eng::UiBox>() : nullptr) b->setEnabled(on);
}
// Map taps are ignored while GlobalInf::gameState is below this value, and a paid unlock raises
// the state to it.
int guidanceLimit() {
    return GlobalInf::newUserFlag ? GameStateController::NEWMAXSTATENUM : GameStateController::MAXSTATENUM;
}
// Out-of-range indices give null, because callers index with the saved level, which level() bounds
// from below but not from above.
template <class T>
T* entry(std::vector<eng::Ref<T>>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)].get() : nullptr;
}
/// The stars needed for a level; the saved level is clamped to the authored entries.
int starsFor(const Controller* c, int i) {
    // No list means no stars needed. With four entries an index of 4 reads entry 3, so L + 1 can
    // be asked for at the last level.
    if (!c || c->levelUnlockStarNum.empty()) return 0;
    return c->levelUnlockStarNum[static_cast<size_t>(
        std::clamp(i, 0, static_cast<int>(c->levelUnlockStarNum.size()) - 1))];
}
void setMat(eng::Node* n, const eng::Ref<eng::Shading>& m) {
    if (auto* d = n && m ? n->find<eng::MeshDraw>() : nullptr) d->shading = m;
}

}  // namespace

void MiniMapController::reflect(eng::Reflect<MiniMapController>& r) {
    r.field("mapCam", &MiniMapController::mapCam)
        .field("mapLeftDownAnchor", &MiniMapController::mapLeftDownAnchor)
        .field("mapDrawPath", &MiniMapController::mapDrawPath)
        .field("UIlist", &MiniMapController::UIlist)
        .field("mapBackBtn", &MiniMapController::mapBackBtn)
        .field("levelMaskObj", &MiniMapController::levelMaskObj)
        .field("unlockMat", &MiniMapController::unlockMat)
        .field("levelLine", &MiniMapController::levelLine)
        .field("levelLineMat", &MiniMapController::levelLineMat)
        .field("starNumLabel", &MiniMapController::starNumLabel)
        .field("starRoot", &MiniMapController::starRoot)
        .field("mapLevelInfoRoot", &MiniMapController::mapLevelInfoRoot)
        .field("normalUnlockLevelBtn", &MiniMapController::normalUnlockLevelBtn)
        .field("unlockLevelBtn", &MiniMapController::unlockLevelBtn)
        .field("unLockLevelLabel", &MiniMapController::unLockLevelLabel)
        .field("moveTarget", &MiniMapController::moveTarget);
}

void MiniMapController::onCreate() {
    if (!instance) instance = this;
    screenRate = static_cast<float>(engine().screenW()) / static_cast<float>(std::max(1, engine().screenH()));
    const float aspect = mapCam ? mapCam->aspect() : screenRate;
    // The factor makes the widest zoom, 100 * m_ScaleFactor, cover the same width whatever the
    // aspect: at 5:3 it is 1, at 1.5 about 1.11, and size times aspect comes to about 166.7 both
    // times.
    m_ScaleFactor = aspect > 0.f ? 1.f / aspect / 0.6f : 1.f;
}

void MiniMapController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void MiniMapController::onStart() {
    if (eng::TapListener* b = unlockLevelBtn.get())
        b->onClick.add(this, &MiniMapController::OnClickUnLockLevelBtn);
    for (auto& b : normalUnlockLevelBtn)
        if (b) b->onClick.add(this, &MiniMapController::OnClickNormalUnLockBtn);
}

int MiniMapController::level() const {
    return std::max(0, GlobalInf::gameLevel);
}

eng::Node* MiniMapController::camNode() const {
    return mapCam ? mapCam->node() : nullptr;
}

float MiniMapController::camSize() const {
    return mapCam ? mapCam->size : kOpenSize;
}

void MiniMapController::setCamSize(float s) {
    if (eng::View* v = mapCam.get()) v->size = s;
}

// The bounds are exclusive and height is ignored: x = 800 is outside, x = 799 with z = 0 is
// inside.
bool MiniMapController::InRouteArea(eng::vec3 c) {
    return c.x > -800.f && c.x < 800.f && c.z > -900.f && c.z < 900.f;
}

// Matches whole names, case included; an unlisted one gives NORMAL, which OnEnableTaskUI takes as
// no mission.
GAMEMODE MiniMapController::RootMode(std::string_view name) {
    static const std::pair<const char*, GAMEMODE> kRoots[] = {
        {"DeliverRoot", GAMEMODE::DELIVER},       {"DrivingRoot", GAMEMODE::DRIVING0},
        {"SurvivalRoot", GAMEMODE::SURVIVAL},     {"GunKillingRoot", GAMEMODE::GUNKILLING},
        {"CarKillingRoot", GAMEMODE::CARKILLING}, {"SkillDrivingRoot", GAMEMODE::SKILLDRIVING},
        {"RobCarRoot", GAMEMODE::ROBCAR},         {"FightingRoot", GAMEMODE::FIGHTING},
        {"RobMotorRoot", GAMEMODE::ROBMOTOR}};
    for (const auto& [n, m] : kRoots)
        if (name == n) return m;
    return GAMEMODE::NORMAL;
}

void MiniMapController::onEnabled() {
    const int L = level();
    setCamSize(kOpenSize);
    if (BlackScreen* b = BlackScreen::instance.get()) b->TurnOnScreen();
    GameController* gc = GameController::instance.get();
    MinimapLightLabelController* lights = MinimapLightLabelController::instance.get();
    if (lights) {
        if (gc && gc->curGameMode != GAMEMODE::NORMAL) {
            lights->DisableLightLabel();
        } else {
            lights->EnableLightLabel();
            TaskLabelController* reg = TaskLabelController::instance.get();
            for (auto& row : lights->lightLabel2)
                if (MapLabelStarController* s = row.get(); s && s->node()->isActive())
                    s->EnableStars(reg ? reg->GetStarNum(s->mode, s->index) : 0);
        }
    }
    Controller* ctl = Controller::instance.get();
    GameUIController* hud = GameUIController::instance.get();
    if (ctl && ctl->unLockLevelFlag) {
        if (eng::Node* lock = entry(ctl->levelObj, L)) {
            lock->setActiveTree(false);
            lock->setOwnActive(true);
        }
        if (eng::Node* mask = entry(levelMaskObj, L)) mask->setActiveTree(true);
        // Each level has two lines, at 2L and 2L + 1: level 1 uses entries 2 and 3. unlockStep
        // fades the same pair.
        for (int i : {2 * L, 2 * L + 1})
            if (eng::Node* line = entry(levelLine, i)) line->setActiveTree(true);
        if (hud) {
            if (eng::Node* finger = hud->fingerObj.get())
                if (eng::TapListener* btn = entry(normalUnlockLevelBtn, L))
                    finger->setPos(btn->node()->pos());
            setBox(nodeOf(hud->miniMapFinger), false);
        }
    }
    const int sum = ctl ? ctl->sumStarNum : 0;
    // The label's total is worked out as 30L + 30, so level 1 with 12 stars reads "12/60"; the
    // test for unlocking uses levelUnlockStarNum instead.
    if (eng::TextWidget* t = starNumLabel.get())
        t->setText(std::to_string(sum) + "/" + std::to_string(30 * L + 30));
    for (int i = 0; i < 3; ++i) {
        if (eng::Node* info = entry(mapLevelInfoRoot, i)) info->setActiveTree(i >= L);
        if (eng::TapListener* btn = entry(normalUnlockLevelBtn, i)) {
            // Only the current level's button can become live, and only with enough stars. At L =
            // 1 panel 0 is hidden, panels 1 and 2 show, and button 1 alone can be ready.
            const bool ready = i == L && sum >= starsFor(ctl, L + 1);
            if (auto* pic = btn->node()->find<eng::SpriteWidget>()) pic->setSprite(ready ? "play" : "huidu");
            setBox(btn->node(), ready);
        }
    }
    ResetUnLockLevel();
    CheckCamPos();
}

// Offers to pay for the stars still missing; the button hides once the level reaches 3, the stars
// suffice or gameState is 3 or less.
void MiniMapController::ResetUnLockLevel() {
    eng::Node* btn = nodeOf(unlockLevelBtn);
    if (!btn) return;
    const int L = level();
    Controller* ctl = Controller::instance.get();
    const int sum = ctl ? ctl->sumStarNum : 0;
    const int need = starsFor(ctl, L + 1);
    if (L < 3 && sum < need && GlobalInf::gameState > 3) {
        // Two gold per missing star: 30 needed and 22 held gives 16. The sum < need test keeps the
        // price above zero.
        unlockLevelPrise = 2 * (need - sum);
        if (eng::Node* panel = entry(mapLevelInfoRoot, std::min(L, 2))) btn->attachKeepLocal(panel);
        btn->setLocalPos(eng::vec3(0.f, kPaidButtonY, 0.f));
        btn->setActiveTree(false);
        btn->setActiveTree(true);
        if (eng::TextWidget* t = unLockLevelLabel.get()) t->setText(std::to_string(unlockLevelPrise));
    } else {
        btn->setActiveTree(false);
    }
}

void MiniMapController::onDisabled() {
    if (MinimapLightLabelController* lights = MinimapLightLabelController::instance.get())
        for (auto& row : lights->lightLabel2)
            if (row) row->DisableStars();
    // Leaving the page takes down the police notice early, since the timer that hides it runs in
    // onFrame.
    if (GameUIController* hud = GameUIController::instance.get()) hud->DisableOutOffAmmo();
}

void MiniMapController::onFrame() {
    Controller* ctl = Controller::instance.get();
    // While the flag is set the unlock owns the page: dragging, tapping and the notice timer wait.
    if (ctl && ctl->unLockLevelFlag) {
        unlockStep();
        return;
    }
    // OnEnableTaskUI sets mapUIFlag, so touches on an open briefing do not move or tap the map.
    // ClickMap comes first and casts its ray from the camera position before this frame's
    // movement.
    if (!mapUIFlag) {
        ClickMap();
        moveminimap();
    }
    if (policeFlag && time().realNow() - policeStartTime >= kNoticeTime) {
        policeFlag = false;
        if (GameUIController* hud = GameUIController::instance.get()) hud->DisableOutOffAmmo();
    }
}

// Keeps the view inside local x and z from 20 to 380, so it has to run after each change of
// position or size. With size 60 and a screen ratio of 1.5 the half width is 90, so x stays within
// 110 to 290 and z within 80 to 320. If the view is wider than the span the borders cross, and the
// later clamp wins.
void MiniMapController::CheckCamPos() {
    const float size = camSize();
    leftDownBorder = eng::vec3(size * screenRate + 20.f, -470.f, size + 20.f);
    rightUpBorder = eng::vec3(380.f - size * screenRate, -470.f, 380.f - size);
    eng::Node* cam = camNode();
    if (!cam) return;
    eng::vec3 p = cam->localPos();
    if (p.x < leftDownBorder.x) p.x = leftDownBorder.x;
    if (p.x > rightUpBorder.x) p.x = rightUpBorder.x;
    if (p.z < leftDownBorder.z) p.z = leftDownBorder.z;
    if (p.z > rightUpBorder.z) p.z = rightUpBorder.z;
    cam->setLocalPos(p);
}

// Moves first with the step left by earlier touches, then reads the current touch, so a drag takes
// effect one frame later. Clamping at the end covers both a new position and a new size.
void MiniMapController::moveminimap() {
    const double now = time().realNow();
    const float size = camSize();
    leftDownBorder = eng::vec3(size * screenRate + 20.f, -470.f, size + 20.f);
    rightUpBorder = eng::vec3(380.f - size * screenRate, -470.f, 380.f - size);
    // After the last drag movement the step fades linearly to zero over half a second: 0.25 s
    // later speedCount is 0.5 and half of startSpeed remains. The clamp makes the final step
    // exactly zero, so the map comes to rest.
    if (speedCount < 1.f) {
        speedCount = 2.f * static_cast<float>(now - startSpeedTime);
        touchDeltaPosition = startSpeed * (1.f - std::clamp(speedCount, 0.f, 1.f));
    }
    eng::Node* cam = camNode();
    const eng::vec2 scale = GlobalDefine::screenScale;
    if (cam && scale.x > 0.f && scale.y > 0.f)
        cam->setLocalPos(cam->localPos() +
                         eng::vec3(touchDeltaPosition.x / scale.x, 0.f, touchDeltaPosition.y / scale.y));
    const eng::Input* input = engine().get<eng::Input>();
    const int n = input ? input->touchCount() : 0;
    if (n == 1) {
        const eng::Touch& t = input->touch(0);
        if (t.phase == eng::TouchPhase::Moved) {
            // Drag speed follows zoom: a quarter at size 40 or less, full at 80 or more, and 0.625
            // at 60. The minus sign below makes the camera go against the finger, so the map goes
            // with it.
            const float k = (size - 40.f) / 40.f;
            const float factor = k < 0.f ? 0.25f : 0.25f + 0.75f * std::min(k, 1.f);
            touchDeltaPosition = t.delta * (-0.5f) * factor;
            if (GlobalDefine::smallPhoneFlag) touchDeltaPosition *= 2.f;
            speedCount = 0.f;
            startSpeedTime = now;
            startSpeed = touchDeltaPosition;
        }
    } else if (n >= 2) {
        const eng::Touch& a = input->touch(0);
        const eng::Touch& b = input->touch(1);
        if (a.phase == eng::TouchPhase::Moved || b.phase == eng::TouchPhase::Moved) {
            const eng::vec2 was = old1 - old2, is = a.pos - b.pos;
            if (glm::dot(was, was) < glm::dot(is, is) - 5.f)
                setCamSize(std::max(kMinSize, size - kPinchStep));
            else
                setCamSize(std::min(100.f * m_ScaleFactor, size + kPinchStep));
            old1 = a.pos;
            old2 = b.pos;
        }
    }
    CheckCamPos();
}

// True when the pixel lies on no visible UIlist sprite. Sprite positions count from the screen
// centre, so half the UI space is added: a sprite at local y = 0 is centred at 240 of 480. The
// width serves both axes, making each tested area a square.
bool MiniMapController::IsRightPos(eng::vec2 px) const {
    const float w = GlobalDefine::screenRatioWidth;
    const float sw = static_cast<float>(engine().screenW()), sh = static_cast<float>(engine().screenH());
    const eng::vec2 ui(px.x * w / sw, px.y * 480.f / sh);
    for (const auto& s : UIlist) {
        const eng::SpriteWidget* sp = s.get();
        if (!sp || !sp->node()->isActive()) continue;
        const eng::vec3 lp = sp->node()->localPos();
        const float cx = lp.x + w / 2.f, cy = lp.y + 240.f;
        const float half = static_cast<float>(sp->width() / 2);
        if (ui.x > cx - half && ui.x < cx + half && ui.y > cy - half && ui.y < cy + half) return false;
    }
    return true;
}

// A tap is a press and release that both miss the UI, within kTapTime and kTapTravel; a longer or
// farther touch does nothing here. Taps are ignored during a mission, before the guidance limit
// and with more than one finger.
void MiniMapController::ClickMap() {
    GameController* gc = GameController::instance.get();
    if (gc && gc->curGameMode != GAMEMODE::NORMAL) return;
    if (GlobalInf::gameState < guidanceLimit()) return;
    const eng::Input* input = engine().get<eng::Input>();
    if (!input || input->touchCount() != 1) return;
    const eng::Touch& t = input->touch(0);
    const double now = time().realNow();
    if (t.phase == eng::TouchPhase::Began) {
        beganOnMap_ = IsRightPos(t.pos);
        if (beganOnMap_) {
            startTime = now;
            clickPos = t.pos;
        }
        return;
    }
    if (t.phase != eng::TouchPhase::Ended || !beganOnMap_ || !IsRightPos(t.pos)) return;
    beganOnMap_ = false;
    if (now - startTime >= kTapTime || glm::distance(t.pos, clickPos) >= kTapTravel) return;
    if (GlobalInf::isDrawPathInfo && glm::distance(t.pos, preClickPos) < kRepeatTap) {
        DisableTargetPos();
        return;
    }
    eng::View* cam = mapCam.get();
    auto* physics = engine().get<eng::PhysicsWorld>();
    if (!cam || !physics) return;
    const eng::ViewRay ray = cam->rayFromPixel(t.pos);
    hit = eng::RayHit{};
    if (!physics->castRay(ray.origin, ray.dir, kRayLength, eng::LayerMask::all(), false, &hit)) return;
    static const int mapUi = eng::layerOf("MapUI");
    static const int miniMap = eng::layerOf("MiniMap");
    if (hit.layer == mapUi) {
        OnEnableTaskUI(hit.node.get());
        return;
    }
    if (hit.layer != miniMap) return;
    tempworldpos = ChangeToWorldPos(hit.point);
    EnableTargetPos(hit.point);
    if (InRouteArea(tempworldpos) && Findclickwaypoint(tempworldpos)) {
        GlobalInf::isDrawPathInfo = true;
        preClickPos = t.pos;
    }
}

// The marker's node name is the mission index and its parent's name the kind: "3" under
// "RobCarRoot" opens ROBCAR mission 3. A police level above zero shows a notice instead, which
// onFrame hides after kNoticeTime.
void MiniMapController::OnEnableTaskUI(eng::Node* marker) {
    policeFlag = false;
    GameUIController* hud = GameUIController::instance.get();
    if (PoliceLevelCtl::level > 0) {
        policeFlag = true;
        policeStartTime = time().realNow();
        if (hud) hud->EnableOutOffAmmo("You have to escape from police chase\nbefore entering a task");
        return;
    }
    if (!marker) return;
    const std::string& name = marker->name();
    int index = 0;
    // The whole name must be a number: "12" gives 12, while "12a" stops early and is turned away
    // below.
    const auto [end, err] = std::from_chars(name.data(), name.data() + name.size(), index);
    eng::Node* parent = marker->parent();
    const GAMEMODE kind = parent ? RootMode(parent->name()) : GAMEMODE::NORMAL;
    // A marker that names no mission opens nothing: no briefing, no page state, no banner.
    if (err != std::errc() || end != name.data() + name.size() || kind == GAMEMODE::NORMAL) {
        eng::Log::debug("MiniMapController: the map marker \"" + name + "\" names no mission");
        return;
    }
    if (hud) {
        if (eng::Node* brief = nodeOf(hud->taskCheckUI)) brief->setActiveTree(true);
        hud->gameMode = kind;
        hud->taskIndex = index;
        hud->ResetTaskCheckLabel();
        TaskLabelController* reg = TaskLabelController::instance.get();
        hud->rewardIndex = reg ? reg->GetRewardIndex(kind, index) : 0;
    }
    mapUIFlag = true;
    if (GameSenceBackBtnCtl* s = GameSenceBackBtnCtl::instance.get())
        s->ChangeGameUIState(GAMEUISTATE::TASKCHECK);
    Platform::showFeatureView(static_cast<int>(FeatureViewPosType::MIDDLE));
}

// One map unit is five city units. With the fallback anchor (1000, 0, 0) and origin (-800, -900),
// the map point x = 1200, z = 200 gives 200 * 5 - 800 - 200 = 0 and 200 * 5 - 900 - 100 = 0.
// Height is dropped.
eng::vec3 MiniMapController::ChangeToWorldPos(eng::vec3 p) const {
    float sx = -800.f, sy = -900.f;
    if (const VirtualminiMapController* m = VirtualminiMapController::instance.get())
        if (const BlockMapDateNew* b = m->blockMap.get()) {
            sx = static_cast<float>(b->startX);
            sy = static_cast<float>(b->startY);
        }
    const eng::vec3 a = mapLeftDownAnchor ? mapLeftDownAnchor->pos() : eng::vec3(1000.f, 0.f, 0.f);
    return eng::vec3((p.x - a.x) * 5.f + sx - 200.f, 0.f, (p.z - a.z) * 5.f + sy - 100.f);
}

// Works out both route ends without raising isDrawPathInfo; the caller does that on true. Each
// failure returns before the stored ends change, so an earlier route's ends stay intact.
bool MiniMapController::Findclickwaypoint(eng::vec3 target) {
    PlayerController* player = PlayerController::instance.get();
    VirtualminiMapController* mini = VirtualminiMapController::instance.get();
    if (!player || !mini || GlobalDefine::smallPhoneFlag) return false;
    CitySenceController* city = CitySenceController::instance.get();
    // The city's own locator, where there is one, must know the player's road before a route is
    // sought; it is asked once if it does not, and a second miss gives up.
    if (VirtualMapController* locator = city ? city->virtualMapController.get() : nullptr) {
        const RoadPointNew* p = locator->playerLocation.point1;
        if (!p || !p->roadInfo) locator->GetPlayerLocation(player->node());
        p = locator->playerLocation.point1;
        if (!p || !p->roadInfo) return false;
    }
    const eng::vec3 ppos = player->node()->pos();
    mini->GetPlayerLocation(ppos);
    // Copied, so the player's locate stays as it was when the target is looked up next.
    const LocateInfoNew pl = mini->playerLocation;
    mini->GetTargetLocation(target);
    if (mini->targetCrossFlag) return false;
    const LocateInfoNew tl = mini->targetLocation;
    RoadPointNew* s = nullptr;
    RoadPointNew* e = nullptr;
    if (!MapDrawPath::RouteEnds(pl.point1, pl.point2, tl.point1, tl.point2, s, e)) return false;
    startPoint = s;
    endPoint = e;
    playerpos = MapDrawPath::Project(pl.point1, ppos, pl.distanceFromPoint1);
    clickpos = MapDrawPath::Project(tl.point1, target, tl.distanceFromPoint1);
    if (MapDrawPath* line = mapDrawPath.get()) {
        line->SetEnds(s, e);
        line->playerpos = playerpos;
        line->clickpos = clickpos;
    }
    return true;
}

void MiniMapController::FindWay(eng::vec3 target) {
    if (!InRouteArea(target)) return;
    wayTarget = target;
    ++wayRequests;
    if (Findclickwaypoint(target)) GlobalInf::isDrawPathInfo = true;
}

void MiniMapController::EnableTargetPos(eng::vec3 point) {
    MapDrawPath* line = mapDrawPath.get();
    // With a drawer its own flag counts, otherwise this object's copy. A second call near the last
    // target removes it instead of placing it again.
    const bool shown = line ? line->targetFlag : targetFlag;
    if (shown && eng::distance(point, preTargetClickPos) < kRepeatTarget) {
        DisableTargetPos();
        return;
    }
    targetFlag = true;
    preTargetClickPos = point;
    targetPos = eng::vec3(point.x, kMarkerHeight, point.z);
    if (line) {
        line->targetFlag = true;
        line->targetPos = targetPos;
    }
}

void MiniMapController::DisableTargetPos() {
    targetFlag = false;
    if (MapDrawPath* line = mapDrawPath.get()) line->targetFlag = false;
    ClearLine();
}

// MapDrawPath::ClearLine turns the route flag off itself; without a drawer it has to be lowered
// here.
void MiniMapController::ClearLine() {
    ++lineClears;
    if (MapDrawPath* line = mapDrawPath.get())
        line->ClearLine();
    else
        GlobalInf::isDrawPathInfo = false;
}

void MiniMapController::EnablePlayerCarPos(eng::vec3 position) {
    MapDrawPath* line = mapDrawPath.get();
    if (!line) return;
    const eng::vec3 m = MapDrawPath::CityToMap(position);
    line->carFlag = true;
    line->carPos = eng::vec3(m.x + 1000.f, kMarkerHeight, m.z);
}

void MiniMapController::DisablePlayerCarPos() {
    if (MapDrawPath* line = mapDrawPath.get()) line->carFlag = false;
}

void MiniMapController::OnClickNormalUnLockBtn(eng::Node*) {
    eng::Log::debug("OnClickNormalUnLockBtn");
    // Goes straight to the fade, stage 2, and restarts its clock; setting the flag makes onFrame
    // call unlockStep.
    unLockStape = 2;
    autoMoveStartTime = time().realNow();
    if (Controller* c = Controller::instance.get()) c->unLockLevelFlag = true;
}

// Pays for the unlock and starts the same fade as the free button. Too little gold leads to the
// top bar's gold button and spends nothing; a balance equal to the price is enough.
void MiniMapController::OnClickUnLockLevelBtn(eng::Node*) {
    GameUIController* hud = GameUIController::instance.get();
    if (GlobalInf::gold < unlockLevelPrise) {
        if (TopLineController* bar = hud ? hud->topLine.get() : nullptr) bar->OnClickGoldBtn(nullptr);
        GlobalInf::chargeShowType = CHARGESHOWTYPE::LEVEL;
        Platform::OnChargeEvent(static_cast<int>(CHARGESHOWTYPE::LEVEL), 0);
        return;
    }
    GlobalInf::gold -= unlockLevelPrise;
    StoreDateController::SetGold();
    unLockStape = 2;
    autoMoveStartTime = time().realNow();
    if (Controller* c = Controller::instance.get()) c->unLockLevelFlag = true;
    Platform::flurryEvent_onEquipmentLevelPurchase(GlobalInf::gameLevel);
    const int limit = guidanceLimit();
    // A purchase ends the guidance early: the state jumps to the limit and is saved, so ClickMap
    // no longer turns taps away for it.
    if (GlobalInf::gameState < limit) {
        GlobalInf::gameState = limit;
        StoreDateController::SetGameState();
    }
    MinimapLightLabelController* lights = MinimapLightLabelController::instance.get();
    GameController* gc = GameController::instance.get();
    if (!lights) return;
    if (gc && gc->curGameMode != GAMEMODE::NORMAL) {
        lights->DisableLightLabel();
        return;
    }
    lights->EnableLightLabel();
    TaskLabelController* reg = TaskLabelController::instance.get();
    for (auto& row : lights->lightLabel2)
        if (MapLabelStarController* s = row.get(); s && s->node()->isActive())
            s->EnableStars(reg ? reg->GetStarNum(s->mode, s->index) : 0);
}

// Advances the unlock by stage: 0 waits for the black screen to clear, 1 flies the camera, 7 rests
// until a button sets 2, 2 fades the cover, 3 levels up, and 4 rests. A finished stage 0 or 2 runs
// on into the next within the same call.
void MiniMapController::unlockStep() {
    const int L = level();
    const double now = time().realNow();
    GameUIController* hud = GameUIController::instance.get();
    if (hud)
        if (eng::Node* finger = hud->fingerObj.get())
            if (eng::TapListener* btn = entry(normalUnlockLevelBtn, L)) finger->setPos(btn->node()->pos());
    Controller* ctl = Controller::instance.get();
    if (unLockStape == 0) {
        BlackScreen* b = BlackScreen::instance.get();
        eng::Node* pix = b ? b->blackPix.get() : nullptr;
        if (pix && pix->isActive()) return;
        autoMoveStartTime = now;
        unLockStape = 1;
    }
    if (unLockStape == 1) {
        if (autoMovePercent < kFlightEnd) {
            // The flight starts after a half-second pause, as the negative value clamps to 0, and
            // the stage ends at 0.47, about 0.5 + 3 * 0.47 = 1.91 s in. Each frame covers the
            // fraction f of the remaining gap, so the steps add up and the camera nears the target
            // well before f reaches 1.
            autoMovePercent = static_cast<float>(now - autoMoveStartTime - 0.5) / 3.f;
            if (eng::Node* cam = camNode())
                if (L < static_cast<int>(moveTarget.size())) {
                    const eng::vec3 p = cam->localPos();
                    const float f = std::clamp(autoMovePercent, 0.f, 1.f);
                    cam->setLocalPos(p + (moveTarget[static_cast<size_t>(L)] - p) * f);
                }
        } else {
            unLockStape = 7;
            eng::Node* mask = entry(levelMaskObj, L);
            // The fade material first takes over the mask's present colour, so the swap keeps the
            // look. From here autoMovePercent no longer means flight progress but the alpha that
            // stage 2 fades from.
            if (eng::Shading* m = unlockMat.get()) {
                auto* draw = mask ? mask->find<eng::MeshDraw>() : nullptr;
                if (draw && draw->current()) m->setColour(draw->current()->colour());
                autoMovePercent = m->colour().a;
                setMat(mask, unlockMat);
            }
            for (int i : {2 * L, 2 * L + 1}) setMat(entry(levelLine, i), levelLineMat);
            if (eng::Shading* m = levelLineMat.get()) m->setColour(eng::Colour(1.f, 1.f, 1.f, 1.f));
        }
        return;
    }
    if (unLockStape == 2) {
        const float e = static_cast<float>(now - autoMoveStartTime);
        const float t = std::clamp(e, 0.f, 1.f);
        if (eng::Shading* m = unlockMat.get())
            m->setColour(eng::Colour(1.f, 1.f, 1.f, autoMovePercent * (1.f - t)));
        if (eng::Shading* m = levelLineMat.get()) m->setColour(eng::Colour(1.f, 1.f, 1.f, 1.f - t));
        eng::Node* info = entry(mapLevelInfoRoot, L);
        if (auto* w = info ? info->find<eng::Widget>() : nullptr) w->setAlpha(std::max(0.f, 1.f - e));
        // Below level 2 the shown total counts up to the next level's: at L = 0 it reads 30, then
        // 45 at t = 0.5, then 60. Adding 0.9 before truncating brings each number up early and
        // still ends on exactly 60. From level 2 on the star display is hidden instead.
        if (L < 2) {
            if (eng::TextWidget* label = starNumLabel.get()) {
                const int sum = ctl ? ctl->sumStarNum : 0;
                label->setText(std::to_string(sum) + "/" +
                               std::to_string(static_cast<int>(30.f * L + 30.f + 30.f * t + 0.9f)));
            }
        } else if (eng::Node* root = starRoot.get(); root && root->ownActive()) {
            root->setOwnActive(false);
        }
        if (e <= kUnlockFade) return;
        unLockStape = 3;
        if (info) info->setActiveTree(false);
    }
    if (unLockStape == 3) {
        if (ctl) ctl->LevelUp();
        // Moved on at once so that LevelUp runs a single time; ResetUnLockLevel comes after it and
        // works from the level it leaves.
        unLockStape = 4;
        if (hud) setBox(nodeOf(hud->miniMapFinger), true);
        ResetUnLockLevel();
    }
}

}  // namespace city
