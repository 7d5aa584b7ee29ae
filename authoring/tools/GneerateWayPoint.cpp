/*
 * Prepares a road tree for the older road graph from two editor switches, where the children of
 * wayRoot are roads and their children are road points. One pass adds missing components and
 * rebuilds the road list and each road's point list; the other adds missing components and leaves
 * the lists alone. Components already present are reused, so both passes can be repeated.
 */
#include "authoring/tools/GneerateWayPoint.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/city/RoadInfoList.h"
#include "game/city/RoadPointInfo.h"

namespace city {

ENG_REGISTER(GneerateWayPoint)

void GneerateWayPoint::reflect(eng::Reflect<GneerateWayPoint>& r) {
    r.editMode()
        .field("runAddRoadInfoComponentFlag", &GneerateWayPoint::runAddRoadInfoComponentFlag)
        .field("runAddComponentFlag", &GneerateWayPoint::runAddComponentFlag)
        .field("wayRoot", &GneerateWayPoint::wayRoot);
}

void GneerateWayPoint::onFrame() {
    if (runAddRoadInfoComponentFlag) {
        runAddRoadInfoComponentFlag = false;
        eng::Log::debug("run GneerateWayPoint");
        AddRoadInfoComponent(wayRoot.get());
    }
    if (runAddComponentFlag) {
        runAddComponentFlag = false;
        eng::Log::debug("run runAddComponentFlag");
        AddComp(wayRoot.get());
    }
}

void GneerateWayPoint::AddRoadInfoComponent(eng::Node* root) {
    if (!root) {
        eng::Log::error("GneerateWayPoint: wayRoot is not set");
        return;
    }
    RoadInfoList* list = root->find<RoadInfoList>();
    if (!list) list = root->add<RoadInfoList>();
    // Emptied before the refill, otherwise a second run would list each road twice.
    list->roadInfoList.clear();
    for (int i = 0; i < root->childCount(); ++i) {
        eng::Node* obj = root->child(i);
        RoadInfo* road = obj->find<RoadInfo>();
        if (!road) {
            eng::Log::debug("ffffffffff");
            eng::Log::debug(obj->name());
            road = obj->add<RoadInfo>();
        }
        // The flag is raised here but not lowered: a road with four or more children keeps the
        // value it already had.
        if (obj->childCount() <= 3) road->straitRoadFlag = true;
        eng::Log::debug(obj->name());
        road->roadPointList.clear();
        for (int k = 0; k < obj->childCount(); ++k) {
            eng::Node* p = obj->child(k);
            RoadPointInfo* info = p->find<RoadPointInfo>();
            if (!info) info = p->add<RoadPointInfo>();
            // Every child yields one entry, so entry k belongs to child k and the sibling order
            // decides the order of points along the road.
            road->roadPointList.emplace_back(info);
        }
        list->roadInfoList.emplace_back(road);
    }
}

void GneerateWayPoint::AddComp(eng::Node* root) {
    if (!root) {
        eng::Log::error("GneerateWayPoint: wayRoot is not set");
        return;
    }
    for (int i = 0; i < root->childCount(); ++i) {
        eng::Node* obj = root->child(i);
        if (!obj->find<RoadInfo>()) obj->add<RoadInfo>();
        for (int k = 0; k < obj->childCount(); ++k)
            if (!obj->child(k)->find<RoadPointInfo>()) obj->child(k)->add<RoadPointInfo>();
    }
}

}  // namespace city
