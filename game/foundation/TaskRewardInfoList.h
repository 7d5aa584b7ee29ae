#pragma once
// The scene's mission rewards by reward index, and the display names of the items a reward can name.
#include <string>
#include <vector>

#include "engine/core/Comp.h"
#include "game/foundation/Records.h"

namespace city {

class TaskRewardInfoList : public eng::Comp {
    ENG_COMP(TaskRewardInfoList, eng::Comp)
  public:
    /// The scene's holder, or none.
    static inline eng::Ref<TaskRewardInfoList> instance;
    std::vector<TaskRewardInfo> taskRewardList;
    std::vector<std::string> handGunName;
    std::vector<std::string> carName;
    std::vector<std::string> machineGunName;

    static void reflect(eng::Reflect<TaskRewardInfoList>& r);
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
