#pragma once
// The switch of the blur camera behind the pages. Nothing in the game calls it; switching it off keeps the
// blur on small phones, where the camera is not set up.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace city {

class BlurScreen : public eng::Comp {
    ENG_COMP(BlurScreen, eng::Comp)
  public:
    /// The first live one, or none.
    static inline eng::Ref<BlurScreen> instance;
    /// The object carrying the blur camera.
    eng::Ref<eng::Node> blurCam;

    /// Does nothing.
    void TurnOnBlurScreen() {}
    /// Hides the blur camera with its children, except on small phones.
    void TurnOffBlurScreen();

    static void reflect(eng::Reflect<BlurScreen>& r);
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
