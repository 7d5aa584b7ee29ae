#pragma once
// The NPC gun records by gun level. A lookup hands out the shared record itself: every NPC holding it fires
// with the stats written last.
#include <memory>
#include <vector>

#include "engine/core/Comp.h"
#include "game/foundation/Records.h"

namespace city {

class GunInfoList : public eng::Comp {
    ENG_COMP(GunInfoList, eng::Comp)
  public:
    static inline eng::Ref<GunInfoList> instance;
    std::vector<GunsInfo> machineGunInfoList;
    std::vector<GunsInfo> handGunInfoList;

    /// The shared record of level gunLevel: gunType 0 the machine-gun list, any other the hand-gun list.
    /// None (logged once) for a level the list does not hold.
    std::shared_ptr<GunsInfo> GetGunInfo(int gunType, int gunLevel);

    static void reflect(eng::Reflect<GunInfoList>& r);
    void onCreate() override;
    void onDestroyed() override;

  private:
    std::vector<std::shared_ptr<GunsInfo>> sharedMachine_;
    std::vector<std::shared_ptr<GunsInfo>> sharedHand_;
};

}  // namespace city
