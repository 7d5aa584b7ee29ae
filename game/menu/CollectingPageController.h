#pragma once
// The collection tab of the character menu: three collections of pieces found in the city; a complete one
// is claimed once for a special hand gun, machine gun or vehicle, owned and equipped at once.
#include "game/menu/CharacterPageRoot.h"

namespace eng {
class SpriteWidget;
class TapListener;
class TextWidget;
}  // namespace eng

namespace city {

class CollectingPageController : public CharacterPageRoot {
    ENG_COMP(CollectingPageController, CharacterPageRoot)

  public:
    /// The reward items: hand gun 5, machine gun 4, vehicle 4.
    static constexpr int kHandGunReward = 5;
    static constexpr int kMachineGunReward = 4;
    static constexpr int kCarReward = 4;

    eng::Ref<eng::SpriteWidget> handGunValLine;
    eng::Ref<eng::SpriteWidget> machineGunValLine;
    eng::Ref<eng::SpriteWidget> carValLine;
    eng::Ref<eng::TextWidget> handGunPercentLabel;
    eng::Ref<eng::TextWidget> machineGunPercentLabel;
    eng::Ref<eng::TextWidget> carPercentLabel;
    eng::Ref<eng::TapListener> handGunBtn;
    eng::Ref<eng::TapListener> machineGunBtn;
    eng::Ref<eng::TapListener> carBtn;
    eng::Ref<eng::TextWidget> handGunNumLabel;
    eng::Ref<eng::TextWidget> machineGunNumLabel;
    eng::Ref<eng::TextWidget> carNumLabel;
    eng::Ref<eng::Node> handGunBackLine;
    eng::Ref<eng::Node> machineGunBackLine;
    eng::Ref<eng::Node> carBackLine;
    float handGunPercent = 0.f;
    float machineGunPercent = 0.f;
    float carPercent = 0.f;

    /// Bars, counts, percents and the claim buttons of complete, unclaimed collections.
    void Init();
    void OnClickHandGunBtn(eng::Node* clicked);
    void OnClickMachineGunBtn(eng::Node* clicked);
    void OnClickCarBtn(eng::Node* clicked);

    static void reflect(eng::Reflect<CollectingPageController>& r);
    void onEnabled() override;
};

}  // namespace city
