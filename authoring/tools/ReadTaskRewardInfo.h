#pragma once
// The mission rewards: cash per star, gold, the kit chance and the reward items.
#include "authoring/tools/ReadTXT.h"
#include "engine/core/Ref.h"
#include "game/foundation/TaskRewardInfoList.h"

namespace city {

class ReadTaskRewardInfo : public ReadTXT {
    ENG_COMP(ReadTaskRewardInfo, ReadTXT)
  public:
    eng::Ref<TaskRewardInfoList> taskRewardInfoList;
    bool runflag = false;

    using ReadTXT::InitArray;
    /// Sizing: reward i gets item 0 and each of items 1 and 2 whose kind is not -1.
    void InitArray();
    /// Fill: cash per star, gold, the kit chance and the items, reward i from row i + 1.
    void Run();
    /// The items of a row: 1, plus one for each of items 1 and 2 present.
    int GetItemNum(int row);
    void onFrame() override;
    static void reflect(eng::Reflect<ReadTaskRewardInfo>& r);
};

}  // namespace city
