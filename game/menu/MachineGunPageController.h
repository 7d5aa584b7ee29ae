#pragma once
// The store's machine-gun page. Written here as far as the menu root's start-up needs it: the saved list and
// the copy of the equipped gun's stats into the shared state.
#include <vector>

#include "game/foundation/Records.h"
#include "game/menu/WeaponPageController.h"

namespace city {

class MachineGunPageController : public WeaponPageController {
    ENG_COMP(MachineGunPageController, WeaponPageController)

  public:
    /// The machine guns in store order.
    std::vector<ItemGunInfo> itemMachineGunList;

    /// Loads the saved machine-gun list, then the base set-up.
    void Init() override;
    /// Copies a gun's stats, all but the loaded bullets, into GlobalInf::machineGunInfo.
    static void CopyMachineGunInfo(const GunsInfo& info);

    static void reflect(eng::Reflect<MachineGunPageController>& r);
};

}  // namespace city
