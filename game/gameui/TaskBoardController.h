#pragma once
// The mission timer board: minutes and seconds as digit sprites, the pre-start count digits, the count-down
// beeps of the last ten seconds, and a line of mission text. Digits are redrawn only when they change.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class SpriteWidget;
class TextWidget;
class TweenAlpha;
class TweenScale;
}  // namespace eng

namespace city {

class TaskBoardController : public eng::Comp {
    ENG_COMP(TaskBoardController, eng::Comp)
  public:
    eng::Ref<eng::SpriteWidget> minPic, secPic0, secPic1;
    eng::Ref<eng::SpriteWidget> topBottom;
    eng::Ref<eng::TextWidget> bottomLabel;
    int curSec0 = 0, curSec1 = 0;
    int preMin = -1, preSec0 = -1, preSec1 = -1, preSec = -1;
    bool minZeroFlag = false;
    eng::Ref<eng::Node> baskMask;
    bool beforeGameFlag = false;
    int beforeCount = -1;
    std::vector<eng::Ref<eng::TweenAlpha>> tweenAlph;
    std::vector<eng::Ref<eng::TweenScale>> tweenScale;

    /// Shows the board again after a layout reset.
    void ResetTaskBoardUI();
    /// Draws a time in seconds.
    void SetTime(float curTime);
    /// Shows pre-start digit num (0..2).
    void SetBeforeGameCount(int num);
    /// Hides every pre-start digit.
    void DisableNum();
    void SetMin(int curMin);
    void SetSec(int curSec);

    static void reflect(eng::Reflect<TaskBoardController>& r);

  private:
    static void SetDigit(eng::SpriteWidget* pic, int value);
};

}  // namespace city
