#pragma once
// Paces the pause page's interstitials: at most one per waitTime seconds of play (game time).
#include "engine/core/Comp.h"

namespace city {

class ADShowController : public eng::Comp {
    ENG_COMP(ADShowController, eng::Comp)
  public:
    static inline eng::Ref<ADShowController> instance;
    static constexpr float kDefaultWait = 90.f;

    bool showFlag = false;          ///< the pause page may show an interstitial
    float waitTime = kDefaultWait;  ///< seconds of play between two
    float countTime = 0.f;

    static void reflect(eng::Reflect<ADShowController>& r);
    void onCreate() override;
    void onDestroyed() override;
    void onFrame() override;
};

}  // namespace city
