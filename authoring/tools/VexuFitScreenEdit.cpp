/*
 * A raised runFlag is cleared on the next frame and starts one walk through the tree under root,
 * adding fitting components where they are lacking. A node is handled before its children, and
 * root itself gets none. Since each addition first looks for an existing component, a second run
 * leaves finished nodes as they are. The temp references keep the last sprite, stretch and anchor
 * handled.
 */
#include "authoring/tools/VexuFitScreenEdit.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/ScreenAnchor.h"
#include "engine/ui/SizeStretch.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/UiBox.h"
#include "engine/ui/Widget.h"
#include "game/gameui/MoveUI.h"
#include "game/gameui/VexuColliderFitScreen.h"

namespace city {

ENG_REGISTER(VexuFitScreenEdit)

void VexuFitScreenEdit::reflect(eng::Reflect<VexuFitScreenEdit>& r) {
    r.editMode()
        .field("root", &VexuFitScreenEdit::root)
        .field("tempSp", &VexuFitScreenEdit::tempSp)
        .field("tempSt", &VexuFitScreenEdit::tempSt)
        .field("tempAn", &VexuFitScreenEdit::tempAn);
}

void VexuFitScreenEdit::onFrame() {
    if (runFlag) {
        runFlag = false;
        VexuFitScreen();
    }
}

void VexuFitScreenEdit::VexuFitScreen() {
    eng::Node* r = root.get();
    if (!r) return;
    for (int i = 0; i < r->childCount(); ++i) Execute(r->child(i));
}

void VexuFitScreenEdit::Execute(eng::Node* obj) {
    if (!obj) return;
    // Null when root has no Widget; the components are still added, with that null as container.
    eng::Widget* container = root ? root->find<eng::Widget>() : nullptr;
    if (auto* box = obj->find<eng::UiBox>(); box && !obj->find<VexuColliderFitScreen>())
        if (box->size().x != box->size().y) obj->add<VexuColliderFitScreen>();
    if (auto* sprite = obj->find<eng::SpriteWidget>()) {
        tempSp = sprite;
        const eng::vec2 size(static_cast<float>(sprite->width()), static_cast<float>(sprite->height()));
        if (size.x != size.y && !obj->find<eng::SizeStretch>()) {
            auto* st = obj->add<eng::SizeStretch>();
            st->container = container;
            // A 400 x 120 sprite gets (0.5, 0.25).
            st->relativeSize = eng::vec2(size.x / kRefWidth, size.y / kRefHeight);
            st->style = eng::StretchStyle::Both;
            tempSt = st;
        }
        // Square sprites get an anchor too, unlike the stretch. A local position of (-200, 120)
        // becomes the offset (-0.25, 0.25).
        if (!obj->find<eng::ScreenAnchor>() && !obj->find<MoveUI>()) {
            auto* an = obj->add<eng::ScreenAnchor>();
            an->relativeOffset = eng::vec2(obj->localPos().x / kRefWidth, obj->localPos().y / kRefHeight);
            an->container = container;
            an->side = eng::Pivot::Centre;
            tempAn = an;
        }
    }
    for (int i = 0; i < obj->childCount(); ++i) Execute(obj->child(i));
}

}  // namespace city
