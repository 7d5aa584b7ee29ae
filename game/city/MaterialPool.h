#pragma once
// The fade-in materials of pedestrians and police: three copies per group, handed out in turn so persons
// fading in at different times do not share one alpha.
#include <array>
#include <memory>

#include "engine/core/Comp.h"
#include "engine/render/Shading.h"
#include "game/foundation/GameEnums.h"

namespace city {

class MaterialPool : public eng::Comp {
    ENG_COMP(MaterialPool, eng::Comp)
  public:
    using Copies = std::array<std::shared_ptr<eng::Shading>, 3>;
    static inline eng::Ref<MaterialPool> instance;
    eng::Ref<eng::Shading> normalWhiteAppear, normalBlackAppear, normalWomenAppear, ganstarWhiteAppear,
        ganstarBlackAppear, ganstarNakedAppear, police1Appear, police2Appear, normalWhite2Appear,
        normalWomen2Appear;
    Copies normalWhiteMatList, normalWomenMatList, normalBlackMatList, ganstarWhiteMatList,
        ganstarBlackMatList, ganstarNakedMatList, police1MatList, police2MatList, normalWhite2MatList,
        normalWomen2MatList;
    int curNormalWhiteMatNum = 0, curNormalWomenMatNum = 0, curNormalBlackMatNum = 0,
        curGanstarWhiteMatNum = 0, curGanstarBlackMatNum = 0, curGanstarNakedMatNum = 0, curPolice1MatNum = 0,
        curPolice2MatNum = 0, curNormalWhite2MatNum = 0, curNormalWomen2MatNum = 0;
    eng::Ref<eng::Shading> tempMat;  ///< unread

    /// The next copy of the kind's group (the first call gives copy 1); none when its material is missing.
    eng::Shading* GetNpcMaterial(NPCTYPE type);
    /// Entry matCurNum of matArray; none outside it.
    eng::Shading* GetRightMaterial(const Copies& matArray, int matCurNum);

    static void reflect(eng::Reflect<MaterialPool>& r);
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
