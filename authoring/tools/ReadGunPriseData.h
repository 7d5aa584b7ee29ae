#pragma once
// The store's prices in cash and gold, the copies each upgrade needs and the ammunition price.
#include "authoring/tools/ReadTXT.h"
#include "engine/core/Ref.h"
#include "game/menu/CarPageControllor.h"
#include "game/menu/HandGunPageController.h"
#include "game/menu/MachineGunPageController.h"

namespace city {

class ReadGunPriseData : public ReadTXT {
    ENG_COMP(ReadGunPriseData, ReadTXT)
  public:
    eng::Ref<HandGunPageController> handGunPage;
    eng::Ref<MachineGunPageController> machineGunPage;
    eng::Ref<CarPageControllor> carPage;
    bool runflag = false;

    /// Hand guns from row 1, machine guns from row 7, cars from row 12.
    void Run();
    void onFrame() override;
    static void reflect(eng::Reflect<ReadGunPriseData>& r);
};

}  // namespace city
