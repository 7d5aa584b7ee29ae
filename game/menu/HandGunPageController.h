#pragma once
// The store's hand-gun page: the gun page with the hand guns' saved keys, shared record, events and tab
// flags; the upgrade marks the menu tutorial done, and the page opens on the first gun while it runs.
#include <vector>

#include "game/foundation/Records.h"
#include "game/menu/GunPageController.h"

namespace city {

class HandGunPageController : public GunPageController {
    ENG_COMP(HandGunPageController, GunPageController)

  public:
    /// The hand guns in store order.
    std::vector<ItemGunInfo> itemHandGunList;
    /// Per gun, the picture's width (times the width fit) and height.
    std::vector<eng::vec2> picSize;

    std::vector<ItemGunInfo>& Guns() override { return itemHandGunList; }
    /// Copies a gun's stats, all but the loaded bullets, into GlobalInf::handGunInfo.
    static void CopyHandGunInfo(const GunsInfo& info);
    void CheckHandGunSignal() { CheckGunSignal(); }

    static void reflect(eng::Reflect<HandGunPageController>& r);

  protected:
    const GunKind& Kind() const override;
    eng::vec2 PicSize(int i, eng::SpriteWidget* pic) const override;
};

}  // namespace city
