/*
 * Scales a widget's width through ScreenFit once, on creation; initFlag is raised first, so a
 * second onCreate cannot scale a width that is already scaled.
 */
#include "game/gameui/FitWidget.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/Widget.h"
#include "game/foundation/GlobalDefine.h"
#include "game/gameui/ScreenFit.h"

namespace city {

ENG_REGISTER(FitWidget)

void FitWidget::reflect(eng::Reflect<FitWidget>& r) {
    r.field("initFlag", &FitWidget::initFlag);
}

void FitWidget::onCreate() {
    GlobalDefine::init();
    if (initFlag) return;
    initFlag = true;
    widget = node()->find<eng::Widget>();
    if (eng::Widget* w = widget.get()) w->setWidth(ScreenFit::WidthInt(static_cast<float>(w->width())));
}

}  // namespace city
