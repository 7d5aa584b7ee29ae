#pragma once
// Makes the map markers of six mission kinds: a copy of the kind's marker under the kind's parent for every
// mission, at the marker rule's place and named by the mission's index.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "engine/scene/Template.h"
#include "game/missions/TaskLabelController.h"

namespace city {

class EditMinimapLabel : public eng::Comp {
    ENG_COMP(EditMinimapLabel, eng::Comp)
  public:
    eng::Ref<TaskLabelController> taskLabelController;
    eng::Ref<eng::Template> drivingPreFerb, deliverPreFerb, survivalPreFerb, gunKillingPreferb,
        carKillingPreferb, skillDrivingPreferb;
    eng::Ref<eng::Node> drivingRoot, deliverRoot, survivalRoot, gunKillingRoot, carKillingRoot,
        skillDrivingRoot;
    bool runFlag = false;

    /// Driving, delivery, survival, gun killing, car killing, skill driving, each mission in order: a new
    /// marker at ChangeToMapPos(startPos) with y 5. Earlier markers stay. A kind without its template or
    /// parent is reported and skipped.
    void Execute();
    /// ((x + 1000) / 5, (z + 1000) / 5).
    static eng::vec2 ChangeToMapPos(eng::vec3 position);

    void onFrame() override;
    static void reflect(eng::Reflect<EditMinimapLabel>& r);
};

}  // namespace city
