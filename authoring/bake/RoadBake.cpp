#include "authoring/bake/RoadBake.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "authoring/bake/CityValidator.h"
#include "authoring/bake/RoadPathBuilder.h"
#include "authoring/bake/SystemWiring.h"
#include "authoring/tools/CopyDummyPoint.h"
#include "authoring/tools/GenerateRoadPointByDistance.h"
#include "authoring/tools/InitMapDate.h"
#include "authoring/tools/InitMapInfo.h"
#include "authoring/tools/InitRoadPathInfo.h"
#include "authoring/tools/MyEidtCrossPoint.h"
#include "authoring/tools/NewEditPointDistance.h"
#include "authoring/tools/newRoadEdit.h"
#include "engine/core/Log.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/SceneIo.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/LightSystemNew.h"
#include "game/city/RoadPathInfo.h"
#include "game/city/VirtualMapController.h"
#include "game/city/VirtualminiMapController.h"
#include "game/city/roadInfoListNew.h"

namespace city::bake {

namespace {
namespace fs = std::filesystem;

// Phase lengths of the city's light clock and the spot capacity of the locator.
constexpr float kRedTime = 8.f, kYellowTime = 1.5f, kGreenTime = 5.f;
constexpr int kSpotCapacity = 16;

const char* kPointTemplate =
    R"({"format":1,"kind":"template","name":"RoadPoint","nodes":[{"id":1,"name":"RoadPoint","layer":"Floor",)"
    R"("comps":[{"id":2,"type":"RoadPointInfo"}]}]})";
const char* kLightTemplate =
    R"({"format":1,"kind":"template","name":"LightSystem","nodes":[{"id":1,"name":"LightSystem",)"
    R"("comps":[{"id":2,"type":"LightSystem"}]}]})";

bool writeFile(const fs::path& p, const std::string& text, std::vector<std::string>& errors) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    if (!eng::writeTextFile(p.string(), text)) {
        errors.push_back(p.string() + ": cannot write the file");
        return false;
    }
    return true;
}

// Route-table rows at least this long (vertices, two a road) are written to the binary side file.
constexpr size_t kRouteRowsInSideFile = 256;

std::string name(const RoadInfoNew* r) {
    return r && r->node() ? r->node()->name() : "?";
}
}  // namespace

roadInfoListNew* RoadBake::roads() const {
    return newRoot_ ? newRoot_->find<roadInfoListNew>() : nullptr;
}
RoadPathInfo* RoadBake::paths() const {
    return pathRoot_ ? pathRoot_->find<RoadPathInfo>() : nullptr;
}

bool RoadBake::Load(const std::string& sketchFile) {
    std::string text;
    if (!eng::readTextFile(sketchFile, text)) {
        errors_.push_back(sketchFile + ": cannot read the road sketch");
        return false;
    }
    return LoadText(text, sketchFile);
}

bool RoadBake::LoadText(const std::string& text, const std::string& fileName) {
    sketch_ = RoadSketch();
    return sketch_.parse(text, fileName, errors_);
}

bool RoadBake::LoadScene(const std::string& sceneFile, const std::string& bakedRoot) {
    // Loading replaces the host's world, so it comes before any generated object.
    sceneRoots_.clear();
    // The scene names templates of the source assets (the folder above its scenes/ folder).
    assetsRoot_ = fs::path(sceneFile).parent_path().parent_path().string();
    if (assetsRoot_.empty()) assetsRoot_ = ".";
    // Templates other recipes made (the persons) come from the baked tree, before the source assets.
    if (bakedRoot.empty())
        eng::res().setRoots({assetsRoot_});
    else
        eng::res().setRoots({bakedRoot, assetsRoot_});
    eng::res().clearCache();
    const int errorsBefore = eng::Log::errorCount();
    if (!host_.load(sceneFile) || eng::Log::errorCount() > errorsBefore) {
        errors_.push_back(sceneFile + ": the city's source scene cannot be loaded (see the log)");
        return false;
    }
    sceneRoots_ = host_.world().roots();
    return true;
}

bool RoadBake::Import(const std::string& templatesRoot) {
    if (!writeFile(fs::path(templatesRoot) / "templates/Authoring/RoadPoint.json", kPointTemplate, errors_) ||
        !writeFile(fs::path(templatesRoot) / "templates/Authoring/LightSystem.json", kLightTemplate, errors_))
        return false;
    // The bake's own output first, then the source assets the scene's templates come from.
    // Setting the roots empties the cache, which would drop the templates the source scene already holds
    // (its references would all be written as none): set them only when they differ.
    std::vector<std::string> roots{templatesRoot};
    if (!assetsRoot_.empty()) roots.push_back(assetsRoot_);
    if (eng::res().roots() != roots) eng::res().setRoots(roots);
    eng::Ref<eng::Template> pointTmpl = eng::res().tmpl("Authoring/RoadPoint");
    eng::Ref<eng::Template> lightTmpl = eng::res().tmpl("Authoring/LightSystem");
    if (!pointTmpl || !lightTmpl) {
        errors_.push_back(templatesRoot + ": the authoring templates cannot be read back");
        return false;
    }
    eng::World& w = host_.world();
    // The scene's own "Systems" and "World" take the generated objects after their own children.
    auto sceneRoot = [&](const char* rootName) -> eng::Node* {
        for (eng::Node* r : sceneRoots_)
            if (r->name() == rootName) return r;
        return w.create(rootName);
    };
    systems_ = sceneRoot("Systems");
    world_ = sceneRoot("World");
    older_ = w.create("RoadRoot");
    tools_ = w.create("RoadTools");
    pathRoot_ = w.create("PathInfo");
    newRoot_ = w.create("Roads", world_);
    for (const SketchRoad& r : sketch_.roads) {
        eng::Node* road = w.create(r.name, older_);
        for (size_t k = 0; k < r.points.size(); ++k)
            w.create(r.name + "_point" + (k + 1 < 10 ? "0" : "") + std::to_string(k + 1), road)
                ->setPos(r.points[k]);
        w.create(r.name, newRoot_);
    }
    pathRoot_->add<RoadPathInfo>();

    gen_ = tools_->add<GenerateRoadPointByDistance>();
    gen_->difDistance = sketch_.difDistance;
    gen_->curveDistance = sketch_.curveDistance;
    gen_->roadPointResource = pointTmpl;
    build_ = tools_->add<InitMapDate>();
    build_->gRoadPoint = gen_;
    build_->linkRoadDis = sketch_.linkRoadDis;
    info_ = tools_->add<InitMapInfo>();
    info_->roadRoot = older_;
    info_->initMap = build_;
    info_->genRoadPoint = gen_;
    info_->startX = sketch_.startX;
    info_->startY = sketch_.startY;
    info_->endX = sketch_.endX;
    info_->endY = sketch_.endY;
    groups_ = tools_->add<MyEidtCrossPoint>();
    groups_->initMap = info_;
    groups_->preferbLightSystem = lightTmpl;
    marks_ = tools_->add<CopyDummyPoint>();
    conv_ = tools_->add<newRoadEdit>();
    conv_->rootObj = newRoot_;
    dist_ = tools_->add<NewEditPointDistance>();
    vertices_ = tools_->add<InitRoadPathInfo>();
    vertices_->pathInfo = pathRoot_->find<RoadPathInfo>();
    return true;
}

void RoadBake::frame() {
    host_.runEditFrames(1);
}

// The sketch road a tool's message is about: the tools start them "road NAME" followed by a space or a colon.
const SketchRoad* RoadBake::RoadOfMessage(const std::string& line) const {
    if (line.rfind("road ", 0) != 0) return nullptr;
    const size_t end = line.find_first_of(" :", 5);
    return sketch_.find(line.substr(5, end == std::string::npos ? std::string::npos : end - 5));
}

bool RoadBake::Run() {
    const int errorsBefore = eng::Log::errorCount();
    const size_t linesBefore = eng::Log::lines().size();
    // The older graph: set-up, point lists by name, generation, block registration and links.
    info_->runFlag1 = info_->runFlag2 = info_->runFlag3 = true;
    frame();
    // Light groups, then the marks the conversion copies.
    groups_->runFlag = true;
    frame();
    marks_->ls = groups_->cross;
    marks_->runFlag = true;
    frame();
    // The conversion; its block step replaces every block record, so block content comes after it.
    conv_->sourceDate = older_->find<BlockMapDate>();
    conv_->runFlag1 = conv_->runFlag2 = conv_->runFlag3 = true;
    frame();
    dist_->roadList = roads();
    dist_->runFlag = dist_->runFlag2 = dist_->runFlag3 = true;
    frame();
    vertices_->roadList = roads();
    vertices_->runFlag = true;
    frame();
    if (eng::Log::errorCount() > errorsBefore) {
        // Name the sketch line of each road a tool complained about.
        const std::vector<std::string> lines = eng::Log::lines();
        for (size_t k = linesBefore <= lines.size() ? linesBefore : 0; k < lines.size(); ++k)
            if (const SketchRoad* r = RoadOfMessage(lines[k]))
                errors_.push_back(sketch_.file + ":" + std::to_string(r->line) + ": " + lines[k]);
        errors_.push_back(sketch_.file + ": the road tools reported errors (above)");
        return false;
    }

    // Values no tool writes: one-way roads and sidewalk ranges.
    roadInfoListNew* list = roads();
    for (const auto& ref : list->roadList) {
        RoadInfoNew* road = ref.get();
        const SketchRoad* src = road ? sketch_.find(road->node()->name()) : nullptr;
        if (!src) continue;
        road->arrowRoad = src->oneway;
        road->minSideWalkDis = src->minSideWalk;
        road->maxSideWalkDis = src->maxSideWalk;
        road->straitRoadFlag = !src->curved();
    }
    if (!RoadPathBuilder::Build(*list, *paths(), errors_,
                                [&](const RoadInfoNew* r) { return sketch_.at(name(r)); }))
        return false;

    // The scene's systems that read the roads.
    BlockMapDateNew* grid = newRoot_->find<BlockMapDateNew>();
    eng::World& w = host_.world();
    // The source scene may hold these systems already (with fields of its own): they are completed, not
    // doubled.
    auto child = [&](const char* n) {
        eng::Node* c = systems_->findChild(n);
        return c ? c : w.create(n, systems_);
    };
    eng::Node* vm = child("VirtualMap");
    auto* locator = vm->find<VirtualMapController>();
    if (!locator) locator = vm->add<VirtualMapController>();
    locator->blockMap = grid;
    if (locator->locateNewList.size() < static_cast<size_t>(kSpotCapacity))
        locator->locateNewList.resize(kSpotCapacity);
    auto* mini = vm->find<VirtualminiMapController>();
    if (!mini) mini = vm->add<VirtualminiMapController>();
    mini->blockMap = grid;
    eng::Node* lightNode = child("Lights");
    if (!lightNode->find<LightSystemNew>()) {
        auto* lights = lightNode->add<LightSystemNew>();
        lights->redTime = kRedTime;
        lights->yellowTime = kYellowTime;
        lights->greenTime = kGreenTime;
    }
    if (!SystemWiring::Run(w, errors_)) return false;
    frame();  // one store pass, as saving does
    return true;
}

bool RoadBake::Validate() {
    const size_t before = errors_.size();
    // The older light groups are stripped from the shipped city, so only the bake can check them.
    if (LightSystem* ls = groups_ ? groups_->cross.get() : nullptr)
        for (const LightPoint& g : ls->lightpoint)
            if (g.CrossPoint.size() != 4 || g.dummyCrossPoint.size() != 4)
                errors_.push_back(sketch_.file + ": a light group has fewer than four entries");
    const CityCheckInput in{sketch_, host_.world(), roads(),
                            newRoot_ ? newRoot_->find<BlockMapDateNew>() : nullptr, paths()};
    CityValidator::Run(in, errors_, "roads");
    return errors_.size() == before;
}

bool RoadBake::Write(const std::string& outDir) {
    const fs::path out(outDir);
    eng::WriteOptions scene;
    scene.kind = "scene";
    scene.name = "Trivanes";
    eng::WriteOptions tmpl;
    tmpl.kind = "template";
    tmpl.name = "PathInfo";
    eng::WriteOptions authoring;
    authoring.kind = "scene";
    authoring.name = "Trivanes.authoring";
    // The source scene's own objects (its UI, the loading bar) stay first and as they were.
    std::vector<eng::Node*> roots = sceneRoots_;
    for (eng::Node* r : {systems_, world_})
        if (std::find(roots.begin(), roots.end(), r) == roots.end()) roots.push_back(r);
    bool ok = writeFile(out / "scenes/Trivanes.json", eng::writeObjectsText(roots, scene), errors_);
    // A large city's route tables (a row of two numbers a vertex for every vertex) go to the binary side
    // file; the first city's rows stay inline.
    std::string blob;
    tmpl.blobMinCount = kRouteRowsInSideFile;
    tmpl.blob = &blob;
    const fs::path pathInfo = out / "templates/BigPhoneItem/PathInfo.json";
    ok = writeFile(pathInfo, eng::writeObjectsText({pathRoot_}, tmpl), errors_) && ok;
    std::error_code ec;
    if (blob.empty())
        fs::remove(eng::blobFileOf(pathInfo.string()), ec);  // a side file of an earlier, larger city
    else
        ok = writeFile(eng::blobFileOf(pathInfo.string()), blob, errors_) && ok;
    ok = writeFile(out / "authoring/Trivanes.authoring.json", host_.text(), errors_) && ok;
    // The network as the conversion tool draws it.
    conv_->drawFlag = true;
    frame();
    conv_->drawFlag = false;
    ok = writeFile(out / "roads.svg", host_.lines().svg(), errors_) && ok;
    return ok;
}

int RoadBake::Main(const std::string& sketchFile, const std::string& outDir, const std::string& sceneFile) {
    RoadBake bake;
    const bool ok = bake.Load(sketchFile) && (sceneFile.empty() || bake.LoadScene(sceneFile, outDir)) &&
                    bake.Import(outDir) && bake.Run() && bake.Validate() && bake.Write(outDir);
    for (const std::string& e : bake.errors()) std::cerr << e << "\n";
    if (!ok) std::cerr << "citybake roads: failed\n";
    return ok ? 0 : 1;
}

}  // namespace city::bake
