#pragma once
// A frame counter on a screen text item: every updateInterval seconds it shows the average frames per second
// with two decimals, red below 20, yellow below 30, green above.
#include "engine/core/Comp.h"
#include "engine/render/Screen.h"

namespace city {

class FPS : public eng::Comp {
    ENG_COMP(FPS, eng::Comp)
  public:
    static constexpr float kDefaultInterval = 0.5f;
    float updateInterval = kDefaultInterval;
    float accum = 0.f;
    int frames = 0;
    float timeleft = 0.f;

    static void reflect(eng::Reflect<FPS>& r);
    void onStart() override;
    void onFrame() override;
    /// One frame of the given length and time scale (what onFrame feeds from the clock).
    void count(float frameTime, float timeScale);

  private:
    eng::ScreenText* text() const;
};

}  // namespace city
