#pragma once
// A recharge page: up to six pack buttons that start a purchase through the host, and a close button.
#include <vector>

#include "engine/core/Comp.h"

namespace eng {
class TapListener;
}

namespace city {

class RechargeController : public eng::Comp {
    ENG_COMP(RechargeController, eng::Comp)

  public:
    /// True on the cash page, false on the gold page.
    bool cashFlag = true;
    /// The pack buttons in product order.
    std::vector<eng::Ref<eng::TapListener>> btn;
    eng::Ref<eng::TapListener> backBtn;

    /// Starts the purchase of the pressed pack; the host's success callback credits it.
    void OnClickBuyBtn(eng::Node* clicked);
    /// Closes the page.
    void OnClickBackBtn(eng::Node* clicked);
    /// The product id of pack button i of this page (cash i, gold i + 6).
    int ProductId(int i) const { return cashFlag ? i : i + 6; }

    static void reflect(eng::Reflect<RechargeController>& r);
    void onStart() override;
    void onDestroyed() override;
};

}  // namespace city
