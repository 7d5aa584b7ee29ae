/*
 * Registers the death screen's component and exposes its buttons, heart and labels under their
 * field names; it has no behaviour of its own here, so whoever drives the screen works on these
 * references directly.
 */
#include "game/missions/DeadUIControllor.h"

#include "engine/core/Fields.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"

namespace city {

ENG_REGISTER(DeadUIControllor)

void DeadUIControllor::reflect(eng::Reflect<DeadUIControllor>& r) {
    r.field("okBtn", &DeadUIControllor::okBtn)
        .field("backMenuBtn", &DeadUIControllor::backMenuBtn)
        .field("disAppearHart", &DeadUIControllor::disAppearHart)
        .field("driveLabel", &DeadUIControllor::driveLabel)
        .field("timeLabel", &DeadUIControllor::timeLabel)
        .field("killLabel", &DeadUIControllor::killLabel);
}

}  // namespace city
