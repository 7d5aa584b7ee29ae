#pragma once
// A test aid: a blocker that its button hides.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/ui/TapListener.h"

namespace city {

class FakeLoadingBlocker : public eng::Comp {
    ENG_COMP(FakeLoadingBlocker, eng::Comp)
  public:
    eng::Ref<eng::TapListener> btn;

    void OnClickBtn(eng::Node* clicked);
    void onStart() override;

    static void reflect(eng::Reflect<FakeLoadingBlocker>& r);
};

}  // namespace city
