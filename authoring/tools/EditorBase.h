#pragma once
// The base of the step tools that keep their flag here: one setting, runFlag; its own calls do nothing.
#include "engine/core/Comp.h"

namespace city {

class EditorBase : public eng::Comp {
    ENG_COMP(EditorBase, eng::Comp)
  public:
    bool runFlag = false;

    static void reflect(eng::Reflect<EditorBase>& r);
};

}  // namespace city
