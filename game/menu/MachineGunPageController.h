#pragma once
// The store's machine-gun page: the gun page with the machine guns' saved keys, shared record, events and
// tab flags; pictures sized from their atlas sprites.
#include <string>
#include <vector>

#include "game/foundation/Records.h"
#include "game/menu/GunPageController.h"

namespace city {

class MachineGunPageController : public GunPageController {
    ENG_COMP(MachineGunPageController, GunPageController)

  public:
    /// The machine guns in store order.
    std::vector<ItemGunInfo> itemMachineGunList;
    /// The atlas whose sprites give the pictures' sizes.
    std::string picAtlas;

    std::vector<ItemGunInfo>& Guns() override { return itemMachineGunList; }
    /// Copies a gun's stats, all but the loaded bullets, into GlobalInf::machineGunInfo.
    static void CopyMachineGunInfo(const GunsInfo& info);
    void CheckMachineGunSignal() { CheckGunSignal(); }

    static void reflect(eng::Reflect<MachineGunPageController>& r);

  protected:
    const GunKind& Kind() const override;
    eng::vec2 PicSize(int i, eng::SpriteWidget* pic) const override;
};

}  // namespace city
