#pragma once
// The clothes tab of the character menu: five outfits previewed on the player model, bought for cash or
// gold, and worn; outfit 0 is owned from the start.
#include <memory>
#include <vector>

#include "game/menu/CharacterPageRoot.h"

namespace eng {
class CentreOnChild;
class Shading;
class SpriteWidget;
class TapListener;
class TextWidget;
class Texture;
}  // namespace eng

namespace city {

class ClothItem;

class CharacterPageController : public CharacterPageRoot {
    ENG_COMP(CharacterPageController, CharacterPageRoot)

  public:
    static constexpr int kOutfits = 5;

    /// The player model's material; its main texture shows the outfit.
    eng::Ref<eng::Shading> playerMat;
    std::vector<eng::Ref<eng::Texture>> clothPic;
    std::vector<int> clothPrise{0, 2000, 5000, 20, 50};
    /// Per outfit: priced in gold (else cash).
    std::vector<int> goldFlag{0, 0, 0, 1, 1};
    /// Per outfit: 1 when owned.
    std::vector<int> buyFlag = std::vector<int>(kOutfits, 0);
    std::vector<eng::Ref<ClothItem>> clothItems;
    std::vector<eng::Ref<eng::TapListener>> clothBtn;
    eng::Ref<eng::CentreOnChild> centerOnChild;
    eng::Ref<eng::TapListener> buyBtn;
    eng::Ref<eng::SpriteWidget> buySprite;
    eng::Ref<eng::TextWidget> buyBtnLabel;
    eng::Ref<eng::SpriteWidget> buyPic;
    /// The outfit on the model (previewed or worn).
    int curClothIndex = 0;
    /// Centre the list and dress the model on the next frame.
    bool initPosFlag = false;
    eng::Ref<eng::Node> centerObj;
    eng::Ref<eng::Node> scrollView;

    /// Loads the owned-outfit flags.
    void InitClothData();
    /// Puts outfit index on the model and lays the button out for it.
    void SetCloth(int index);
    /// Selects the outfit whose list entry is obj.
    void SetCloth(eng::Node* obj);
    /// Selects the outfit whose button is clicked.
    void OnClickClothBtn(eng::Node* clicked);
    /// Wears, or buys and wears, the outfit shown.
    void OnClickBuyBtn(eng::Node* clicked);
    void ResetBtn(int index);
    void OnInit();

    static void reflect(eng::Reflect<CharacterPageController>& r);
    void onStart() override;
    void onEnabled() override;
    void onDisabled() override;
    void onFrame() override;

  private:
    void ShowTexture(int index);
    void Wear(int index);
    bool bound_ = false;
};

}  // namespace city
