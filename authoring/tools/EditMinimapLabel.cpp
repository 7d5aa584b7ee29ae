/*
 * Spawns map markers for the missions held by a TaskLabelController. Setting runFlag makes onFrame
 * call Execute, which works through a table that ties each mission list to its marker template and
 * parent node. ChangeToMapPos converts a mission's start position, and the result becomes the
 * marker's local position under that parent.
 */
#include "authoring/tools/EditMinimapLabel.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/scene/Spawn.h"

namespace city {

ENG_REGISTER(EditMinimapLabel)

void EditMinimapLabel::reflect(eng::Reflect<EditMinimapLabel>& r) {
    r.editMode()
        .field("taskLabelController", &EditMinimapLabel::taskLabelController)
        .field("drivingPreFerb", &EditMinimapLabel::drivingPreFerb)
        .field("deliverPreFerb", &EditMinimapLabel::deliverPreFerb)
        .field("survivalPreFerb", &EditMinimapLabel::survivalPreFerb)
        .field("gunKillingPreferb", &EditMinimapLabel::gunKillingPreferb)
        .field("carKillingPreferb", &EditMinimapLabel::carKillingPreferb)
        .field("skillDrivingPreferb", &EditMinimapLabel::skillDrivingPreferb)
        .field("drivingRoot", &EditMinimapLabel::drivingRoot)
        .field("deliverRoot", &EditMinimapLabel::deliverRoot)
        .field("survivalRoot", &EditMinimapLabel::survivalRoot)
        .field("gunKillingRoot", &EditMinimapLabel::gunKillingRoot)
        .field("carKillingRoot", &EditMinimapLabel::carKillingRoot)
        .field("skillDrivingRoot", &EditMinimapLabel::skillDrivingRoot)
        .field("runFlag", &EditMinimapLabel::runFlag);
}

void EditMinimapLabel::onFrame() {
    if (runFlag) {
        runFlag = false;
        eng::Log::debug("run");
        Execute();
    }
}

// Maps world coordinates from -1000 to 1000 onto 0 to 400 on both axes, so x = 500 gives 300.
// Height is dropped and world z becomes the second component.
eng::vec2 EditMinimapLabel::ChangeToMapPos(eng::vec3 position) {
    return eng::vec2((position.x + 1000.f) / 5.f, (position.z + 1000.f) / 5.f);
}

void EditMinimapLabel::Execute() {
    TaskLabelController* tasks = taskLabelController.get();
    if (!tasks) {
        eng::Log::error("EditMinimapLabel: taskLabelController is none");
        return;
    }
    // The mission list and the template are held by reference, so the table copies neither and
    // must not outlive this call.
    struct Kind {
        const char* name;
        const std::vector<TaskInfo>& missions;
        const eng::Ref<eng::Template>& marker;
        eng::Node* parent;
    };
    const Kind kinds[] = {
        {"driving", tasks->drivingTaskInfo, drivingPreFerb, drivingRoot.get()},
        {"deliver", tasks->deliverTaskInfo, deliverPreFerb, deliverRoot.get()},
        {"survival", tasks->survivalTaskInfo, survivalPreFerb, survivalRoot.get()},
        {"gunKilling", tasks->gunKillingTaskInfo, gunKillingPreferb, gunKillingRoot.get()},
        {"carKilling", tasks->carKillingTaskInfo, carKillingPreferb, carKillingRoot.get()},
        {"skillDriving", tasks->skillDrivingTaskInfo, skillDrivingPreferb, skillDrivingRoot.get()}};
    for (const Kind& k : kinds) {
        // Checked for each kind separately, so one that isn't set up doesn't keep the later ones
        // from getting their markers.
        if (!k.marker || !k.parent) {
            eng::Log::error(std::string("EditMinimapLabel: the ") + k.name +
                            " markers have no template or parent");
            continue;
        }
        for (const TaskInfo& t : k.missions) {
            const eng::vec2 at = ChangeToMapPos(t.startPos);
            eng::Node* m = eng::spawn(world(), k.marker, k.parent);
            if (!m) continue;
            // The pair's second component is the map's z, so it goes into the third coordinate. A
            // start at x = 0, z = -500 puts the marker at (200, 5, 100).
            m->setLocalPos(eng::vec3(at.x, 5.f, at.y));
            m->setName(std::to_string(t.taskIndex));
        }
    }
}

}  // namespace city
