#pragma once
// The city scene's fade overlay: an overlay camera with one full-screen picture whose clips fade to black
// and back. At time scale 0 the clip is advanced by the real clock, so fades also run under paused pages.
#include <string>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace city {

class BlackScreen : public eng::Comp {
    ENG_COMP(BlackScreen, eng::Comp)
  public:
    static inline eng::Ref<BlackScreen> instance;
    /// Real seconds after a reveal began before the overlay camera goes off.
    static constexpr float kDisactiveDelay = 0.6f;

    eng::Ref<eng::Node> camObj;    ///< the overlay camera; active while the overlay is in use
    eng::Ref<eng::Node> blackPix;  ///< the full-screen picture with the three clips
    bool pauseFlag = false;        ///< a clip is advanced by the real clock
    float startTime = 0.f;         ///< real time the clip started
    std::string animaName;         ///< the clip advanced by the real clock
    bool disActiveFlag = false;    ///< switch the camera off once the delay has passed
    float disActiveTimeStart = 0.f;

    /// Fades to black.
    void TurnOffScreen();
    /// Reveals the scene.
    void TurnOnScreen();
    /// Overlay camera off.
    void SetDisactive();
    /// Overlay on and held black; nothing in the game calls it.
    void BlackSc();
    /// TurnOffScreen after t scaled seconds; nothing in the game calls it.
    void DelayTurnOffScreen(float t);
    /// The picture's alpha now (0 without a picture).
    float PictureAlpha() const;
    /// True while the picture is (fading to) black: the last clip played was not the reveal.
    bool darkFlag = false;

    static void reflect(eng::Reflect<BlackScreen>& r);
    void onCreate() override;
    void onDestroyed() override;
    void onFrame() override;

  private:
    void Play(const char* clip);
};

}  // namespace city
