#pragma once
// Gives every kind pool its three materials by the key of the material its building wears: the first word of
// that material's name, looked up under "Mat/AppearBuildingMat/", "Mat/DisappearBuildingMat/" and
// "Mat/NormalBuildingMat/".
#include <string>

#include "engine/core/Comp.h"
#include "game/city/BuildingMatPoolList.h"
#include "game/city/BuildingPoolList.h"

namespace city {

class SetDefaultMat : public eng::Comp {
    ENG_COMP(SetDefaultMat, eng::Comp)
  public:
    eng::Ref<BuildingPoolList> temp;
    eng::Ref<BuildingMatPoolList> target;
    bool runFlag = false;

    void SetMat();
    /// The text up to the first space ("brick01 (Instance)" gives "brick01").
    static std::string Key(const std::string& materialName);

    void onFrame() override;
    static void reflect(eng::Reflect<SetDefaultMat>& r);
};

}  // namespace city
