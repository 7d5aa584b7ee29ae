#include "game/gameui/OnClickMapEnter.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(OnClickMapEnter)

void OnClickMapEnter::reflect(eng::Reflect<OnClickMapEnter>& r) {
    r.field("enterFlag", &OnClickMapEnter::enterFlag)
        .field("entermissionFlag", &OnClickMapEnter::entermissionFlag);
}

void OnClickMapEnter::OnClick(eng::Node* clicked) {
    // placeholder: the fade around the map's opening or closing, then Execute.
    (void)clicked;
}

void OnClickMapEnter::Execute() {
    // placeholder: switches the full-screen map on or off (cameras, time scale, page state MAP).
}

}  // namespace city
