#include "game/menu/GetItemPageController.h"

namespace city {

void GetItemPageController::OnClickClaimBtn(eng::Node*) {
    // placeholder: grants the collection's item, equips it, pops CLAIMPAGE and opens its store tab.
}

ENG_REGISTER(GetItemPageController)

}  // namespace city
