#pragma once
// The claim dialog: shown for an achievement box or a collection reward. Its claim closes it and, for a
// collection reward, leaves the character menu for the store tab of the new item.
#include <string>

#include "engine/core/Comp.h"
#include "game/foundation/GameEnums.h"

namespace eng {
class SpriteWidget;
class TapListener;
class TextWidget;
class TweenScale;
}  // namespace eng

namespace city {

class GetItemPageController : public eng::Comp {
    ENG_COMP(GetItemPageController, eng::Comp)

  public:
    eng::Ref<eng::SpriteWidget> itemPic;
    ITEMTYPE type = ITEMTYPE::HANDGUN;
    eng::Ref<eng::TapListener> claimBtn;
    eng::Ref<eng::TweenScale> tweenScale;
    /// Claiming grants the shown reward (kits) or opens its store tab (an item).
    bool collectPageFlag = false;
    eng::Ref<eng::TextWidget> title;
    eng::Ref<eng::TextWidget> numLabel;

    /// Lays the dialog out for a reward of kind t.
    void InitPage(ITEMTYPE t);
    /// Lays it out for a picture only; claiming grants nothing.
    void InitBuyItemPage(const std::string& spriteName);
    /// Closes the dialog (also the back key while it is open).
    void OnClickClaimBtn(eng::Node* clicked);
    void DelayDisable();
    /// The dialog is closing: taps and the back key are ignored until it is shown again.
    bool Closing() const { return closing_; }

    static void reflect(eng::Reflect<GetItemPageController>& r);
    void onStart() override;

  private:
    void Open();
    bool closing_ = false;
};

}  // namespace city
