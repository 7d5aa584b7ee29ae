#pragma once
// A police car's driver. So far: the chase flags the car pool and the wanted level keep; the chase itself
// comes with the traffic.
#include "game/ai/AIsystem_script.h"

namespace city {

class PoliceCar : public AIsystem_script {
    ENG_COMP(PoliceCar, AIsystem_script)
  public:
    bool chasingFlag = false;
    bool chaseDoneFlag = false;  ///< its chase ended and its officer got out
    bool moveDoneFlag = false;
    bool attackLabelFlag = false;
    eng::vec3 polTarget{0.f};

    /// Ends the chase: an officer gets out.
    void ChaseDone();
};

}  // namespace city
