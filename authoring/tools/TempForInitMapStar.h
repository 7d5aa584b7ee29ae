#pragma once
// Wires the map markers' star rows: each marker's mode and index from its parent's and its own name (the
// step), the markers' star components from the marker list, and each marker's lit and unlit stars.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/gameui/MinimapLightLabelController.h"

namespace city {

class TempForInitMapStar : public eng::Comp {
    ENG_COMP(TempForInitMapStar, eng::Comp)
  public:
    eng::Ref<MinimapLightLabelController> minimapLightLabel;
    eng::Ref<eng::Node> root;  ///< groups of markers, for Run
    bool runFlag = false;

    /// For each entry of lightLabel2: mode from the parent's name ("CarKillingRoot" CARKILLING, "DeliverRoot"
    /// DELIVER, "DrivingRoot" DRIVING0, "FightingRoot" FIGHTING, "GunKillingRoot" GUNKILLING, "RobCarRoot"
    /// ROBCAR, "SkillDrivingRoot" SKILLDRIVING, "SurvivalRoot" SURVIVAL; any other keeps it), index from
    /// its own name. A name that is not a number ends the step there (reported).
    void Run3();
    /// lightLabel2[j] = the star component of lightLabel[j].
    void Run2();
    /// Each child of each marker of each group of root: "back" in its name makes it an unlit star, else a lit
    /// one; slot 0, 1 or 2 by the first of "0", "1", "2" its name holds; none of them, skipped.
    void Run();
    /// The mode a marker parent's name gives, or none.
    static bool ModeOf(const std::string& parentName, GAMEMODE& mode);

    void onFrame() override;
    static void reflect(eng::Reflect<TempForInitMapStar>& r);
};

}  // namespace city
