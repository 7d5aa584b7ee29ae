#pragma once
// A road sketch built in a few lines for the tool tests: an older root with one child per road and its
// authored point objects, the new root with namesakes, the tools wired to both, and in-memory templates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "authoring/tools/CopyDummyPoint.h"
#include "authoring/tools/GenerateRoadPointByDistance.h"
#include "authoring/tools/InitMapDate.h"
#include "authoring/tools/InitMapInfo.h"
#include "authoring/tools/InitRoadPathInfo.h"
#include "authoring/tools/MyEidtCrossPoint.h"
#include "authoring/tools/NewEditPointDistance.h"
#include "authoring/tools/ToolSupport.h"
#include "authoring/tools/newRoadEdit.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/Template.h"
#include "game/city/BlockMapDate.h"
#include "game/city/RoadPathInfo.h"

namespace city::test {

inline std::unique_ptr<eng::Template> makeTemplate(const std::string& path, const std::string& comps) {
    std::string err;
    auto desc = eng::parseSceneText(
        R"({"format":1,"kind":"template","name":"T","nodes":[{"id":1,"name":"T","comps":[)" + comps + "]}]}",
        path, err);
    EXPECT_TRUE(desc) << err;
    return std::make_unique<eng::Template>(path, std::move(desc));
}

struct Sketch {
    eng::Engine engine;
    eng::World& w = engine.world();
    std::unique_ptr<eng::Template> pointTmpl =
        makeTemplate("Authoring/RoadPoint", R"({"id":2,"type":"RoadPointInfo"})");
    std::unique_ptr<eng::Template> lightTmpl =
        makeTemplate("Authoring/LightSystem", R"({"id":2,"type":"LightSystem"})");
    eng::Node* root = w.create("RoadRoot");
    eng::Node* newRoot = w.create("RoadRootNew");
    eng::Node* toolObj = w.create("Tools");
    InitMapInfo* info = toolObj->add<InitMapInfo>();
    InitMapDate* build = toolObj->add<InitMapDate>();
    GenerateRoadPointByDistance* gen = toolObj->add<GenerateRoadPointByDistance>();
    MyEidtCrossPoint* groups = toolObj->add<MyEidtCrossPoint>();
    CopyDummyPoint* marks = toolObj->add<CopyDummyPoint>();
    newRoadEdit* conv = toolObj->add<newRoadEdit>();
    NewEditPointDistance* dist = toolObj->add<NewEditPointDistance>();
    InitRoadPathInfo* vertices = toolObj->add<InitRoadPathInfo>();

    Sketch() {
        eng::Log::setEcho(false);
        eng::Log::clear();
        info->roadRoot = root;
        info->initMap = build;
        build->gRoadPoint = gen;
        gen->roadPointResource = pointTmpl.get();
        gen->difDistance = 10;
        gen->curveDistance = 5;
        groups->initMap = info;
        groups->preferbLightSystem = lightTmpl.get();
    }

    /// A sketched road: point objects "<name>_point01".. at the given places (x, z), and its new namesake.
    eng::Node* road(const std::string& name, const std::vector<eng::vec2>& pts) {
        eng::Node* r = w.create(name, root);
        for (size_t k = 0; k < pts.size(); ++k) {
            eng::Node* p = w.create(name + "_point" + tools::twoDigits(static_cast<int>(k) + 1), r);
            p->setPos(eng::vec3(pts[k].x, 0.f, pts[k].y));
        }
        w.create(name, newRoot);
        return r;
    }

    /// The older graph: set-up, point lists and the build (one frame of InitMapInfo's three steps).
    void buildOlder() {
        info->runFlag1 = info->runFlag2 = info->runFlag3 = true;
        info->onFrame();
    }
    /// Light groups and marks, then the conversion with its distance and flag steps.
    void convert() {
        groups->runFlag = true;
        groups->onFrame();
        marks->ls = groups->cross;
        marks->runFlag = true;
        marks->onFrame();
        conv->sourceDate = root->find<BlockMapDate>();
        conv->rootObj = newRoot;
        conv->runFlag1 = conv->runFlag2 = conv->runFlag3 = true;
        conv->onFrame();
        dist->roadList = newRoot->find<roadInfoListNew>();
        dist->runFlag = dist->runFlag2 = dist->runFlag3 = true;
        dist->onFrame();
        vertices->roadList = dist->roadList;
        vertices->pathInfo =
            newRoot->find<RoadPathInfo>() ? newRoot->find<RoadPathInfo>() : newRoot->add<RoadPathInfo>();
        vertices->runFlag = true;
        vertices->onFrame();
    }

    RoadInfo* older(const std::string& name) { return root->findChild(name)->find<RoadInfo>(); }
    RoadInfoNew* newer(const std::string& name) { return newRoot->findChild(name)->find<RoadInfoNew>(); }
    /// Names of an older road's point objects in list order.
    std::vector<std::string> names(const std::string& road) {
        std::vector<std::string> v;
        for (auto& p : older(road)->roadPointList) v.push_back(p ? p->node()->name() : "-");
        return v;
    }
};

}  // namespace city::test
