#pragma once
// What the hand-gun and machine-gun pages share: one gun at a time on the carousel, copies bought for cash
// or gold, three levels reached by spending copies, the ammunition refill, equipping, the three eased
// attribute bars and the copies bar, the stamp and the signal dots. The two pages differ only in the points
// of their GunKind (the saved keys, the shared record, the events, the tab flags and a few rules).
#include <array>
#include <string>
#include <vector>

#include "engine/math/Types.h"
#include "game/foundation/Records.h"
#include "game/menu/WeaponPageController.h"

namespace eng {
class Emitter;
class PushButton;
class SpriteWidget;
class TextWidget;
class TweenColour;
}  // namespace eng

namespace city {

class ItemPageController;

class GunPageController : public WeaponPageController {
    ENG_COMP(GunPageController, WeaponPageController)

  public:
    /// The points where the two gun pages differ.
    struct GunKind {
        bool hand = true;
        int* equipped;  ///< GlobalInf's equipped index
        void (*load)(std::vector<ItemGunInfo>&);
        void (*save)(const ItemGunInfo&, int);
        void (*saveIndex)(int);
        /// Copies a gun's stats into the shared record.
        void (*copy)(const GunsInfo&);
        void (*purchaseEvent)(int);
        void (*getPurchaseEvent)(int);
        void (*upgradeEvent)(int, int);
        /// The menu root's tab flags (upgradable, new).
        void (*setTabFlags)(bool up, bool fresh);
    };

    std::vector<std::string> itemPicName;
    std::vector<eng::vec2> bulletLinePos;
    eng::Ref<eng::TapListener> cashBuyBtn;
    eng::Ref<eng::TapListener> goldBuyBtn;
    eng::Ref<eng::TapListener> equipBtn;
    eng::Ref<eng::TapListener> ammoBtn;
    eng::Ref<eng::TapListener> upgradeBtn;
    eng::Ref<eng::PushButton> cashBuyUIBtn;
    eng::Ref<eng::PushButton> goldBuyUIBtn;
    eng::Ref<eng::PushButton> equipUIBtn;
    eng::Ref<eng::TextWidget> equipLabel;
    eng::Ref<eng::PushButton> ammoUIBtn;
    eng::Ref<eng::SpriteWidget> buyBtnSprite;
    eng::Ref<eng::TextWidget> gunCashPrise;
    eng::Ref<eng::TextWidget> gunGoldPrise;
    eng::Ref<eng::TextWidget> bulletPrise;
    std::vector<eng::Ref<eng::SpriteWidget>> attributeLine;
    std::vector<eng::Ref<eng::SpriteWidget>> attributeRedLine;
    std::vector<eng::Ref<eng::TextWidget>> attributeLabel;
    std::array<int, 3> attributeVal{};
    std::array<int, 3> preAttributeVal{};
    /// Full-bar values of damage, magazine and shots per second / 3.5 x 100.
    std::array<int, 3> attributeMaxVal{100, 100, 100};
    std::array<float, 3> attributePercent{};
    std::array<float, 3> preAttributePercent{};
    float changeAttributeCountTime = 0.f;
    int bulletNum = 0;
    int preBulletNum = 0;
    int bulletMaxNum = 0;
    float bulletPercent = 0.f;
    float preBulletPercent = 0.f;
    eng::Ref<eng::SpriteWidget> bulletLine;
    eng::Ref<eng::SpriteWidget> bulletRedLine;
    eng::Ref<eng::TextWidget> bulletLabel;
    float changeBulletCountTime = 0.f;
    bool changeBulletValFlag = false;
    eng::Ref<eng::TextWidget> gunName;
    eng::Ref<eng::TextWidget> gunLevel;
    eng::Ref<eng::TextWidget> ownedNum;
    int buyBulletNum = 0;
    bool playAnimaFlag = false;
    eng::Ref<eng::Node> buyBtnSignal;
    eng::Ref<eng::Node> upGradeBtnSignal;
    eng::Ref<eng::Emitter> gunBackParticle;
    eng::Ref<eng::TweenColour> gunBackLight;
    eng::Ref<eng::Node> upgradeLineRoot;
    eng::Ref<eng::Node> upgradePic;
    int maxGunIndex = 0;
    int preIndex = -1;
    bool afterEnableFlag = false;
    bool upgradeFlag = false;
    bool changeValFlag = false;

    /// Loads the list, binds the carousel and the buttons, fills the carousel, then the tab flags.
    void Init() override;
    /// Clears every gun's equipped flag.
    void ResetEquip();
    void OnInitPage(ItemPageController* page, int index);
    void SetPage(ItemPageController* page, int index);
    /// Refreshes buttons, labels and bars for the shown gun.
    void OnResetBtn();
    void OnClickCashPurchaseBtn(eng::Node* clicked);
    void OnClickGoldBuyBtn(eng::Node* clicked);
    void OnClickUpgradeBtn(eng::Node* clicked);
    void OnClickAmmoBtn(eng::Node* clicked);
    void OnClickEquipBtn(eng::Node* clicked);
    /// The buy and upgrade dots, then the store's tab dots.
    void CheckSignal();
    /// Recomputes the menu root's two tab flags from the list (the last gun is not examined).
    void CheckGunSignal();

    /// The list shown (hand guns or machine guns).
    virtual std::vector<ItemGunInfo>& Guns() = 0;
    /// The label telling how a locked gun is unlocked.
    eng::Ref<eng::TextWidget>& UnlockTipLabel() { return unlockTip_; }
    /// The carousel's current index; 0 without a carousel.
    int Shown() const;

    static void reflect(eng::Reflect<GunPageController>& r);
    void onEnabled() override;
    void onFrame() override;

  protected:
    /// The unlock tip label (each page has its own field name).
    eng::Ref<eng::TextWidget> unlockTip_;
    /// The refill price being attempted (each page has its own field name).
    int tempPrise_ = 0;
    virtual const GunKind& Kind() const = 0;
    /// Picture size of gun i before the width fit.
    virtual eng::vec2 PicSize(int i, eng::SpriteWidget* pic) const = 0;

  private:
    void RefillPages();
    void Purchase(bool gold);
    void RetargetCopies(const ItemGunInfo& g);
    void StepBars(float dt);
    ItemGunInfo* Current();
    bool bound_ = false;
    bool upgradeShown_ = false;
    /// The first-frame nudge waits to be undone on the next frame.
    bool nudged_ = false;
    eng::Ref<ItemPageController> nudgedPage_;
};

}  // namespace city
