#pragma once
// The store guns' three upgrade levels (damage, magazine, fire rate, accuracy, reload).
#include "authoring/tools/ReadTXT.h"
#include "engine/core/Ref.h"
#include "game/menu/HandGunPageController.h"
#include "game/menu/MachineGunPageController.h"

namespace city {

class ReadGunInfoData : public ReadTXT {
    ENG_COMP(ReadGunInfoData, ReadTXT)
  public:
    eng::Ref<HandGunPageController> handGunPage;
    eng::Ref<MachineGunPageController> machineGunPage;
    bool runflag = false;

    static constexpr int kHandGuns = 6;
    static constexpr int kMachineGuns = 5;
    /// Hand gun g, level l at row 2 + 3g + l; machine gun m, level l at row 20 + 3m + l.
    void Run();
    void onFrame() override;
    static void reflect(eng::Reflect<ReadGunInfoData>& r);
};

}  // namespace city
