#pragma once
// Pins its node to one of nine points of a container (a widget, or the screen), plus an offset relative to
// the container's size and one in UI units. Runs on enable, on run() and when the screen size changes.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "engine/ui/UiTypes.h"

namespace eng {

class Widget;

class ScreenAnchor : public Comp {
    ENG_COMP(ScreenAnchor, Comp)
  public:
    Pivot side = Pivot::Centre;
    /// None: the screen.
    Ref<Widget> container;
    /// Fractions of the container's size.
    vec2 relativeOffset{0.f};
    /// UI units.
    vec2 pixelOffset{0.f};

    /// Places the node now.
    void run();
    void onEnabled() override { run(); }

    static void reflect(Reflect<ScreenAnchor>& r);
};

}  // namespace eng
