#pragma once
// The traffic cars' speed, steering and health, from the car table's rows after the player cars.
#include <vector>

#include "authoring/tools/ReadTXT.h"
#include "engine/core/Ref.h"
#include "game/player/VechicleController.h"

namespace city {

class ReadAICarInfo : public ReadTXT {
    ENG_COMP(ReadAICarInfo, ReadTXT)
  public:
    std::vector<eng::Ref<VechicleController>> aiCarList;
    bool runflag = false;

    /// Traffic car i takes row 14 + i; the last car of the list keeps its values.
    void Run();
    void onFrame() override;
    static void reflect(eng::Reflect<ReadAICarInfo>& r);
};

}  // namespace city
