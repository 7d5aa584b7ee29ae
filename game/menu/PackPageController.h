#pragma once
// The store's pack page: three bundles on the pack pager, each paid once in cash or gold for copies of guns
// and vehicles, ammunition and kits; sale prices and a countdown while the limited-time offer runs.
#include <string>
#include <vector>

#include "game/menu/WeaponPageController.h"

namespace eng {
class TweenColour;
}

namespace city {

class PackPage;

class PackPageController : public WeaponPageController {
    ENG_COMP(PackPageController, WeaponPageController)

  public:
    /// The offer was on when the page was set up: sale prices first and the analytics context.
    bool saleFalg = false;
    /// The three offers in pager order.
    std::vector<eng::Ref<PackPage>> page;
    std::vector<eng::Ref<eng::TweenColour>> lightLabel;
    /// Seconds since the countdown label was last written (1: written on the first frame).
    float counttt = 1.f;
    std::string countTime;

    /// The base set-up, the pager with the three offers, and the buy buttons.
    void Init() override;
    /// Pays for offer p (index its pager position) and grants its entries.
    void BuyPack(PackPage* p, int index);
    void OnClickPack0(eng::Node* clicked);
    void OnClickPack1(eng::Node* clicked);
    void OnCLickPack2(eng::Node* clicked);

    static void reflect(eng::Reflect<PackPageController>& r);
    void onCreate() override;
    void onEnabled() override;
    void onFrame() override;

  private:
    /// Every offer's pictures, asked price and countdown label for a sale (or not).
    void ShowPrices(bool sale);
    bool bound_ = false;
};

}  // namespace city
