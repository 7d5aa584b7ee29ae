#pragma once
// A HUD health bar (the player's, or with carHartFlag the player's car's): eases toward the health over a
// second of game time, stands still while the game is paused, and runs a kit's 5-second cure.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class SpriteWidget;
class TextWidget;
}  // namespace eng

namespace city {

class HealthController;

class HeartUIControllor : public eng::Comp {
    ENG_COMP(HeartUIControllor, eng::Comp)
  public:
    static constexpr float kCureTime = 5.f;

    eng::Ref<HealthController> playerHealth;
    eng::Ref<eng::SpriteWidget> hartPic;  ///< fill = shown share
    float curHealthVal = 0.f;
    float curHartRate = 0.f;
    eng::Ref<eng::TextWidget> healValLabel;
    bool carHartFlag = false;
    bool changeFlag = false;
    float changeCount = 0.f;
    float timeCount = 0.f;
    float startVal = 0.f;
    float targetVal = 0.f;  ///< not read
    float changeStarVal = 0.f;

    /// A kit was used: the 5-second cure starts from the present health.
    void ResetCureState();

    static void reflect(eng::Reflect<HeartUIControllor>& r);
    void onEnabled() override;
    void onFrame() override;

  private:
    void Show(float val, float maxVal);
    void Label(int v);
};

}  // namespace city
