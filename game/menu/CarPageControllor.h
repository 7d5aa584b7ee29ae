#pragma once
// The store's vehicle page: the cars and the motorbike on the carousel in a display order of their own,
// copies bought for more cash or gold than the price, three levels by copies, the repair, equipping, and the
// car remembered while the motorbike is equipped (missions that need a car use it).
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

class CarPageControllor : public WeaponPageController {
    ENG_COMP(CarPageControllor, WeaponPageController)

  public:
    static constexpr int kDefaultMotorIndex = 3;

    /// The vehicles in list order.
    std::vector<ItemCarInfo> itemCarList;
    /// Page position -> car index.
    std::vector<int> carInfoIndex;
    /// Car index -> page position.
    std::vector<int> pageIndex;
    std::vector<std::string> itemPicName;
    std::vector<eng::vec2> repaireLinePos;
    std::vector<eng::vec2> picSize;
    eng::Ref<eng::TapListener> cashBuyBtn;
    eng::Ref<eng::TapListener> goldBuyBtn;
    eng::Ref<eng::TapListener> equipBtn;
    /// The repair button.
    eng::Ref<eng::TapListener> ammoBtn;
    eng::Ref<eng::TapListener> upgradeBtn;
    eng::Ref<eng::PushButton> cashBuyUIBtn;
    eng::Ref<eng::PushButton> goldBuyUIBtn;
    eng::Ref<eng::PushButton> equipUIBtn;
    eng::Ref<eng::TextWidget> equipBtnLabel;
    eng::Ref<eng::PushButton> ammoUIBtn;
    eng::Ref<eng::SpriteWidget> buyBtnSprite;
    eng::Ref<eng::TextWidget> carPriseLabel;
    eng::Ref<eng::TextWidget> carGoldPrise;
    eng::Ref<eng::TextWidget> repairePriseLabel;
    std::vector<eng::Ref<eng::SpriteWidget>> attributeLine;
    std::vector<eng::Ref<eng::SpriteWidget>> attributeRedLine;
    std::vector<eng::Ref<eng::TextWidget>> attributeLabel;
    std::array<int, 3> attributeVal{};
    std::array<int, 3> preAttributeVal{};
    /// Full-bar values of top speed, steering angle and health.
    std::array<int, 3> attributeMaxVal{220, 45, 1200};
    std::array<float, 3> attributePercent{};
    std::array<float, 3> preAttributePercent{};
    int curHealthNum = 0;
    int preHealthNum = 0;
    int healthMaxNum = 0;
    float curHealthPercent = 0.f;
    float preHealthPercent = 0.f;
    eng::Ref<eng::SpriteWidget> healthLine;
    eng::Ref<eng::SpriteWidget> healthRedLine;
    eng::Ref<eng::TextWidget> healthLabel;
    float changeHealthCountTime = 0.f;
    bool changeHealthValFlag = false;
    eng::Ref<eng::TextWidget> carName;
    eng::Ref<eng::TextWidget> ownedNum;
    int buyHealthNum = 0;
    bool playAnimaFlag = false;
    eng::Ref<eng::Node> buyBtnSignal;
    eng::Ref<eng::Node> upGradeBtnSignal;
    eng::Ref<eng::Emitter> gunBackParticle;
    eng::Ref<eng::TweenColour> gunBackLight;
    eng::Ref<eng::TextWidget> unLockTipsLabel;
    eng::Ref<eng::TextWidget> gunLevelLabel;
    eng::Ref<eng::Node> upGradeLineRoot;
    eng::Ref<eng::Node> upgradePic;
    int preIndex = -1;
    bool afterEnableFlag = false;
    bool upgradeFlag = false;
    float changeAttributeCountTime = 0.f;
    int maxCarIndex = 0;
    bool changeValFlag = false;
    /// Page position of the motorbike.
    int MOTORINDEX = kDefaultMotorIndex;

    /// Loads the list, binds the carousel and the buttons, fills the carousel, then the tab flags.
    void Init() override;
    /// Copies the six stats into GlobalInf::carInfo.
    static void CopyCarInfo(const CarInfo& info);
    /// Copies the six stats into GlobalInf::preCarInfo.
    static void CopyPreCarInfo(const CarInfo& info);
    void ResetEquip();
    /// Recomputes the menu root's vehicle tab flags (car 4 is never examined).
    void CheckCarSignal();
    /// Fills a page with car index k.
    void SetPage(ItemPageController* page, int k);
    /// Fills a page with the car at page position p.
    void OnInitPage(ItemPageController* page, int p);
    void OnResetBtn();
    void CheckSignal();
    void OnClickCashPurchaseBtn(eng::Node* clicked);
    void OnClickGoldPurchaseBtn(eng::Node* clicked);
    void OnClickEquipBtn(eng::Node* clicked);
    /// The repair.
    void OnClickAmmoBtn(eng::Node* clicked);
    void OnClickUpgradeBtn(eng::Node* clicked);

    /// The car index at page position p (p itself when the mapping lacks it).
    int CarAt(int p) const;
    /// The page position of car index k (k itself when the mapping lacks it).
    int PositionOf(int k) const;

    static void reflect(eng::Reflect<CarPageControllor>& r);
    void onEnabled() override;
    void onFrame() override;

  private:
    ItemCarInfo* Current();
    void Purchase(bool gold);
    /// The remembered car takes the equipped one when the motorbike is taken, but only a car.
    void RememberCar();
    void CopyRemembered();
    void RetargetCopies(const ItemCarInfo& car);
    void RefillPages();
    bool bound_ = false;
    bool upgradeShown_ = false;
    bool nudged_ = false;
    eng::Ref<ItemPageController> nudgedPage_;
};

}  // namespace city
