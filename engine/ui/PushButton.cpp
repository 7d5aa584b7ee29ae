/*
 * Keeps a button's enabled and pressed state and shows it as the tint of one widget. The setters
 * change the state first and then call applyColour, which picks the colour afresh from both flags;
 * being disabled wins over being pressed.
 */
#include "engine/ui/PushButton.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/Widget.h"

namespace eng {

ENG_REGISTER(PushButton)

void PushButton::reflect(Reflect<PushButton>& r) {
    r.field("target", &PushButton::target)
        .field("normalColour", &PushButton::normalColour)
        .field("pressedColour", &PushButton::pressedColour)
        .field("disabledColour", &PushButton::disabledColour)
        .field("soundId", &PushButton::soundId)
        .field("isEnabled", &PushButton::enabled_);
}

Widget* PushButton::targetWidget() const {
    if (Widget* w = target.get()) return w;
    return node() ? node()->find<Widget>() : nullptr;
}

void PushButton::setIsEnabled(bool on) {
    enabled_ = on;
    // Dropped here so that a button disabled under a finger does not come back in its pressed
    // colour.
    if (!on) pressed_ = false;
    applyColour();
}

void PushButton::setPressed(bool on) {
    // A press on a disabled button is not recorded.
    pressed_ = on && enabled_;
    applyColour();
}

void PushButton::onEnabled() {
    applyColour();
}

void PushButton::applyColour() {
    Widget* w = targetWidget();
    if (!w) return;
    // The widget's alpha belongs to fades and tweens; the state sets the tint only.
    const Colour c = !enabled_ ? disabledColour : pressed_ ? pressedColour : normalColour;
    w->setColour(Colour(c.r, c.g, c.b, w->alpha()));
}

}  // namespace eng
