/*
 * Keeps an on/off value, its mark and its group in step: tap applies the user's rules, then
 * setValue makes the change, updates the mark and raises onChange last.
 */
#include "engine/ui/CheckToggle.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widget.h"

namespace eng {

ENG_REGISTER(CheckToggle)

void CheckToggle::reflect(Reflect<CheckToggle>& r) {
    r.field("group", &CheckToggle::group)
        .field("value", &CheckToggle::value_)
        .field("mark", &CheckToggle::mark);
}

void CheckToggle::onEnabled() {
    applyMark();
}

void CheckToggle::applyMark() {
    if (Widget* w = mark.get()) w->setAlpha(value_ ? 1.f : 0.f);
}

void CheckToggle::setValue(bool on) {
    if (on == value_) return;
    // Listeners of the other toggles run during the loop and may destroy this one, so self is
    // tested before members are touched again. The nested calls pass false and skip this branch,
    // which ends the recursion.
    Ref<CheckToggle> self(this);
    if (on && group != 0) {
        // Others first, so onChange listeners of this toggle see a consistent group.
        if (Ui* ui = engine().get<Ui>()) {
            for (CheckToggle* t : ui->togglesInGroup(group))
                if (t != this) t->setValue(false);
        }
        if (!self) return;
    }
    value_ = on;
    applyMark();
    onChange.raise(on);
}

void CheckToggle::tap() {
    if (tempDisableFlag) return;
    if (group != 0 && value_) return;
    setValue(!value_);
}

}  // namespace eng
