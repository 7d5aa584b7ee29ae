#pragma once
// The car robbery's overlay ("UI/robCarUI"): the picture of the kind to steal with its pulse, tick and
// cross, the tutorial's text, hints and mask, and two world objects it brings along: the street trigger and
// the barrier of the tutorial.
#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace eng {
class SpriteWidget;
class TextWidget;
class TweenAlpha;
class TweenPos;
class TweenScale;
}  // namespace eng

namespace city {

class RobCarUIRoot : public eng::Comp {
    ENG_COMP(RobCarUIRoot, eng::Comp)
  public:
    eng::Ref<eng::SpriteWidget> targetCarPic;  ///< sprite "Car" + the kind
    eng::Ref<eng::TweenScale> tweenScale;      ///< the picture's pulse
    eng::Ref<eng::Node> rightPic, wrongPic;
    eng::Ref<eng::Node> tutorialRoot;
    eng::Ref<eng::TextWidget> tutorialWord;
    eng::Ref<eng::SpriteWidget> tutorialBack;
    eng::Ref<eng::Node> pressTips;  ///< the pointer put on the HUD's get-on-car button
    eng::Ref<eng::TweenPos> handTip;
    eng::Ref<eng::TweenAlpha> handTipTweenAlph;
    eng::Ref<eng::Node> uiMask;
    eng::Ref<eng::Node> tutorialCollider;  ///< world object: the street trigger
    eng::Ref<eng::Node> blockCube;         ///< world object: the tutorial's barrier

    static void reflect(eng::Reflect<RobCarUIRoot>& r);
};

}  // namespace city
