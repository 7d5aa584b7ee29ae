/*
 * Declares a store page whose three buttons share one purchase routine, each with its own price,
 * kit counts and back light.
 */
#pragma once
// The store's supplies page: health kits, tool kits, or three of each, for gold.
#include "game/menu/WeaponPageController.h"

namespace eng {
class TextWidget;
class TweenColour;
}  // namespace eng

namespace city {

class SupplyPageController : public WeaponPageController {
    ENG_COMP(SupplyPageController, WeaponPageController)

  public:
    // Prices in gold. At the defaults the pack costs 8, against 5 + 5 = 10 for the same six kits
    // bought apart.
    static constexpr int kDefaultHealthKitMoney = 5;
    static constexpr int kDefaultToolKitMoney = 5;
    static constexpr int kDefaultPackKitMoney = 8;
    static constexpr int kKitsPerPurchase = 3;

    // Reflected under these names, so scene data can replace the defaults.
    int healthKitMoney = kDefaultHealthKitMoney;
    int toolKitMoney = kDefaultToolKitMoney;
    int packKitMoney = kDefaultPackKitMoney;
    eng::Ref<eng::TapListener> healthKitBtn;
    eng::Ref<eng::TapListener> toolKitBtn;
    eng::Ref<eng::TapListener> packKitBtn;
    eng::Ref<eng::TextWidget> healthKitNumLabel;
    eng::Ref<eng::TextWidget> toolKitNumLabel;
    // Restarted after a successful purchase of the matching kind; a missing one is skipped.
    eng::Ref<eng::TweenColour> healthKitBackLight;
    eng::Ref<eng::TweenColour> toolKitBackLight;
    eng::Ref<eng::TweenColour> packKitBackLight;

    /// Three health kits.
    void OnClickHealthKitBtn(eng::Node* clicked);
    /// Three tool kits.
    void OnClickToolKitBtn(eng::Node* clicked);
    /// Three of each.
    void OnClickPackKitBtn(eng::Node* clicked);

    static void reflect(eng::Reflect<SupplyPageController>& r);
    void onStart() override;
    void onEnabled() override;

  private:
    void Buy(int price, int health, int tool, eng::TweenColour* light, int kind);
    // Rewrites both owned labels from the saved counts, on showing the page and after each
    // purchase.
    void ShowOwned();
};

}  // namespace city
