#pragma once
// Re-parents the camera under another root and glides it onto that root (the death view).
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace city {

class CamChangeRoot : public eng::Comp {
    ENG_COMP(CamChangeRoot, eng::Comp)
  public:
    eng::Ref<eng::Node> targetRoot;  ///< the current parent
    eng::Ref<eng::Node> preRoot;     ///< the parent before the last change
    eng::vec3 startPos{0.f};
    eng::quat startRot{1.f, 0.f, 0.f, 0.f};
    bool startFlag = false;
    float count = 0.f;

    /// Moves under tar keeping the world pose, then glides onto it over t seconds; tar already the target
    /// root does nothing.
    void StartChange(eng::Node* tar, float t);

    static void reflect(eng::Reflect<CamChangeRoot>& r);
    void onFrame() override;

  private:
    float changeRate = 1.f;
};

}  // namespace city
