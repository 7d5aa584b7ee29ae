#pragma once
// A test aid: lists every block's collectables by kind, and marks the cars' places with copies of an object.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/CollectingInfo.h"

namespace city {

class PrintCollectingInfo : public eng::Comp {
    ENG_COMP(PrintCollectingInfo, eng::Comp)
  public:
    eng::Ref<BlockMapDateNew> mapData;
    std::vector<CollectingInfo> carList, handGunList, machineGunList;
    eng::Ref<eng::Node> pre;  ///< copied under its parent at each car entry
    bool runFlag = false;

    /// A copy of pre at each car entry, named by its index.
    void SetCarPos();
    /// Appends every block's collectables to the list of their kind and logs the counts.
    void Run();
    void onFrame() override;

    static void reflect(eng::Reflect<PrintCollectingInfo>& r);
};

}  // namespace city
