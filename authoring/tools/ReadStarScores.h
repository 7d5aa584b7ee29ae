#pragma once
// The missions' star thresholds, reward indices and times.
#include <vector>

#include "authoring/tools/ReadTXT.h"
#include "engine/core/Ref.h"
#include "game/foundation/Records.h"
#include "game/missions/CarKillingModeControllor.h"
#include "game/missions/DeliverModeController.h"
#include "game/missions/DrivingModeController.h"
#include "game/missions/FightingModeController.h"
#include "game/missions/GunKillingModeControllor.h"
#include "game/missions/RobCarModeController.h"
#include "game/missions/SkillDrivingMode.h"
#include "game/missions/TaskLabelController.h"

namespace city {

class ReadStarScores : public ReadTXT {
    ENG_COMP(ReadStarScores, ReadTXT)
  public:
    eng::Ref<TaskLabelController> taskLabelController;
    eng::Ref<DrivingModeController> drivingmode;
    eng::Ref<DeliverModeController> deliverMode;
    eng::Ref<GunKillingModeControllor> gunKillMode;
    eng::Ref<CarKillingModeControllor> carKillMode;
    eng::Ref<SkillDrivingMode> skillMode;
    eng::Ref<FightingModeController> fingtingMode;
    eng::Ref<RobCarModeController> robCarMode;
    int rewardIndex = 0;
    bool runflag = false;

    /// Rows 1 to 32, four per mission kind: star thresholds, the reward index (row - 1) and the time.
    void Run();
    void ReadSurvival();
    void ReadDriving();
    void ReadDeliver();
    void ReadGunKill();
    void ReadCarKill();
    void ReadSkillDriving();
    void ReadFightingData();
    void ReadRobCarData();

  private:
    /// Row r into missions[index]; the time goes to times[timeIndex] unless times is null.
    template <class T>
    void ReadRow(int row, std::vector<TaskInfo>& missions, int index, std::vector<T>* times,
                 const char* what);
    void onFrame() override;
    static void reflect(eng::Reflect<ReadStarScores>& r);
};

}  // namespace city
