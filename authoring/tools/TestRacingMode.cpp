/*
 * Walks a repeatable route over the road network and spaces label copies along it. InitRoadPoint
 * collects the walked points in roadPointList, and PutLightLabel reads that list to work out
 * positions, so the walk must come first. The list holds plain pointers to points reached through
 * the network, which must outlive their use here. The route is fixed by the road data, but each
 * label's sideways offset is random.
 */
#include "authoring/tools/TestRacingMode.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Rnd.h"
#include "engine/scene/SceneIo.h"
#include "game/city/RoadInfoNew.h"
#include "game/foundation/ToolFunction.h"

namespace city {

ENG_REGISTER(TestRacingMode)

void TestRacingMode::reflect(eng::Reflect<TestRacingMode>& r) {
    r.editMode()
        .field("allRoadList", &TestRacingMode::allRoadList)
        .field("source", &TestRacingMode::source)
        .field("pa", &TestRacingMode::pa)
        .field("runFlag", &TestRacingMode::runFlag);
}

void TestRacingMode::onFrame() {
    if (runFlag) {
        runFlag = false;
        InitRoadPoint();
        eng::Log::debug("run");
    }
}

std::vector<int> TestRacingMode::TurnOrder(int counter) {
    // The walk raises its counter before asking, so the first crossing tries 2, 3, 1, the second
    // 3, 1, 2 and the third 1, 2, 3.
    switch (counter % 3) {
        case 1:
            return {2, 3, 1};
        case 2:
            return {3, 1, 2};
        default:
            return {1, 2, 3};
    }
}

void TestRacingMode::InitRoadPoint() {
    roadPointList.clear();
    roadInfoListNew* roads = allRoadList.get();
    RoadInfoNew* road = roads && static_cast<int>(roads->roadList.size()) > kRoad
                            ? roads->roadList[static_cast<size_t>(kRoad)].get()
                            : nullptr;
    // Four points are needed because the walk starts at index 3.
    if (!road || road->roadPointList.size() < 4) {
        eng::Log::error("TestRacingMode: the route needs a road 187 of at least four points");
        return;
    }
    RoadPointNew* cur = road->PointAt(kStartPoint);
    RoadPointNew* before = nullptr;
    int counter = 0;
    roadPointList.push_back(cur);
    for (int step = 0; step < kSteps; ++step) {
        RoadPointNew* next = nullptr;
        if (cur->crossFlag) {
            // Two crossing points in a row mean the turn has been made, so link 0 is taken to
            // leave the crossing.
            if (before && before->crossFlag) {
                next = cur->GetLinkPoint(0);
            } else {
                ++counter;
                for (int slot : TurnOrder(counter))
                    if ((next = cur->GetLinkPoint(slot))) break;
                // With no turn available the same point is added twice. On the next step before is
                // then a crossing point, so the walk leaves by link 0.
                if (!next) next = cur;
            }
        } else {
            // Takes the link that does not lead back. On the first step before is null, so an
            // empty link 0 also selects link 1.
            next = cur->GetLinkPoint(0) == before ? cur->GetLinkPoint(1) : cur->GetLinkPoint(0);
        }
        if (!next) {
            eng::Log::error("TestRacingMode: the route ends at a point with no way on");
            // The labels are still laid along the points collected so far.
            break;
        }
        roadPointList.push_back(next);
        before = cur;
        cur = next;
    }
    PutLightLabel(20.f);
}

eng::vec3 TestRacingMode::GetRoadBtnPos(const RoadPointNew& curPoint, const RoadPointNew& nextPoint,
                                        float forwardDis, float sideDis) {
    if (ToolFunction::isForward(nextPoint.position - curPoint.position, curPoint.forward))
        return curPoint.position + forwardDis * curPoint.forward + sideDis * curPoint.right;
    // Negating both terms keeps a positive sideDis on the same hand of the direction of travel,
    // whichever way the road point faces.
    return curPoint.position - forwardDis * curPoint.forward - sideDis * curPoint.right;
}

std::vector<eng::vec3> TestRacingMode::PutLightLabel(float dis) {
    std::vector<eng::vec3> positions;
    float away = dis;
    for (size_t i = 0; i + 1 < roadPointList.size(); ++i) {
        const RoadPointNew* p = roadPointList[i];
        const RoadPointNew* q = roadPointList[i + 1];
        if (p->crossFlag && q->crossFlag) continue;
        const float r = p->GetRoadPointDistance(q);
        eng::Log::debug("awayDis : " + std::to_string(away));
        eng::Log::debug("roadDis : " + std::to_string(r));
        // What is left of the spacing carries over to the next pair. With dis 20 and a first
        // stretch of 50, labels fall at 20 and 40, away goes from 60 to 10, and the next label
        // lies 10 into the following stretch.
        while (r > away) {
            const float side = 3.f * static_cast<float>(eng::rnd().rangeInt(-2, 2));
            positions.push_back(GetRoadBtnPos(*p, *q, away, side));
            away += dis;
            eng::Log::debug("while awayDis : " + std::to_string(away));
        }
        away -= r;
    }
    eng::Log::debug(std::to_string(positions.size()));
    eng::Node* label = source.get();
    for (size_t k = 0; label && k < positions.size(); ++k) {
        if (eng::Node* copy = eng::copyTree(*label, pa.get(), eng::atWorld(positions[k], label->rot())))
            copy->setName(std::to_string(k));
        eng::Log::debug("hhhhhhhhh");
    }
    return positions;
}

}  // namespace city
