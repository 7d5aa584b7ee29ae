#pragma once
// A clickable control's state: enabled or not, and the colours of its target widget (normal, pressed,
// disabled). A disabled button takes no touches. soundId is handed to the click-sound hook after a click.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {

class Widget;

class PushButton : public Comp {
    ENG_COMP(PushButton, Comp)
  public:
    static constexpr int kNoSound = -1;

    /// The widget tinted by the state; none: the widget on this node.
    Ref<Widget> target;
    Colour normalColour{1.f};
    Colour pressedColour{0.8f, 0.8f, 0.8f, 1.f};
    Colour disabledColour{0.5f, 0.5f, 0.5f, 1.f};
    int soundId = kNoSound;

    bool isEnabled() const { return enabled_; }
    /// Off: no clicks, the disabled colour, and the box lets touches through.
    void setIsEnabled(bool on);
    bool pressed() const { return pressed_; }
    /// Called by the router on press and release.
    void setPressed(bool on);

    void onEnabled() override;

    static void reflect(Reflect<PushButton>& r);

  private:
    void applyColour();
    Widget* targetWidget() const;

    bool enabled_ = true;
    bool pressed_ = false;
};

}  // namespace eng
