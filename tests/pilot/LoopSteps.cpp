/*
 * Drives the running game from outside like a player and judges it by reading the game's own
 * singletons. A loop goes from the start menu into the city, through the box, briefing and
 * countdown, shoots until the result page, then returns to the menu through the pause page. Each
 * leg is a step on the pilot with a budget, a condition to reach and a text describing the current
 * state. Between steps the code taps widgets, so the legs depend on running in this order. A
 * failed check or a bad pose is thrown as PilotFailure.
 */
#include "tests/pilot/LoopSteps.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/TapListener.h"
#include "game/ai/AIController.h"
#include "game/city/GameController.h"
#include "game/city/NPCPoolController.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/BuyKitPageController.h"
#include "game/gameui/DialogUIController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/PauseUIControllor.h"
#include "game/gameui/RatePageController.h"
#include "game/gameui/TaskEndUIController.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/MenuSenceTutorialController.h"
#include "game/menu/StartMenuController.h"
#include "game/missions/DeadUIControllor.h"
#include "game/missions/GunKillingModeControllor.h"
#include "game/missions/TaskBoxUIController.h"
#include "game/missions/TaskLabelUIController.h"
#include "game/player/CarManage.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"
#include "programs/GameSession.h"

namespace city::test {

// Throwing instead of returning a result lets callers pass a pointer as ok and dereference it
// straight afterwards.
void check(bool ok, const std::string& what) {
    if (!ok) throw PilotFailure("check failed: " + what);
}

std::string sceneName(ScenarioPilot& p) {
    return p.session().scenes().sceneName();
}

// An unset button gives a null node rather than a crash, so the result can go straight into the
// tappable tests, which are polled while pages are still being set up.
eng::Node* nodeOf(const eng::Ref<eng::TapListener>& b) {
    return b ? b->node() : nullptr;
}

// Searches below every root of the world, since the menu has no singleton to ask. Inactive copies
// are skipped, so null means that no start menu is showing, even if one is loaded.
StartMenuController* startMenu(ScenarioPilot& p) {
    for (eng::Node* r : p.session().engine().world().roots())
        for (StartMenuController* m : r->findAllBelow<StartMenuController>())
            if (m->node()->isActive()) return m;
    return nullptr;
}

std::string menuPage() {
    return MenuSenceBackBtnCtl::Describe();
}

// Waits until the widget at path can be tapped (pages open with a clip), then taps it.
void tapWhenShown(ScenarioPilot& p, const std::string& path, int budget) {
    // The path is looked up again at each poll, so the widget need not exist yet when the wait
    // begins.
    p.step(
        "waiting for " + path, budget, path + " on screen", [&] { return p.tappable(p.find(path)); }, {},
        [] { return menuPage(); });
    p.tap(path);
}

// Null both before the city has a controller and when the mode object is of another type, so
// callers test the result before using it.
GunKillingModeControllor* gunKilling() {
    GameController* gc = GameController::instance.get();
    return gc ? dynamic_cast<GunKillingModeControllor*>(gc->gunKillingMode.get()) : nullptr;
}

// Builds the progress text for the waits on the city. Each part is added only if its object
// exists, so it can be called at any point of loading or play. The parts cover what usually holds
// a mission up: a stopped clock, an open page, no target or nobody out.
std::string missionState() {
    std::string s = "mode ";
    if (const GameController* gc = GameController::instance.get())
        s += std::to_string(static_cast<int>(gc->curGameMode));
    if (const GunKillingModeControllor* g = gunKilling())
        s += ", kills " + std::to_string(g->killNum) + ", " + std::to_string(g->restTime) + " s left";
    if (const PlayerController* p = PlayerController::instance.get()) {
        const eng::vec3 at = p->node()->pos();
        s += ", player at (" + std::to_string(at.x) + ", " + std::to_string(at.z) + ")" +
             (p->fireTarget ? " targeting" : "");
    }
    if (const NPCPoolController* pool = NPCPoolController::instance.get())
        s += ", persons out " + std::to_string(pool->enableAIList.size());
    if (const GameUIController* hud = GameUIController::instance.get()) {
        // A scale of 0 here means the game is frozen, which explains a wait that makes no
        // progress.
        s += ", time scale " + std::to_string(hud->engine().time().scale());
        if (hud->healthKitTutorialFlag || hud->toolKitTutorialFlag) s += ", a kit tutorial up";
        if (hud->buyKitPage && hud->buyKitPage->node()->isActive()) s += ", the kit page up";
        if (hud->dialogUIController && hud->dialogUIController->node()->isActive()) s += ", a dialog up";
        s += ", HUD mode " + std::to_string(static_cast<int>(hud->gameMode));
        if (hud->taskLabelUI && hud->taskLabelUI->node()->isActive()) s += ", the box up";
        if (hud->taskCheckUI && hud->taskCheckUI->node()->isActive()) s += ", the briefing up";
    }
    return s;
}

// The living person out nearest to the player, or null.
AIController* nearestPerson(float within) {
    // A linear scan that keeps the closest distance so far. The limit starts as that distance and
    // the comparison is strict, so a person exactly at the limit is not chosen, and of two equally
    // near the first in the list wins.
    const PlayerController* player = PlayerController::instance.get();
    const NPCPoolController* pool = NPCPoolController::instance.get();
    if (!player || !pool) return nullptr;
    AIController* best = nullptr;
    float bestD = within;
    for (const auto& r : pool->enableAIList) {
        AIController* ai = r.get();
        // The pool's list can hold empty entries, dying persons and inactive ones; choosing one of
        // these would leave the shooter aiming at somebody it drops again on its next call.
        if (!ai || ai->dieFlag || !ai->healthCtl || ai->healthCtl->isDead || !ai->node()->isActive())
            continue;
        const float d = eng::distance(ai->node()->pos(), player->node()->pos());
        if (d < bestD) {
            bestD = d;
            best = ai;
        }
    }
    return best;
}

// The shooting mission as a player plays it: the nearest person is turned to on screen and tapped until he
// is the target, the FIRE button pressed in short bursts, the stick walking up to him while he is far.
void Shooter::operator()() {
    // Called repeatedly during the mission step, doing one small piece of work per call. The order
    // of the branches is a priority: blocking pages first, then finding a target, then locking it,
    // then firing. Each early return leaves the later work to a following call.
    PlayerController* player = PlayerController::instance.get();
    GameUIController* hud = GameUIController::instance.get();
    if (!player || !hud) return;
    ++tick;
    // A collectable picked up on the way opens its dialog over a frozen game: its OK closes it.
    if (DialogUIController* d = hud->dialogUIController.get(); d && d->node()->isActive()) {
        // Finger 1 holds FIRE and the stick may still be pushed, so both are let go before the
        // dialog is dealt with; otherwise they would stay held while this branch keeps returning.
        p.release(1);
        p.releaseStick();
        // Tries only on every 20th call, which leaves the page time to react to one tap before the
        // next.
        if (tick % 20 == 0 && p.tappable(nodeOf(d->okBtn))) p.tap(nodeOf(d->okBtn), "the dialog's OK");
        return;
    }
    // A low hit opens the kit's tutorial over a frozen game: its kit button, as a player does.
    if (hud->healthKitTutorialFlag || hud->toolKitTutorialFlag) {
        p.release(1);
        p.releaseStick();
        // The health flag wins if both are set; the tool kit then gets its turn once the health
        // flag has cleared.
        eng::Node* kit = nodeOf(hud->healthKitTutorialFlag ? hud->addHealthBtn : hud->addToolKitBtn);
        if (tick % 20 == 0 && p.tappable(kit)) p.tap(kit, "the kit button");
        return;
    }
    // The target is kept between calls and checked afresh each time, since he can die or go
    // inactive meanwhile. A new one is looked for within 60 units, and if nobody is that near the
    // search repeats on the next call.
    AIController* t = target.get();
    if (!t || t->dieFlag || !t->healthCtl || t->healthCtl->isDead || !t->node()->isActive()) {
        p.release(1);
        p.releaseStick();
        target = nearestPerson(60.f);
        return;
    }
    // Aims one unit above the node's position, so that the tap lands on the body and not at its
    // base.
    const eng::vec3 body = t->node()->pos() + eng::vec3(0.f, 1.f, 0.f);
    const float d = eng::distance(t->node()->pos(), player->node()->pos());
    // The game has not yet accepted this person as the fire target. Beyond 14 units the player
    // only walks closer; within 14 he stops and taps.
    if (player->fireTarget.get() != t) {
        p.release(1);
        if (d > 14.f) {
            p.stickToward(t->node()->pos());
            return;
        }
        p.releaseStick();
        // At least 20 calls lie between attempts, and tapsAt is set even when lookAt has not
        // finished turning, so a failed attempt also waits. A tap made at call 40 allows the next
        // at 60.
        if (tick - tapsAt >= 20) {
            tapsAt = tick;
            if (p.lookAt(body)) p.tapWorld(body);
        }
        return;
    }
    // The limit is wider than the 14 used for locking, so a target locked at 13 units who drifts
    // to 16 is shot from a standstill instead of being chased.
    if (d > 18.f)
        p.stickToward(t->node()->pos());
    else
        p.releaseStick();
    eng::Node* fire = nodeOf(hud->player_ShotBtn);
    // A burst cycle of 12 calls: FIRE goes down at phase 0 and up at phase 6, so tick 24 presses,
    // 30 releases and 36 presses again.
    const int phase = tick % 12;
    if (phase == 0 && p.tappable(fire)) p.press(fire, 1, "FIRE");
    if (phase == 6) p.release(1);
}

// The menu controller refers to the tutorial by its node, so the component is fetched from that
// node, and only while it is active.
MenuSenceTutorialController* menuTutorial() {
    const MenuSenceController* m = MenuSenceController::instance.get();
    eng::Node* n = m ? m->menuTutorialController.get() : nullptr;
    return n && n->isActive() ? n->find<MenuSenceTutorialController>() : nullptr;
}

std::string menuTutorialState() {
    const MenuSenceTutorialController* t = menuTutorial();
    return (t ? "menu tutorial " + std::string(nameOf(t->curState)) : std::string("no menu tutorial")) +
           ", " + menuPage() + ", cash " + std::to_string(GlobalInf::cash);
}

// From the start menu: Play, the city at the shooting mission's start with the hearts unchanged, its box
// and briefing, up to the end of the countdown.
GunKillingModeControllor* enterTheShootingMission(ScenarioPilot& p, const std::function<void()>& atTheBox) {
    // Read before Play is tapped, as the check after arrival compares against it.
    const int hearts0 = StoreDateController::GetHartCount();
    tapWhenShown(p, "UIRoot/MenuRoot/StartMenu/startMenuObj/playBtn");
    p.step(
        "the city", 900, "free roam in Trivanes",
        [&] {
            // The scene's name alone is not enough: the controller and the player are read by the
            // next steps without a null test, so this wait also requires both.
            return sceneName(p) == "Trivanes" && GameController::instance &&
                   GameController::instance->curGameMode == GAMEMODE::NORMAL && PlayerController::instance;
        },
        {}, [&] { return "scene " + sceneName(p); });
    p.step(
        "the mission's exit", 300, "the player at (-119.5, 0, 41)",
        [] {
            return eng::distance(PlayerController::instance->node()->pos(), eng::vec3(-119.5f, 0.f, 41.f)) <
                   0.5f;
        },
        {}, missionState);
    check(StoreDateController::GetHartCount() == hearts0,
          "the hearts unchanged by Play: " + std::to_string(StoreDateController::GetHartCount()));
    // Fetched only now because it belongs to the city scene, which did not exist when Play was
    // tapped.
    GameUIController* hud = GameUIController::instance.get();
    p.step(
        "the task box", 300, "the shooting mission's box",
        [&] { return hud->taskLabelUI && p.tappable(nodeOf(hud->taskLabelUI->okBtn)); }, {}, missionState);
    // The caller's hook runs while the box is still open; an empty function skips it.
    if (atTheBox) atTheBox();
    p.tapSettled(nodeOf(hud->taskLabelUI->okBtn), "the box's OK");
    p.step(
        "the briefing", 300, "the briefing's OK",
        [&] { return hud->taskCheckUI && p.tappable(nodeOf(hud->taskCheckUI->okBtn)); }, {}, missionState);
    p.tapSettled(nodeOf(hud->taskCheckUI->okBtn), "the briefing's OK");
    GunKillingModeControllor* gun = gunKilling();
    check(gun, "the shooting mission");
    // The mode alone does not end the wait, since beforeGameFlag stays set until the countdown is
    // over.
    p.step(
        "the countdown", 600, "the shooting under way",
        [&] { return GameController::instance->curGameMode == GAMEMODE::GUNKILLING && !gun->beforeGameFlag; },
        {}, missionState);
    return gun;
}

// Rejects infinities as well as NaN.
bool finite(eng::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every pose the world shows is a number: the player, his car and every person out.
void posesAreNumbers() {
    // Position and all four rotation components are tested, because a broken rotation can occur
    // with a perfectly good position. The node's path goes into the failure to tell one person
    // from another.
    const auto pose = [](const eng::Node* n, const std::string& who) {
        const eng::quat q = n->rot();
        if (!finite(n->pos()) || !std::isfinite(q.w) || !finite(eng::vec3(q.x, q.y, q.z)))
            throw PilotFailure("a pose that is not a number: " + who + " " + n->path());
    };
    if (const PlayerController* p = PlayerController::instance.get()) pose(p->node(), "the player");
    if (const CarManage* c = CarManage::instance.get(); c && c->playerCar)
        pose(c->playerCar->node(), "his car");
    if (const NPCPoolController* pool = NPCPoolController::instance.get())
        for (const auto& r : pool->enableAIList)
            if (r && r->node()->isActive()) pose(r->node(), "a person");
}

// Taps whatever modal page stands between a finished run and free roam: a dialog's OK, the rate page's
// close, the death page's OK.
void closeModalPages(ScenarioPilot& p) {
    // Taps at most one page per call, in the order dialog, rate page, death page. Stacked pages
    // therefore need repeated calls, which the waiting steps make.
    GameUIController* hud = GameUIController::instance.get();
    if (!hud) return;
    if (DialogUIController* d = hud->dialogUIController.get(); d && p.tappable(nodeOf(d->okBtn)))
        p.tap(nodeOf(d->okBtn), "a dialog's OK");
    else if (RatePageController* r = RatePageController::instance.get(); r && p.tappable(nodeOf(r->closeBtn)))
        p.tap(nodeOf(r->closeBtn), "the rate page's close");
    else if (DeadUIControllor* dead = hud->deadUI.get(); dead && p.tappable(nodeOf(dead->okBtn)))
        p.tap(nodeOf(dead->okBtn), "the death page's OK");
}

// One loop from the start menu back to it: Play, the shooting mission played to its result page, the
// page's OK into free roam, the pause page's main menu.
int oneLoop(ScenarioPilot& p, int n) {
    const std::string loop = "loop " + std::to_string(n) + ": ";
    GunKillingModeControllor* gun = enterTheShootingMission(p);
    // One shooter serves the whole mission, so its tick count and current target carry over from
    // call to call.
    Shooter shoot{p};
    p.step(
        loop + "the time-out", 4800, "the result page", [&] { return gun->resultPages() > 0; }, shoot,
        missionState);
    // The mission can end in the middle of a burst or a walk, so finger and stick are let go
    // before any page is tapped.
    p.release(1);
    p.releaseStick();
    // Taken before the result page is dismissed and free roam resumes, so the returned count is
    // that of this run.
    const int kills = gun->killNum;
    GameUIController* hud = GameUIController::instance.get();
    TaskEndUIController* page = hud->taskEndUIControllor.get();
    check(page, loop + "the result page");
    // The OK counts as answering only when enableBtn is set and it can be tapped; until then,
    // pages lying over it are closed.
    p.step(
        loop + "the page's buttons", 900, "the page's OK answering",
        [&] { return page->enableBtn && p.tappable(nodeOf(page->okBtn)); }, [&] { closeModalPages(p); },
        missionState);
    p.tap(nodeOf(page->okBtn), "the result page's OK");
    int tick = 0;
    p.step(
        loop + "free roam", 900, "free roam with the pause button",
        [&] {
            return GameController::instance->curGameMode == GAMEMODE::NORMAL && hud->pauseBtn &&
                   p.tappable(hud->pauseBtn->node());
        },
        [&] {
            // Closes pages on every 30th call only, so that one tap can take effect before the
            // next.
            if (++tick % 30 == 0) closeModalPages(p);
        },
        missionState);
    p.tapSettled(hud->pauseBtn->node(), "pause");
    PauseUIControllor* pause = hud->pauseUIControllor.get();
    check(pause && pause->mainMenuBtn, loop + "the pause page");
    p.tapSettled(pause->mainMenuBtn->node(), "the pause page's main menu");
    // Both conditions are needed: the scene's name can be right before a start menu is active in
    // it, and the next loop begins by tapping that menu.
    p.step(
        loop + "the menu", 1200, "the start menu",
        [&] { return sceneName(p) == "MenuSence" && startMenu(p); }, {},
        [&] { return "scene " + sceneName(p); });
    p.log(loop + "done, kills " + std::to_string(kills) + ", cash " + std::to_string(GlobalInf::cash));
    return kills;
}

}  // namespace city::test
