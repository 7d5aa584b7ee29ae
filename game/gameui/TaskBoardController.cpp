/*
 * Turns a time in seconds into three digit sprites and runs the digits shown before a start.
 * SetTime splits the time and passes it to SetMin and SetSec, which compare it with the last
 * values drawn and return early when nothing changed, so it can be called every frame. The same
 * comparison limits the beep to one for each new second.
 */
#include "game/gameui/TaskBoardController.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenScale.h"
#include "game/city/GameController.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalDefine.h"

namespace city {

ENG_REGISTER(TaskBoardController)

void TaskBoardController::reflect(eng::Reflect<TaskBoardController>& r) {
    r.field("minPic", &TaskBoardController::minPic)
        .field("secPic0", &TaskBoardController::secPic0)
        .field("secPic1", &TaskBoardController::secPic1)
        .field("topBottom", &TaskBoardController::topBottom)
        .field("bottomLabel", &TaskBoardController::bottomLabel)
        .field("baskMask", &TaskBoardController::baskMask)
        .field("tweenAlph", &TaskBoardController::tweenAlph)
        .field("tweenScale", &TaskBoardController::tweenScale);
}

void TaskBoardController::SetDigit(eng::SpriteWidget* pic, int value) {
    if (!pic) return;
    pic->setSprite(std::to_string(value));
    const eng::ivec2 native = pic->nativeSize();
    // Only the width follows the screen fit; the height stays native. A sprite that reports no
    // size keeps the size the widget had.
    if (native.x > 0 && native.y > 0)
        pic->setSize(static_cast<int>(static_cast<float>(native.x) * GlobalDefine::screenWidthFit), native.y);
}

void TaskBoardController::SetTime(float curTime) {
    // The cast drops the fraction: 75.9 becomes 75 and is drawn as 1 and 15.
    const int t = static_cast<int>(curTime);
    // The minutes go first because SetSec reads minZeroFlag, which SetMin sets.
    SetMin(t / 60);
    SetSec(t % 60);
}

void TaskBoardController::SetMin(int curMin) {
    minZeroFlag = curMin == 0;
    if (curMin == preMin) return;
    SetDigit(minPic.get(), curMin);
    preMin = curMin;
}

void TaskBoardController::SetSec(int curSec) {
    if (curSec == preSec) return;
    GameController* gc = GameController::instance.get();
    const bool survival = gc && gc->curGameMode == GAMEMODE::SURVIVAL;
    // Beeps for the values from 10 down to 0 in the last minute, but not in survival mode or while
    // beforeGameFlag is set.
    if (curSec <= 10 && minZeroFlag && !survival && !beforeGameFlag)
        if (AudioController* a = AudioController::instance.get()) a->play(AudioType::COUNT_DOWN);
    curSec1 = curSec % 10;
    curSec0 = curSec / 10;
    preSec = curSec;
    // Going from 42 to 41 redraws the units alone; going from 40 to 39 redraws both digits.
    if (curSec0 != preSec0) {
        SetDigit(secPic0.get(), curSec0);
        preSec0 = curSec0;
    }
    if (curSec1 != preSec1) {
        SetDigit(secPic1.get(), curSec1);
        preSec1 = curSec1;
    }
}

void TaskBoardController::SetBeforeGameCount(int num) {
    // A repeated number returns here, so calling this every frame starts the tweens and the beep
    // once for each digit.
    if (num > 2 || num < 0 || num == beforeCount) return;
    beforeCount = num;
    // Has to come before the new digit is switched on, since it hides all of them.
    DisableNum();
    const auto i = static_cast<size_t>(num);
    if (i < tweenAlph.size())
        if (eng::TweenAlpha* a = tweenAlph[i].get()) {
            a->node()->setActiveTree(true);
            a->restart();
        }
    if (i < tweenScale.size())
        if (eng::TweenScale* s = tweenScale[i].get()) s->restart();
    if (AudioController* a = AudioController::instance.get()) a->play(AudioType::COUNT_DOWN);
}

void TaskBoardController::DisableNum() {
    for (auto& a : tweenAlph)
        if (eng::TweenAlpha* t = a.get()) t->node()->setOwnActive(false);
}

void TaskBoardController::ResetTaskBoardUI() {
    node()->setOwnActive(true);
    // During the count before a start the mask stays as it is.
    if (!beforeGameFlag)
        if (eng::Node* m = baskMask.get()) m->setOwnActive(false);
    DisableNum();
    // The next count step shows its digit again.
    beforeCount = -1;
}

}  // namespace city
