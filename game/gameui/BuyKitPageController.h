#pragma once
// The kit page: sells health or tool kits for gold when a kit button is tapped with none left, or offers
// a rewarded video for one. It runs with the world frozen; its light spins on the real clock.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class TapListener;
}

namespace city {

class BuyKitPageController : public eng::Comp {
    ENG_COMP(BuyKitPageController, eng::Comp)
  public:
    static constexpr int kOnePrice = 5;     ///< gold for one kit
    static constexpr int kThreePrice = 10;  ///< gold for three kits
    static constexpr float kDefaultSpeed = 90.f;

    bool healthKitFlag = true;  ///< sells health kits (else tool kits)
    eng::Ref<eng::TapListener> buyOneBtn, buyThreeBtn, closeBtn;
    eng::Ref<eng::Node> healthKitPic1, healthKitPic2, toolKitPic1, toolKitPic2;
    eng::Ref<eng::Node> lightRoot;
    eng::Ref<eng::TapListener> videoEnableBtn;
    eng::Ref<eng::Node> videoRoot, videoHealthKit, videoToolKit, pageRoot;
    float speed = kDefaultSpeed;  ///< degrees per second of the light's spin
    float preTime = 0.f;

    /// Shows the page for health kits (true) or tool kits.
    void ResetPage(bool flag);
    void OnClickBuyOneBtn(eng::Node* clicked);
    void OnClickBuyThreeBtn(eng::Node* clicked);
    void OnClickCloseBtn(eng::Node* clicked);
    void OnClickVideoEnableBtn(eng::Node* clicked);

    static void reflect(eng::Reflect<BuyKitPageController>& r);
    void onStart() override;
    void onFrame() override;

  private:
    void Buy(int price, int count);
};

}  // namespace city
