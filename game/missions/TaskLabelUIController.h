#pragma once
// The briefing page of a mission: OK, Back and the two ammunition refills with their prices. Written here
// as far as the HUD's mission entry reads and writes it; its filling comes with the missions.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/foundation/GameEnums.h"

namespace eng {
class TapListener;
class TextWidget;
}  // namespace eng

namespace city {

class TaskLabelUIController : public eng::Comp {
    ENG_COMP(TaskLabelUIController, eng::Comp)
  public:
    eng::Ref<eng::TapListener> okBtn, cancelBtn, buyHandGunBulletBtn, buyMachineGunBulletBtn;
    int handGunBulletPrise = 0;     ///< cash for the missing hand-gun bullets
    int machineGunBulletPrise = 0;  ///< cash for the missing machine-gun bullets
    eng::Ref<eng::TextWidget> handGunBulletPriseLabel, machineGunBulletPriseLabel;
    eng::Ref<eng::TextWidget> handGunBulletNumLabel, machineGunBulletNumLabel;

    /// Fills the page for a mission.
    void ResetTaskCheckUI(GAMEMODE mode, int index);

    static void reflect(eng::Reflect<TaskLabelUIController>& r);
};

}  // namespace city
