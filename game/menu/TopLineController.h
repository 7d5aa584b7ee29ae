#pragma once
// The currency bar of both scenes: cash and gold with a button each that opens its recharge page, and in
// the menu the free-video button.
#include "engine/core/Comp.h"

namespace eng {
class TapListener;
class TextWidget;
class SpriteWidget;
}  // namespace eng

namespace city {

class RechargeController;

class TopLineController : public eng::Comp {
    ENG_COMP(TopLineController, eng::Comp)

  public:
    /// The bar of the current scene, or none.
    static inline eng::Ref<TopLineController> instance;

    eng::Ref<eng::Node> topLineObj;
    eng::Ref<eng::TextWidget> cashLabel;
    eng::Ref<eng::TextWidget> goldLabel;
    eng::Ref<eng::TapListener> cashBtn;
    eng::Ref<eng::TapListener> goldBtn;
    /// The open cash page and the open gold page; none when closed.
    eng::Ref<RechargeController> rechargeCashObj;
    eng::Ref<RechargeController> rechargeGoldObj;
    /// A recharge page is open.
    bool showFlag = false;
    /// The open (or last opened) page is the cash page.
    bool cashFlag = false;
    /// Closing a page shows the host's feature view again (pages opened from the mission briefing).
    bool checkPageFlag = false;
    eng::Ref<eng::Node> rechargeRoot;
    eng::Ref<eng::Node> backLine;
    eng::Ref<eng::TapListener> adsEnableBtn;
    eng::Ref<eng::SpriteWidget> adsEnableBtnSprite;
    eng::Ref<eng::SpriteWidget> adsEnableBtnPicSprite;
    eng::Ref<eng::SpriteWidget> adsDisableBtnPicSprite;
    eng::Ref<eng::Node> adsDisableBtn;

    void RefreshCash();
    void RefreshGold();
    /// Opens the cash page (or swaps the open gold page for it).
    void OnClickCashBtn(eng::Node* clicked);
    /// Opens the gold page (or swaps the open cash page for it).
    void OnClickGoldBtn(eng::Node* clicked);
    /// A tap on either bar button: the purchase context is a direct one.
    void OnPlayerClick(eng::Node* clicked);
    /// Sets up the free-video button for the gold offer.
    void CheckAdsBtn();
    /// Sets up the free-video button for the cash offer.
    void CheckCashAdsBtn();
    /// Plays a rewarded video.
    void OnClickAdsEnableBtn(eng::Node* clicked);

    static void reflect(eng::Reflect<TopLineController>& r);
    void onCreate() override;
    void onStart() override;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

  private:
    void OpenPage(bool cash);
    void SetAdsFaces(bool cashOffer);
    static bool InMenu();
};

}  // namespace city
