/*
 * Leads the player through the first missions one kind at a time. GuidedList maps the saved
 * counter and the new-user flag to a mission list, and CheckGameState turns the first entry of
 * that list into a minimap route, a target marker and a HUD label. ChangeGameState moves the
 * counter on, stores it and applies the new guidance at once. With a mission running, a tutorial
 * present or no list for the state, the label is hidden and the route is left as it was.
 */
#include "game/gameui/GameStateController.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TextWidget.h"
#include "game/city/AttackAILabelPool.h"
#include "game/city/GameController.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MiniMapController.h"
#include "game/gameui/StateUIController.h"
#include "game/gameui/TaskEndUIController.h"
#include "game/missions/GameSenceTutorialController.h"
#include "game/missions/TaskLabelController.h"

namespace city {

ENG_REGISTER(GameStateController)

void GameStateController::onCreate() {
    if (!instance) instance = this;
}

void GameStateController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void GameStateController::reflect(eng::Reflect<GameStateController>& r) {
    r.field("minimapController", &GameStateController::minimapController);
}

// States 1 and 2 are the same for both kinds of user; from 3 on the order differs. State 3, for
// example, gives the car robbing list to a new user and the car killing list to a returning one.
// The result points into TaskLabelController, so it must not be deleted or kept beyond that
// object's life.
std::vector<TaskInfo>* GameStateController::GuidedList(int state, bool newUser) {
    TaskLabelController* t = TaskLabelController::instance.get();
    if (!t) return nullptr;
    switch (state) {
        case 1:
            return &t->gunKillingTaskInfo;
        case 2:
            return &t->drivingTaskInfo;
        case 3:
            return newUser ? &t->robbingCarTaskInfo : &t->carKillingTaskInfo;
        case 4:
            return newUser ? &t->fightingTaskInfo : &t->survivalTaskInfo;
        case 5:
            return newUser ? &t->carKillingTaskInfo : &t->deliverTaskInfo;
        case 6:
            return newUser ? &t->deliverTaskInfo : &t->skillDrivingTaskInfo;
        case 7:
            return newUser ? &t->survivalTaskInfo : nullptr;
        case 8:
            return newUser ? &t->skillDrivingTaskInfo : nullptr;
        case 9:
            return newUser ? &t->robMotorTaskInfo : nullptr;
        default:
            return nullptr;
    }
}

void GameStateController::CheckGameState() {
    GameUIController* hud = GameUIController::instance.get();
    StateUIController* label = hud ? hud->stateUIController.get() : nullptr;
    auto hide = [label] {
        if (label && label->node()->ownActive()) label->node()->setOwnActive(false);
    };
    GameController* gc = GameController::instance.get();
    const bool mission = gc && gc->curGameMode != GAMEMODE::NORMAL;
    if (mission || GameSenceTutorialController::instance) {
        hide();
        return;
    }
    std::vector<TaskInfo>* list = GuidedList(GlobalInf::gameState, GlobalInf::newUserFlag);
    if (!list || list->empty()) {
        hide();
        return;
    }
    const eng::vec3 start = list->front().startPos;
    MiniMapController* map = minimapController.get();
    // The map wired to this component comes first; the HUD's map stands in when none is wired.
    if (!map && hud) map = hud->minimapController.get();
    if (map) {
        map->ClearLine();
        map->FindWay(start);
        // A target that is already set on the map is kept, and the guidance marker is placed only
        // when there is none.
        if (!map->targetFlag) {
            const AttackAILabelPool* pool = AttackAILabelPool::instance.get();
            // Without the pool the same kind of conversion is done by hand: a start at x 0 and z 0
            // gives 1000 / 5 = 200 on both axes, and the offsets below then put the marker at
            // (1200, 485, 200).
            const eng::vec3 m =
                pool ? pool->ChangToMapLocalPos(start)
                     : eng::vec3((start.x + 800.f + 200.f) / 5.f, 5.f, (start.z + 900.f + 100.f) / 5.f);
            map->EnableTargetPos(eng::vec3(m.x + 1000.f, m.y + 480.f, m.z));
        }
    }
    // Tested after the map work, so a HUD without the label still gets its route.
    if (!label) return;
    label->node()->setActiveTree(true);
    // Only states 1 and 2 write a text; in later states the label keeps the one it has.
    eng::TextWidget* text = label->label.get();
    if (GlobalInf::gameState == 1) {
        if (text) text->setText("Follow The Map To The First Mission");
        if (eng::SpriteWidget* back = label->backPic.get())
            back->setWidth(static_cast<int>(390.f * GlobalDefine::screenWidthFit));
    } else if (GlobalInf::gameState == 2) {
        if (text) text->setText("Follow The Map To The Next Mission");
    }
}

void GameStateController::ChangeGameState() {
    GlobalInf::gameState += 1;
    StoreDateController::SetGameState();
    CheckGameState();
    // This is the first state for which GuidedList has nothing: its last entries are 9 for a new
    // user and 6 for a returning one. The test is for equality, so the dialog is flagged on that
    // one step and not on later ones.
    const int last = GlobalInf::newUserFlag ? 10 : 7;
    if (GlobalInf::gameState == last) {
        GameUIController* hud = GameUIController::instance.get();
        if (TaskEndUIController* result = hud ? hud->taskEndUIControllor.get() : nullptr)
            result->dialogFlag = true;
    }
}

}  // namespace city
