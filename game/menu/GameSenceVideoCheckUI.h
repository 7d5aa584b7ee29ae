#pragma once
// The city's reward dialog ("UI/GameVideo") after a rewarded video: a health kit, a tool kit, or a full
// load of ammunition for the gun held. Each is one of the city's once-a-day video offers.
#include "engine/core/Comp.h"
#include "game/foundation/GameEnums.h"

namespace eng {
class TapListener;
class SpriteWidget;
class TextWidget;
}  // namespace eng

namespace city {

class GameSenceVideoCheckUI : public eng::Comp {
    ENG_COMP(GameSenceVideoCheckUI, eng::Comp)

  public:
    eng::Ref<eng::TapListener> okBtn;
    eng::Ref<eng::SpriteWidget> pic;
    VIDEOTYPE type = VIDEOTYPE::HEALTHKIT;
    eng::Ref<eng::TextWidget> words;

    /// Lays the dialog out for the reward; the ammunition rewards pause the game.
    void Reset(VIDEOTYPE t);
    /// Grants the reward and closes.
    void OnClickOKBtn(eng::Node* clicked);

    static void reflect(eng::Reflect<GameSenceVideoCheckUI>& r);
    void onStart() override;

  private:
    void RefillGun(bool machineGun);
    void UseKitOnHud(bool health);
};

}  // namespace city
