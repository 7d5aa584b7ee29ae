#pragma once
// The player cars' upgrade levels (speed, steering, health), from the car table.
#include "authoring/tools/ReadTXT.h"
#include "engine/core/Ref.h"
#include "game/menu/CarPageControllor.h"

namespace city {

class MenuSenceReadCarData : public ReadTXT {
    ENG_COMP(MenuSenceReadCarData, ReadTXT)
  public:
    eng::Ref<CarPageControllor> carPage;
    bool runflag = false;

    /// Cars 0 to n - 2 take three upgrade levels each from rows 1 on; entry 4 takes its level 0 from row 13.
    void Run();
    void onFrame() override;
    static void reflect(eng::Reflect<MenuSenceReadCarData>& r);
};

}  // namespace city
