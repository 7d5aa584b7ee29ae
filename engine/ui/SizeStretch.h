#pragma once
// Sizes the widget on its node to a share of a container (a widget, or the screen), truncated to whole
// units. Runs on enable, on run() and when the screen size changes.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {

class Widget;

enum class StretchStyle { Horizontal, Vertical, Both };

class SizeStretch : public Comp {
    ENG_COMP(SizeStretch, Comp)
  public:
    /// None: the screen.
    Ref<Widget> container;
    vec2 relativeSize{1.f};
    StretchStyle style = StretchStyle::Both;

    void run();
    void onEnabled() override { run(); }

    static void reflect(Reflect<SizeStretch>& r);
};

}  // namespace eng
