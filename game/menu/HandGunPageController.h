#pragma once
// The store's hand-gun page. Written here as far as the menu root's start-up needs it: the saved list and
// the copy of the equipped gun's stats into the shared state.
#include <vector>

#include "game/foundation/Records.h"
#include "game/menu/WeaponPageController.h"

namespace city {

class HandGunPageController : public WeaponPageController {
    ENG_COMP(HandGunPageController, WeaponPageController)

  public:
    /// The hand guns in store order.
    std::vector<ItemGunInfo> itemHandGunList;

    /// Loads the saved hand-gun list, then the base set-up.
    void Init() override;
    /// Copies a gun's stats, all but the loaded bullets, into GlobalInf::handGunInfo.
    static void CopyHandGunInfo(const GunsInfo& info);

    static void reflect(eng::Reflect<HandGunPageController>& r);
};

}  // namespace city
