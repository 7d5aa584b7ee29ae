#pragma once
// Shows a skin in its fade material for two seconds, then in its normal one.
#include "engine/core/Comp.h"
#include "engine/core/Node.h"

namespace eng {
class Shading;
}

namespace city {

class TestMaterial : public eng::Comp {
    ENG_COMP(TestMaterial, eng::Comp)
  public:
    eng::Ref<eng::Node> skinObj;
    eng::Ref<eng::Shading> appearMat, defaultMat;
    bool flag = false;  ///< unread
    bool t = false;     ///< unread
    /// The timer "ttt": the normal material.
    void ttt();
    static void reflect(eng::Reflect<TestMaterial>& r);
    void onStart() override;

  private:
    void Put(eng::Shading* s);
};

}  // namespace city
