#pragma once
// The hearts page ("UI/BuyHartUI"), shown in the city and in the menu: the lives left, the refill
// countdown, and hearts for gold. The countdown refreshes once a second on the real clock.
#include <string>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class SpriteWidget;
class TapListener;
class TextWidget;
}  // namespace eng

namespace city {

class BuyHartPageController : public eng::Comp {
    ENG_COMP(BuyHartPageController, eng::Comp)

  public:
    /// The open hearts page, or none.
    static inline eng::Ref<BuyHartPageController> instance;
    static constexpr int kDefaultOne = 3;
    static constexpr int kDefaultMax = 10;

    eng::Ref<eng::SpriteWidget> hartValPic;
    eng::Ref<eng::TextWidget> hartValLabel, hartTimeCountLabel;
    eng::Ref<eng::TapListener> buyOneBtn, buyMaxBtn, backBtn;
    int buyOneMoney = kDefaultOne;
    int buyMaxMoney = kDefaultMax;
    int remainHartTime = 0;
    float countT = 0.f;
    float preTime = 0.f;

    /// The most hearts the player can hold.
    static int MaxHearts();
    /// Refreshes the hearts label, the fill and the countdown.
    void ResetPage();
    /// "mm:ss" of a refill time, clamped to the refill period.
    static std::string ChangeSecToMin(int val);
    void OnClickBuyOneBtn(eng::Node* clicked);
    void OnClickBuyMaxBtn(eng::Node* clicked);
    /// Closes the page: pops the page stack, destroys the page and hides the bar again.
    void OnClickBackBtn(eng::Node* clicked);

    static void reflect(eng::Reflect<BuyHartPageController>& r);
    void onCreate() override;
    void onDestroyed() override;
    void onFrame() override;

  private:
    bool Short(int price);
};

}  // namespace city
