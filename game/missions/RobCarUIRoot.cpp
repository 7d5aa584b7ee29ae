/*
 * Makes the overlay's widgets, tweens and two world nodes known by name, so that
 * RobCarModeController can reach them through one component; it holds no logic of its own.
 */
#include "game/missions/RobCarUIRoot.h"

#include "engine/core/Fields.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPos.h"
#include "engine/ui/TweenScale.h"

namespace city {

ENG_REGISTER(RobCarUIRoot)

void RobCarUIRoot::reflect(eng::Reflect<RobCarUIRoot>& r) {
    // The mode tests each of these for null before use, so an empty one costs only its own part of
    // the display.
    r.field("targetCarPic", &RobCarUIRoot::targetCarPic)
        .field("tweenScale", &RobCarUIRoot::tweenScale)
        .field("rightPic", &RobCarUIRoot::rightPic)
        .field("wrongPic", &RobCarUIRoot::wrongPic)
        .field("tutorialRoot", &RobCarUIRoot::tutorialRoot)
        .field("tutorialWord", &RobCarUIRoot::tutorialWord)
        .field("tutorialBack", &RobCarUIRoot::tutorialBack)
        .field("pressTips", &RobCarUIRoot::pressTips)
        .field("handTip", &RobCarUIRoot::handTip)
        .field("handTipTweenAlph", &RobCarUIRoot::handTipTweenAlph)
        .field("uiMask", &RobCarUIRoot::uiMask)
        .field("tutorialCollider", &RobCarUIRoot::tutorialCollider)
        .field("blockCube", &RobCarUIRoot::blockCube);
}

}  // namespace city
