#pragma once
// A mission's start label in the city. The player (on foot or in his car) walking in opens the task box for
// the label's mission, unless a police chase is on; leaving closes the box 2 s later unless OK was pressed.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/foundation/GameEnums.h"

namespace city {

class SlotController;

class OnActiveActionCtl : public eng::Comp {
    ENG_COMP(OnActiveActionCtl, eng::Comp)
  public:
    static constexpr float kCloseDelay = 2.f;    ///< after leaving, the box closes
    static constexpr float kBoxOffDelay = 0.5f;  ///< the closing box is switched off
    static constexpr float kNoticeDelay = 1.f;   ///< after leaving, the notice is hidden
    static constexpr const char* kChaseNotice =
        "You have to escape from police chase\nbefore entering a task";

    float countTime = 0.f;           ///< seconds since the player left
    bool exitFlag = false;           ///< the player left while the box was open
    eng::Ref<eng::Node> lightLabel;  ///< the beacon with the clip "LightLabel"
    GAMEMODE gameMode = GAMEMODE::NORMAL;
    int taskIndex = 0;
    int rewardIndex = 0;
    eng::Ref<SlotController> slotObj;  ///< slot spots: this spot's machine
    bool noAttackAIFlag = false;       ///< unread

    /// True while a police chase is on (wanted level or a police car out).
    static bool PoliceChase();
    /// Called by name: switches the closed box off.
    void LateDisabelLabel();
    /// Called by name: hides the HUD's notice.
    void DelayDisableLabel();

    static void reflect(eng::Reflect<OnActiveActionCtl>& r);
    void onFrame() override;
    void onTriggerBegin(const eng::TriggerHit& hit) override;
    void onTriggerPersist(const eng::TriggerHit& hit) override;
    void onTriggerEnd(const eng::TriggerHit& hit) override;

  private:
    void OpenBox();
    void CloseBox();
    void Beacon(bool play);
};

}  // namespace city
