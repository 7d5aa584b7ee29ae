/*
 * Drives the road build from roadRoot in three editor steps: add components and map bounds,
 * collect roads and their points by name, then pass the root's road list and block map to initMap.
 * Each step reads what the one before left on the root, so they have to run in this order; flags
 * raised together do so within one frame. A separate switch shows the resulting links as lines.
 */
#include "authoring/tools/InitMapInfo.h"

#include "authoring/tools/ToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/city/BlockMapDate.h"

namespace city {

ENG_REGISTER(InitMapInfo)

void InitMapInfo::reflect(eng::Reflect<InitMapInfo>& r) {
    r.editMode()
        .field("runFlag1", &InitMapInfo::runFlag1)
        .field("runFlag2", &InitMapInfo::runFlag2)
        .field("runFlag3", &InitMapInfo::runFlag3)
        .field("roadRoot", &InitMapInfo::roadRoot)
        .field("genRoadPoint", &InitMapInfo::genRoadPoint)
        .field("initMap", &InitMapInfo::initMap)
        .field("startX", &InitMapInfo::startX)
        .field("endX", &InitMapInfo::endX)
        .field("startY", &InitMapInfo::startY)
        .field("endY", &InitMapInfo::endY)
        .field("rList", &InitMapInfo::rList)
        .field("DrawLineFlag", &InitMapInfo::DrawLineFlag);
}

void InitMapInfo::onFrame() {
    if (runFlag1) {
        runFlag1 = false;
        AddScript(roadRoot.get());
    }
    if (runFlag2) {
        runFlag2 = false;
        SetBaseInfo(roadRoot.get());
    }
    if (runFlag3) {
        runFlag3 = false;
        InitMap();
    }
    // Unlike the run flags this one stays set, so the lines are added again every frame. A link
    // held by both of its points is added twice, once from each side.
    if (DrawLineFlag && rList) {
        if (eng::LineSink* sink = tools::lineSink(*this))
            for (const auto& road : rList->roadInfoList)
                if (road)
                    for (const auto& p : road->roadPointList)
                        if (p)
                            for (const auto& l : p->linkPoint)
                                if (l) sink->add(p->Position(), l->Position());
    }
}

void InitMapInfo::AddScript(eng::Node* root) {
    if (!root) {
        eng::Log::error("InitMapInfo: roadRoot is not set");
        return;
    }
    BlockMapDate* map = root->find<BlockMapDate>();
    if (!map) map = root->add<BlockMapDate>();
    if (!root->find<RoadInfoList>()) root->add<RoadInfoList>();
    // Written on every run, also to a map that already existed. The new bounds reach the blocks
    // only when InitMapBlockDate rebuilds the grid.
    map->startX = startX;
    map->endX = endX;
    map->startY = startY;
    map->endY = endY;
    for (int i = 0; i < root->childCount(); ++i) {
        eng::Node* road = root->child(i);
        if (!road->find<RoadInfo>()) road->add<RoadInfo>();
        for (int k = 0; k < road->childCount(); ++k)
            if (!road->child(k)->find<RoadPointInfo>()) road->child(k)->add<RoadPointInfo>();
    }
}

void InitMapInfo::SetBaseInfo(eng::Node* root) {
    RoadInfoList* list = root ? root->find<RoadInfoList>() : nullptr;
    if (!list) {
        eng::Log::error("InitMapInfo: the road root has no road list");
        return;
    }
    // Remembered for the line drawing, which reads rList and not the root.
    rList = list;
    list->roadInfoList.clear();
    for (int i = 0; i < root->childCount(); ++i) {
        eng::Node* obj = root->child(i);
        RoadInfo* road = obj->find<RoadInfo>();
        if (!road) continue;
        list->roadInfoList.emplace_back(road);
        road->roadPointList.clear();
        // Numbers start at 1 and points are looked up by name, so sibling order does not matter. A
        // missing number is reported and the later points move up: with three children of which
        // only 1 and 3 are found, the list holds two points.
        for (int k = 1; k <= obj->childCount(); ++k) {
            const std::string name = obj->name() + "_point" + tools::twoDigits(k);
            eng::Node* p = obj->findChild(name);
            RoadPointInfo* info = p ? p->find<RoadPointInfo>() : nullptr;
            if (!info) {
                eng::Log::error("road " + obj->name() + ": point " + name + " is missing");
                continue;
            }
            road->roadPointList.emplace_back(info);
        }
        // Exactly two children make a straight road, and the flag is set either way, so an old
        // value does not survive. The count covers all children, found by name or not, and so
        // relies on a road that still has only its sketched points.
        road->straitRoadFlag = obj->childCount() == 2;
    }
}

void InitMapInfo::InitMap() {
    eng::Node* root = roadRoot.get();
    InitMapDate* build = initMap.get();
    if (!root || !build) {
        eng::Log::error("InitMapInfo: roadRoot and initMap must be set");
        return;
    }
    // Either lookup may give null when the first step has not run; InitMap checks both and reports
    // it.
    build->InitMap(root->find<RoadInfoList>(), root->find<BlockMapDate>());
}

}  // namespace city
