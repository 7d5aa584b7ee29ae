/*
 * Scales the clip width by the screen's width factor, keeping the height and setting the clip
 * centre to (0, 0). GlobalDefine::init runs before the factor is read, and an initFlag already
 * true leaves the panel unchanged.
 */
#include "game/gameui/MyUIPanelFit.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/ClipPanel.h"
#include "game/foundation/GlobalDefine.h"

namespace city {

ENG_REGISTER(MyUIPanelFit)

void MyUIPanelFit::reflect(eng::Reflect<MyUIPanelFit>& r) {
    r.field("initFlag", &MyUIPanelFit::initFlag);
}

void MyUIPanelFit::onCreate() {
    GlobalDefine::init();
    if (initFlag) return;
    initFlag = true;
    pannel = node()->find<eng::ClipPanel>();
    if (eng::ClipPanel* p = pannel.get()) {
        const eng::vec2 s = p->clipSize();
        p->setClipRect(eng::vec2(0.f), eng::vec2(s.x * GlobalDefine::screenWidthFit, s.y));
    }
}

}  // namespace city
