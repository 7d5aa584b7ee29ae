#pragma once
// An on/off control. In a group (non-zero), switching one on switches the others of the group off, and a
// tap on the one that is on keeps it on. While tempDisableFlag is set a tap changes nothing and raises no
// onChange; code can still set the value.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"

namespace eng {

class Widget;

class CheckToggle : public Comp {
    ENG_COMP(CheckToggle, Comp)
  public:
    /// 0: no group.
    int group = 0;
    /// Set by menus for a short lock after a tab switch.
    bool tempDisableFlag = false;
    /// Shown (alpha 1) while on, hidden (alpha 0) while off; may be none.
    Ref<Widget> mark;
    /// Raised with the new value on every change.
    Signal<bool> onChange;

    bool value() const { return value_; }
    /// Sets the value (switching the rest of the group off when on) and raises onChange on a change.
    void setValue(bool on);
    /// A tap from the router.
    void tap();

    void onEnabled() override;

    static void reflect(Reflect<CheckToggle>& r);

  private:
    void applyMark();
    bool value_ = false;
};

}  // namespace eng
