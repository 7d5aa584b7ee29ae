#pragma once
// Lets a clip move a widget in screen-relative units: x in UI widths, y in UI heights (480).
#include "engine/core/Comp.h"
#include "engine/math/Types.h"

namespace city {

class VexuAnimaTool : public eng::Comp {
    ENG_COMP(VexuAnimaTool, eng::Comp)

  public:
    bool flag = false;
    eng::vec3 pos{0.f};
    eng::vec3 rot{0.f};
    eng::vec3 sc{1.f};
    eng::vec3 finalPos{0.f};
    eng::vec3 finalRot{0.f};
    eng::vec3 finalSc{1.f};

    /// Applies the clip's end state at once.
    void SetFinalState();
    /// The local position of a screen-relative position (z ignored).
    static eng::vec3 ToLocal(eng::vec3 p);

    static void reflect(eng::Reflect<VexuAnimaTool>& r);
    void onLateFrame() override;

  private:
    void Apply(eng::vec3 p, eng::vec3 r, eng::vec3 s);
};

}  // namespace city
