/*
 * Turns the lot rules, the hand-made placements and the roads recipe's city into the finished
 * Trivanes scene. Main runs the stages in a fixed order and stops at the first that fails. Import
 * builds helper trees and tool components in the loaded world, Run raises the tools' flags frame
 * by frame so that each finds what the one before it made, and Write saves the roots that are not
 * on the authoring list. The stages share the host's world, the road list and grid found by
 * LoadCity, and one list of errors.
 */
#include "authoring/bake/BlockBake.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>

#include "authoring/bake/CityValidator.h"
#include "authoring/tools/EditBuildingBlock.h"
#include "authoring/tools/EditItemBlock.h"
#include "authoring/tools/EditMotorPos.h"
#include "authoring/tools/EditPlayerWallController.h"
#include "authoring/tools/InitBuildingPoolNew.h"
#include "authoring/tools/InitCollectingPosInfo.h"
#include "authoring/tools/InitMaxAINum.h"
#include "authoring/tools/ReadBlockData.h"
#include "authoring/tools/SetDefaultMat.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxShape.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/ShadingAsset.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneIo.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/BuildingMatPoolList.h"
#include "game/city/BuildingPoolList.h"
#include "game/city/CityGround.h"
#include "game/city/CityKinds.h"
#include "game/city/CollectingObjPool.h"
#include "game/city/FallingObjPool.h"
#include "game/city/StreetLight.h"
#include "game/city/StreetLightRecycle.h"
#include "game/city/VirtualMapController.h"
#include "game/city/roadInfoListNew.h"

namespace city::bake {

namespace {

// size is the full extent and centre lies in the node's own frame, so a box that stands on the
// ground needs half its height as the centre's y.
void AddBox(eng::Node* n, eng::vec3 size, eng::vec3 centre) {
    auto* box = n->add<eng::BoxShape>();
    box->setSize(size);
    box->setCentre(centre);
}

namespace fs = std::filesystem;
using eng::vec2;
using eng::vec3;

// One node with a bare BuildingPool component. Import writes it into the baked tree and loads it
// back, because InitBuildingPoolNew takes its pool as a template reference.
const char* kPoolTemplate =
    R"({"format":1,"kind":"template","name":"BuildingPool","nodes":[{"id":1,"name":"BuildingPool",)"
    R"("comps":[{"id":2,"type":"BuildingPool"}]}]})";
// Full size of the wall pool's source box; with a height of 4 its centre is lifted to y = 2 in
// Import.
constexpr vec3 kWallSize{10.f, 4.f, 1.f};
// Part of a line the block tools log. Run searches the log for this text and turns each match into
// an error, so it must stay equal to the tools' wording.
const char* kBorderWarning = "lies on a block border or off the grid";

// The outcome of making the folders is not looked at: if it fails, the write fails as well and is
// reported with the path.
bool writeFile(const fs::path& p, const std::string& text, std::vector<std::string>& errors) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    if (!eng::writeTextFile(p.string(), text)) {
        errors.push_back(p.string() + ": cannot write the file");
        return false;
    }
    return true;
}

// Returns the first direct child of that name or makes one, so a city that already has the node
// does not get a second. With a null parent there is nothing to search and a node is always
// created.
eng::Node* child(eng::World& w, eng::Node* parent, const std::string& name) {
    if (parent)
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->name() == name) return parent->child(i);
    return w.create(name, parent);
}

// The same find-or-make for roots.
eng::Node* rootNamed(eng::World& w, const std::string& name) {
    for (eng::Node* r : w.roots())
        if (r->name() == name) return r;
    return w.create(name);
}

// The key is the file name of the materials. Kinds with the same key write the same three files
// with the same content.
std::string key(const CityKinds::Kind& k) {
    return k.matKey;
}

// The three materials of one key: the normal one opaque, the fades transparent; all white, since the fades
// set their colour to white with the alpha they reach (the kind's colour is in its mesh).
bool writeMaterials(const fs::path& out, const CityKinds::Kind& k, std::vector<std::string>& errors) {
    auto normal = eng::Shading::make(eng::ShadingKind::Lit, eng::Colour(1.f));
    normal->name = key(k);
    // The appearing material starts at alpha 0 and the disappearing one at full alpha, each where
    // its fade begins.
    auto appear = eng::Shading::make(eng::ShadingKind::Fade, eng::Colour(1.f, 1.f, 1.f, 0.f));
    appear->name = key(k) + " Appear";
    auto disappear = eng::Shading::make(eng::ShadingKind::Fade, eng::Colour(1.f));
    disappear->name = key(k) + " Disappear";
    // The chain stops at the first file that can't be written, and that file's path is then in
    // errors.
    return writeFile(out / "Mat/NormalBuildingMat" / (key(k) + ".mat.json"), eng::ShadingAsset::text(*normal),
                     errors) &&
           writeFile(out / "Mat/AppearBuildingMat" / (key(k) + ".mat.json"), eng::ShadingAsset::text(*appear),
                     errors) &&
           writeFile(out / "Mat/DisappearBuildingMat" / (key(k) + ".mat.json"),
                     eng::ShadingAsset::text(*disappear), errors);
}
}  // namespace

std::vector<RoadLine> BlockBake::RoadLines(const roadInfoListNew& roads) {
    std::vector<RoadLine> out;
    for (const auto& ref : roads.roadList) {
        const RoadInfoNew* r = ref.get();
        if (!r) continue;
        RoadLine line;
        line.name = r->node()->name();
        for (const RoadPointNew& p : r->roadPointList) line.pts.push_back({p.position.x, p.position.z});
        out.push_back(std::move(line));
    }
    return out;
}

// Only reads text; the parsing is left to LoadSourceText, which can also be given its text
// directly.
bool BlockBake::LoadSources(const std::string& assetsDir) {
    const fs::path city = fs::path(assetsDir) / "city";
    std::string lotsText;
    const std::string lotsFile = (city / "lots.txt").string();
    if (!eng::readTextFile(lotsFile, lotsText)) {
        errors_.push_back(lotsFile + ": cannot read the lot rules");
        return false;
    }
    std::vector<std::pair<std::string, std::string>> csv;
    std::vector<fs::path> files;
    // With an error code the iterator doesn't throw for a missing folder but yields nothing, so a
    // city without hand-made placements still loads.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(city / "placements", ec))
        if (e.path().extension() == ".csv") files.push_back(e.path());
    // The order in which a directory is listed is not fixed. Sorting keeps the order of the rows,
    // and with it the order of the nodes made from them, the same on each run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::string text;
        if (!eng::readTextFile(f.string(), text)) {
            errors_.push_back(f.string() + ": cannot read the placements");
            return false;
        }
        csv.emplace_back(f.string(), std::move(text));
    }
    return LoadSourceText(lotsText, lotsFile, csv);
}

bool BlockBake::LoadSourceText(const std::string& lotsText, const std::string& lotsFile,
                               const std::vector<std::pair<std::string, std::string>>& csvFiles) {
    // Parse stands to the left of ok in the loop, so each file is parsed even after a fault and
    // one run reports the faults of all of them.
    bool ok = lots_.Parse(lotsText, lotsFile, errors_);
    for (const auto& [file, text] : csvFiles) ok = PlacementCsv::Parse(text, file, rows_, errors_) && ok;
    return ok;
}

bool BlockBake::LoadCity(const std::string& authoringFile) {
    // A load can return true and still have logged errors, so the log's count is compared before
    // and after.
    const int before = eng::Log::errorCount();
    if (!host_.load(authoringFile) || eng::Log::errorCount() > before) {
        errors_.push_back(authoringFile + ": the roads recipe's city cannot be loaded (see the log)");
        return false;
    }
    eng::Node* roads = host_.find("World/Roads");
    roads_ = roads ? roads->find<roadInfoListNew>() : nullptr;
    grid_ = roads ? roads->find<BlockMapDateNew>() : nullptr;
    if (!roads_ || !grid_) {
        errors_.push_back(authoringFile + ": World/Roads lacks its road list or block grid");
        return false;
    }
    // The lot rules take over the origin of the city's block grid. This has to happen before
    // Generate uses them.
    lots_.startX = grid_->startX;
    lots_.startY = grid_->startY;
    return true;
}

bool BlockBake::Generate() {
    std::vector<vec2> keepOut;
    // Hand-placed collectables and motorbikes become points the generator is told to keep clear
    // of; other hand rows are not passed on. rfind with position 0 tests for the prefix only.
    for (const PlacementRow& r : rows_)
        if (r.root.rfind("Collect/", 0) == 0 || r.root == "Motors") keepOut.push_back({r.pos.x, r.pos.z});
    // Cleared first, so a second call doesn't add to the rows of the first.
    generated_.clear();
    return lots_.Generate(RoadLines(*roads_), keepOut, generated_, errors_);
}

// Hand and generated rows name known kinds, stand on the grid and keep 20 pieces per kind.
bool BlockBake::CheckRows() {
    const size_t before = errors_.size();
    std::map<std::string, int> pieces;
    for (const auto* list : {&rows_, &generated_})
        for (const PlacementRow& r : *list) {
            // The position in units of blocks, which are 100 across. With a grid that starts at
            // -200, an x of -130 gives 0.7 and so lies in column 0.
            const float cx = (r.pos.x - static_cast<float>(grid_->startX)) / 100.f;
            const float cz = (r.pos.z - static_cast<float>(grid_->startY)) / 100.f;
            // The length of the first row stands for all of them. An empty grid gives 0 columns,
            // and then each placement counts as off the grid.
            const int cols = grid_->Rows() > 0 ? static_cast<int>(grid_->blockLine[0].blockLine.size()) : 0;
            // The whole test is negated instead of each comparison, so a NaN coordinate, which
            // fails them all, is reported too.
            if (!(cx >= 0.f && cz >= 0.f && cx < static_cast<float>(cols) &&
                  cz < static_cast<float>(grid_->Rows())))
                errors_.push_back(r.where() + r.root + " " + r.name + " stands off the block grid");
            if (r.root == "Buildings" || r.root == "Items") {
                // The name must be known and also belong to the right family: a building listed
                // under Items is as wrong as an unknown name.
                const CityKinds::Kind* k = CityKinds::Find(r.name);
                if (!k || k->building != (r.root == "Buildings"))
                    errors_.push_back(r.where() + "\"" + r.name + "\" is no " +
                                      (r.root == "Buildings" ? "building" : "item") + " kind");
            } else if (r.root.rfind("Collect/", 0) == 0) {
                // "Collect/" has eight characters, so "Collect/Car" leaves "Car".
                const std::string kind = r.root.substr(8);
                if (r.name != kind)
                    errors_.push_back(r.where() + "a collectable named \"" + r.name + "\" under " + r.root +
                                      ": the piece must be named like its kind");
                // Hand and generated pieces are counted together. Testing for exactly 21 gives one
                // message per kind, however many more follow.
                if (++pieces[kind] == 21)
                    errors_.push_back(r.where() + "a 21st piece of " + kind + "; a collection holds 20");
            }
        }
    // Measured against the count on entry, so errors from an earlier stage don't fail this one.
    return errors_.size() == before;
}

// Prepares the loaded city for the tools without running them. Nodes that ship, such as the pools,
// are looked up and made only if absent, while the helper roots are created afresh. The order
// counts: files are written before they are asked for by name, and trees are built before the
// tools are pointed at them.
bool BlockBake::Import(const std::string& outDir, const std::string& assetsDir) {
    if (!CheckRows()) return false;
    const fs::path out(outDir);
    // The materials come first, because the kind sources further down fetch them by name.
    for (const auto* list : {&CityKinds::Buildings(), &CityKinds::Items()})
        for (const CityKinds::Kind& k : *list)
            if (!writeMaterials(out, k, errors_)) return false;
    if (!writeFile(out / "templates/Authoring/BuildingPool.json", kPoolTemplate, errors_)) return false;
    // Emptying the cache would drop the templates the loaded city holds (the persons of the NPC pool), and
    // its references would all be written as none: the roots are set only when they differ.
    const std::vector<std::string> roots{outDir, assetsDir};
    if (eng::res().roots() != roots) eng::res().setRoots(roots);
    // Comes after the roots are set, so that the path also resolves to the file just written under
    // outDir.
    eng::Ref<eng::Template> poolTmpl = eng::res().tmpl("Authoring/BuildingPool");
    if (!poolTmpl) {
        errors_.push_back(outDir + ": the pool template cannot be read back");
        return false;
    }
    eng::World& w = host_.world();
    eng::Node* world = rootNamed(w, "World");
    eng::Node* systems = rootNamed(w, "Systems");
    eng::Node* poolsRoot = child(w, world, "Pools");

    // The placement trees the block tools read, one object per row.
    placements_ = w.create("Placements");
    // Walks a path such as "Collect/Car" down from the Placements root, makes each part that is
    // absent and returns the last node. The same path gives the same node again, so all rows of
    // one root gather under it, and the tools below are handed those same nodes.
    auto under = [&](const std::string& path) {
        eng::Node* n = placements_;
        size_t a = 0;
        while (a <= path.size()) {
            size_t b = path.find('/', a);
            n = child(w, n, path.substr(a, b == std::string::npos ? std::string::npos : b - a));
            if (b == std::string::npos) break;
            a = b + 1;
        }
        return n;
    };
    // Makes the known roots in a set order, including those that no row uses.
    for (const std::string& r : PlacementCsv::Roots()) under(r);
    // Generated rows come first, then the hand-made ones. From here on the tools see one tree and
    // can't tell the two apart.
    for (const auto* list : {&generated_, &rows_})
        for (const PlacementRow& r : *list) {
            eng::Node* n = w.create(r.name, under(r.root));
            n->setPos(r.pos);
            n->setLocalEuler(r.rot);
        }

    // The kind sources: one object per kind in two groups, buildings first.
    eng::Node* sources = w.create("BlockSources");
    for (const auto* list : {&CityKinds::Buildings(), &CityKinds::Items()}) {
        eng::Node* group = w.create(list == &CityKinds::Buildings() ? "Buildings" : "Items", sources);
        for (const CityKinds::Kind& k : *list) {
            eng::Node* n = w.create(k.name, group);
            n->setLayer(k.building ? "BUILDING" : "Items");
            auto* draw = n->add<eng::MeshDraw>();
            draw->mesh = CityKinds::MeshName(k.name);
            draw->shading = eng::ShadingAsset::get("Mat/NormalBuildingMat/" + key(k));
            AddBox(n, k.size, vec3(0.f, k.size.y * 0.5f, 0.f));
            // The pool these props return to does not exist yet; Run fills in objPool once the
            // pools are built.
            if (k.prop == CityKinds::Prop::StreetLight) n->add<StreetLight>();
            if (k.prop == CityKinds::Prop::Recycle) n->add<StreetLightRecycle>()->obj = n;
        }
    }

    eng::Node* listNode = child(w, poolsRoot, "BuildingPoolList");
    // A component is looked for before one is added, here and for the other shipped nodes, so a
    // city that already holds it doesn't end up with two.
    pools_ = listNode->find<BuildingPoolList>();
    if (!pools_) pools_ = listNode->add<BuildingPoolList>();
    mats_ = listNode->find<BuildingMatPoolList>();
    if (!mats_) mats_ = listNode->add<BuildingMatPoolList>();

    // The tools only get their inputs here. Their work starts when Run raises their flags, so the
    // order in which they are added is not the order in which they run.
    tools_ = w.create("BlockTools");
    auto* initPools = tools_->add<InitBuildingPoolNew>();
    initPools->buildingPool = poolTmpl;
    initPools->buildingPoolList = pools_;
    initPools->root = sources;
    auto* setMat = tools_->add<SetDefaultMat>();
    setMat->temp = pools_;
    setMat->target = mats_;
    auto* buildings = tools_->add<EditBuildingBlock>();
    buildings->mapData = grid_;
    buildings->rootObj = under("Buildings");
    buildings->buildingPoolList = pools_;
    auto* items = tools_->add<EditItemBlock>();
    items->mapData = grid_;
    items->rootObj = under("Items");
    items->buildingPoolList = pools_;
    auto* walls = tools_->add<EditPlayerWallController>();
    walls->mapData = grid_;
    walls->rootObj = under("Walls");
    auto* collect = tools_->add<InitCollectingPosInfo>();
    collect->mapData = grid_;
    collect->source = under("Collect");
    // Kept in a member because Run raises its clear and run flags in different frames.
    motors_ = tools_->add<EditMotorPos>();
    motors_->mapData = grid_;
    motors_->root = under("Motors");
    tools_->add<InitMaxAINum>()->mapDate = grid_;
    auto* profiles = tools_->add<ReadBlockData>();
    profiles->fileName = "BlockData";
    profiles->blockMapData = grid_;

    // The wall pool: an invisible box the player and his car stop at.
    eng::Node* wallPool = child(w, poolsRoot, "WallPool");
    auto* wp = wallPool->find<BuildingPool>();
    if (!wp) wp = wallPool->add<BuildingPool>();
    eng::Node* wall = w.create("PlayerWall", wallPool);
    wall->setLayer("PlayerWall");
    AddBox(wall, kWallSize, vec3(0.f, kWallSize.y * 0.5f, 0.f));
    // This box is the pool's source object, not a wall of the city, so it is switched off.
    wall->setOwnActive(false);
    wp->sourceObj = wall;

    // Pick-ups and collectables come from their template files.
    auto* drops = child(w, poolsRoot, "Pickups")->find<FallingObjPool>();
    if (!drops) drops = child(w, poolsRoot, "Pickups")->add<FallingObjPool>();
    drops->moneyPreferb = eng::res().tmpl("City/Pickup/Money");
    drops->bulletPreferb = eng::res().tmpl("City/Pickup/Bullet");
    drops->handGunPreferb = eng::res().tmpl("City/Pickup/HandGun");
    auto* pieces = child(w, poolsRoot, "Collectables")->find<CollectingObjPool>();
    if (!pieces) pieces = child(w, poolsRoot, "Collectables")->add<CollectingObjPool>();
    pieces->collectingHandGunPreferb = eng::res().tmpl("City/Collect/HandGun");
    pieces->collectingMachineGunPreferb = eng::res().tmpl("City/Collect/MachineGun");
    pieces->collectingCarPreferb = eng::res().tmpl("City/Collect/Car");
    // All six are tested at once, since one that failed to load would leave an empty reference in
    // the shipped scene.
    if (!drops->moneyPreferb || !drops->bulletPreferb || !drops->handGunPreferb ||
        !pieces->collectingHandGunPreferb || !pieces->collectingMachineGunPreferb ||
        !pieces->collectingCarPreferb) {
        errors_.push_back(assetsDir +
                          "/templates/City: a pick-up or collectable template is missing (see the log)");
        return false;
    }

    eng::Node* vmNode = child(w, systems, "VirtualMap");
    auto* vm = vmNode->find<VirtualMapController>();
    if (!vm) vm = vmNode->add<VirtualMapController>();
    // The controller refers to the same grid, pools and materials the tools work on, so it needs
    // no second pass for them. Its two fade material lists are the exception and are filled near
    // the end of Run.
    vm->blockMap = grid_;
    vm->buildingPoolList = pools_;
    vm->buildingMatPoolList = mats_;
    vm->playerWallPool = wp;

    MakeGround(world);
    MakeDistrictWalls(world);
    // Write leaves out the roots with these names. The last three are made above, the others
    // belong to the loaded city. A new helper root has to be added here, or it ends up in the
    // game's scene.
    authoringRoots_ = {"RoadRoot", "RoadTools", "PathInfo", "Placements", "BlockSources", "BlockTools"};
    return errors_.empty();
}

// Drives the tools by raising flags and stepping the world. Flags raised before the same frame
// belong to tools that don't wait for each other; where one needs another's result, there is a
// frame between them.
bool BlockBake::Run() {
    // These two marks let the end of Run judge only what the tools logged, not what was there
    // before.
    const int errorsBefore = eng::Log::errorCount();
    const size_t linesBefore = eng::Log::lines().size();
    // The pools are built in a frame of their own, because SetDefaultMat reads them in the next
    // one.
    tools_->find<InitBuildingPoolNew>()->runFlag = true;
    frame();
    tools_->find<SetDefaultMat>()->runFlag = true;
    frame();
    // Props hand themselves back to their own kind's pool.
    for (const auto& ref : pools_->poolList)
        if (BuildingPool* p = ref.get(); p && p->sourceObj) {
            // The pool is set on the source object itself. Empty references and pools without a
            // source are skipped.
            if (auto* l = p->sourceObj->find<StreetLight>()) l->objPool = p;
            if (auto* r = p->sourceObj->find<StreetLightRecycle>()) r->objPool = p;
        }
    // The pools must exist before the index lookup of the list tools.
    tools_->find<EditBuildingBlock>()->runFlag = true;
    tools_->find<EditItemBlock>()->runFlag = true;
    tools_->find<EditPlayerWallController>()->runFlag = true;
    tools_->find<InitCollectingPosInfo>()->runFlag = true;
    motors_->clearFlag = true;
    tools_->find<InitMaxAINum>()->runFlag = true;
    frame();
    // Within a frame Run is tested before Clear, so the motorbikes are listed in the next one.
    motors_->runFlag = true;
    frame();
    // Last of the block steps: every block's spawn profile from the block table.
    tools_->find<ReadBlockData>()->runflag = true;
    frame();

    if (auto* vm = host_.world().roots().empty() ? nullptr : host_.find("Systems/VirtualMap")) {
        auto* ctl = vm->find<VirtualMapController>();
        // Both lists are cleared and refilled in the order of matPoolList, so index i means the
        // same entry in all three.
        ctl->appearMatList.clear();
        ctl->disappearMatList.clear();
        for (const BuildingMatInfo& m : mats_->matPoolList) {
            ctl->appearMatList.push_back(m.appearMat);
            ctl->disappearMatList.push_back(m.disappearMat);
        }
    }
    frame();  // one store pass, as saving does

    const std::vector<std::string> lines = eng::Log::lines();
    // If the log holds fewer lines than at the start, old ones were dropped and the mark means
    // nothing, so the search begins at 0.
    for (size_t k = linesBefore <= lines.size() ? linesBefore : 0; k < lines.size(); ++k)
        if (lines[k].find(kBorderWarning) != std::string::npos) errors_.push_back(lines[k]);
    // Catches errors of any wording; the log has the details, and this one line makes the recipe
    // fail.
    if (eng::Log::errorCount() > errorsBefore)
        errors_.push_back("citybake blocks: the block tools reported errors");
    return errors_.empty();
}

bool BlockBake::Validate() {
    // This recipe reads no road sketch, but the check input holds one, so an empty sketch with
    // just a name is passed.
    RoadSketch none;
    none.file = "city";
    const CityCheckInput in{none, host_.world(), roads_, grid_, nullptr, &lots_};
    return CityValidator::Run(in, errors_, "blocks");
}

bool BlockBake::Write(const std::string& outDir) {
    const fs::path out(outDir);
    eng::WriteOptions scene;
    scene.kind = "scene";
    scene.name = "Trivanes";
    std::vector<eng::Node*> shipped;
    // The filter goes by root name alone, so everything below a listed root stays out with it.
    for (eng::Node* r : host_.world().roots())
        if (std::find(authoringRoots_.begin(), authoringRoots_.end(), r->name()) == authoringRoots_.end())
            shipped.push_back(r);
    bool ok = writeFile(out / "scenes/Trivanes.json", eng::writeObjectsText(shipped, scene), errors_);
    // writeFile stands to the left of ok, so the rows are written even if the scene failed and
    // both faults are reported.
    ok = writeFile(out / "placements/generated.csv", PlacementCsv::Write(generated_), errors_) && ok;
    return ok;
}

// The ground as drawn: lot surfaces, sidewalks and asphalt along every road, crossing squares, lane lines,
// zebra crossings at crossing ends and arrows on one-way roads; and the flat "Floor" collider under it all.
void BlockBake::MakeGround(eng::Node* world) {
    eng::World& w = host_.world();
    std::vector<GroundTile> pieces;
    // size is the extent across the heading and then along it, and yaw is in degrees.
    auto piece = [&](GROUNDKIND k, vec2 c, vec2 size, float yaw) {
        GroundTile p;
        p.kind = k;
        p.centre = c;
        p.size = size;
        p.yaw = yaw;
        pieces.push_back(p);
    };
    // The heading in degrees, measured from +z toward +x and kept within 0 to 360: a direction of
    // (0, 1) gives 0, (1, 0) gives 90 and (-1, 0) gives 270.
    auto headingOf = [](vec2 d) {
        float h = glm::degrees(std::atan2(d.x, d.y));
        return h < 0.f ? h + 360.f : h;
    };
    // Bounds for lot rules that set no outside: 400 by 300.
    vec2 lo(-200.f, -100.f), hi(200.f, 200.f);
    if (lots_.hasOutside) {
        lo = vec2(lots_.outside.x, lots_.outside.y);
        hi = vec2(lots_.outside.z, lots_.outside.w);
    }
    piece(GROUNDKIND::OUTSIDE, vec2(0.f), vec2(2000.f), 0.f);
    piece(GROUNDKIND::GRASS, (lo + hi) * 0.5f, hi - lo, 0.f);
    for (const Lot& lot : lots_.lots) {
        // The corners start inverted, so the first point of the polygon sets both. The lot is
        // drawn as the upright rectangle around its polygon, not as its exact outline.
        vec2 a(1e30f), b(-1e30f);
        for (vec2 p : lot.poly) {
            a = glm::min(a, p);
            b = glm::max(b, p);
        }
        const GROUNDKIND k = lot.style == "warehouse" || lot.style == "parking"  ? GROUNDKIND::PARKING
                             : lot.style == "residential" || lot.style == "belt" ? GROUNDKIND::GRASS
                                                                                 : GROUNDKIND::PAVING;
        // A grass lot adds nothing, as the grass piece over the whole district already covers it.
        if (k != GROUNDKIND::GRASS) piece(k, (a + b) * 0.5f, b - a, 0.f);
    }
    const std::vector<RoadLine> roads = RoadLines(*roads_);
    std::vector<std::pair<vec2, vec2>> crossingEnds;  // end point, direction out of the road
    for (size_t ri = 0; ri < roads.size(); ++ri) {
        const RoadLine& r = roads[ri];
        const RoadInfoNew* info = roads_->roadList[ri].get();
        const bool oneway = info && info->arrowRoad;
        // The length of road covered so far, carried from segment to segment so that the dashes
        // keep their spacing across bends.
        float along = 0.f;
        for (size_t k = 0; k + 1 < r.pts.size(); ++k) {
            const vec2 a = r.pts[k], b = r.pts[k + 1];
            const float len = glm::length(b - a);
            // Two points in almost the same place have no direction, and the division by len below
            // would not give one.
            if (len < 0.01f) continue;
            // right is d turned by a quarter: for d = (0, 1), straight along +z, it is (1, 0).
            const vec2 d = (b - a) / len, right(d.y, -d.x), mid = (a + b) * 0.5f;
            const float yaw = headingOf(d);
            // Overlap the next piece a little so bends leave no gap.
            piece(GROUNDKIND::ASPHALT, mid, vec2(14.f, len + 0.6f), yaw);
            // The asphalt reaches 7 to each side, and a sidewalk 4 wide centred at 9 covers 7 to
            // 11, so they touch without overlapping.
            piece(GROUNDKIND::SIDEWALK, mid + right * 9.f, vec2(4.f, len + 0.6f), yaw);
            piece(GROUNDKIND::SIDEWALK, mid - right * 9.f, vec2(4.f, len + 0.6f), yaw);
            // Dashed lines: 3 long every 6, the middle one on two-way roads and the lane lines.
            for (float t = std::fmod(6.f - std::fmod(along, 6.f), 6.f); t + 3.f <= len; t += 6.f) {
                // t starts at the next multiple of 6 along the whole road. With 10 covered, the
                // inner fmod is 4, so the first dash begins 2 into this segment, at 12. The outer
                // fmod turns a full 6 into 0. A dash that would not fit into the segment is left
                // out.
                const vec2 c = a + d * (t + 1.5f);
                if (!oneway) piece(GROUNDKIND::LANELINE, c, vec2(0.15f, 3.f), yaw);
                // 3.5 is half of the 7 on each side of the middle, so these lines split each half
                // in two. One-way roads get them as well.
                piece(GROUNDKIND::LANELINE, c + right * 3.5f, vec2(0.12f, 3.f), yaw);
                piece(GROUNDKIND::LANELINE, c - right * 3.5f, vec2(0.12f, 3.f), yaw);
            }
            // Arrows along a one-way road, in its sketched direction.
            if (oneway)
                for (float t = 10.f; t + 4.f <= len; t += 20.f) {
                    // c is the middle of the shaft, which is 3 long. The two barbs sit 0.45 to
                    // either side and are turned inward by 35 degrees, so their front ends nearly
                    // meet about 2.1 ahead of c.
                    const vec2 c = a + d * t;
                    piece(GROUNDKIND::ARROW, c, vec2(0.5f, 3.f), yaw);
                    piece(GROUNDKIND::ARROW, c + d * 1.6f + right * 0.45f, vec2(0.35f, 1.3f), yaw - 35.f);
                    piece(GROUNDKIND::ARROW, c + d * 1.6f - right * 0.45f, vec2(0.35f, 1.3f), yaw + 35.f);
                }
            along += len;
        }
        if (r.pts.size() >= 2) {
            // Each direction runs from the neighbouring point to the end, so it points out of the
            // road and into the crossing.
            crossingEnds.push_back({r.pts.front(), glm::normalize(r.pts.front() - r.pts[1])});
            crossingEnds.push_back({r.pts.back(), glm::normalize(r.pts.back() - r.pts[r.pts.size() - 2])});
        }
    }
    // Crossings: ends with two or more other ends in reach; their centre is the mean of the cluster.
    std::vector<bool> used(crossingEnds.size(), false);
    for (size_t i = 0; i < crossingEnds.size(); ++i) {
        if (used[i]) continue;
        std::vector<size_t> cluster = {i};
        for (size_t j = 0; j < crossingEnds.size(); ++j) {
            const float d = glm::length(crossingEnds[j].first - crossingEnds[i].first);
            // Distances are measured from end i, not between the others. Ends within 0.01 count as
            // the same spot, so two roads joined end to end don't make a crossing by themselves.
            if (j != i && d > 0.01f && d < 20.f) cluster.push_back(j);
        }
        if (cluster.size() < 3) continue;
        vec2 centre(0.f);
        for (size_t k : cluster) {
            // Marked so that the same crossing is not drawn again when the loop reaches its other
            // ends.
            used[k] = true;
            centre += crossingEnds[k].first;
        }
        centre /= static_cast<float>(cluster.size());
        // The sidewalk square reaches 11 from the centre, as far as the outer edge of a road's
        // sidewalk. The asphalt reaches 9.5, which leaves a rim 1.5 wide.
        piece(GROUNDKIND::SIDEWALK, centre, vec2(22.f), 0.f);
        piece(GROUNDKIND::ASPHALT, centre, vec2(19.f), 0.f);
        for (size_t k : cluster) {
            const auto& [e, f] = crossingEnds[k];
            // s takes -5, -3, -1, 1, 3 and 5, so six stripes lie 2.4 apart, from 6 on one side of
            // the road's middle to 6 on the other. Since f points out of the road, going back 2
            // along it puts them on the road just before its end.
            const vec2 right(f.y, -f.x);
            const float yaw = headingOf(f);
            for (int s = -5; s <= 5; s += 2)
                piece(GROUNDKIND::ZEBRA, e - f * 2.f + right * (static_cast<float>(s) * 1.2f),
                      vec2(0.6f, 3.f), yaw);
        }
    }
    eng::Node* ground = child(w, world, "Ground");
    ground->setLayer("Floor");
    auto* draw = ground->add<eng::MeshDraw>();
    draw->shading = eng::ShadingAsset::get("Mat/City/Ground");
    // The list is moved into the component, so all pieces must have been added by now.
    ground->add<CityGround>()->pieces = std::move(pieces);
    eng::Node* floor = w.create("Floor", ground);
    floor->setLayer("Floor");
    // The box is 1 thick and centred at -0.5, so its top lies at y = 0. It reaches 20 past the
    // bounds on each side; the fallback bounds give 440 by 340.
    AddBox(floor, vec3(hi.x - lo.x + 40.f, 1.f, hi.y - lo.y + 40.f),
           vec3((lo.x + hi.x) * 0.5f, -0.5f, (lo.y + hi.y) * 0.5f));
}

// The district's closing walls, on "OutSideWall", low and visible.
void BlockBake::MakeDistrictWalls(eng::Node* world) {
    // Without an outside there is no edge to wall in; the ground then uses its fallback bounds and
    // the district stays open.
    if (!lots_.hasOutside) return;
    eng::World& w = host_.world();
    eng::Node* walls = child(w, world, "DistrictWalls");
    const vec2 lo(lots_.outside.x, lots_.outside.y), hi(lots_.outside.z, lots_.outside.w);
    const float h = 3.f, t = 1.f;
    struct Side {
        vec2 c, size;
    };
    // Each wall is longer than its edge by one thickness, half at either end, so the walls overlap
    // at the corners and leave no notch.
    const Side sides[] = {{{lo.x, (lo.y + hi.y) * 0.5f}, {t, hi.y - lo.y + t}},
                          {{hi.x, (lo.y + hi.y) * 0.5f}, {t, hi.y - lo.y + t}},
                          {{(lo.x + hi.x) * 0.5f, lo.y}, {hi.x - lo.x + t, t}},
                          {{(lo.x + hi.x) * 0.5f, hi.y}, {hi.x - lo.x + t, t}}};
    for (const Side& s : sides) {
        eng::Node* n = w.create("OutSideWall", walls);
        n->setLayer("OutSideWall");
        n->setPos(vec3(s.c.x, h * 0.5f, s.c.y));
        // The node's scale carries the size, so the collider and the mesh can both be unit boxes
        // about the node's centre.
        n->setLocalScale(vec3(s.size.x, h, s.size.y));
        AddBox(n, vec3(1.f), vec3(0.f));
        auto* draw = n->add<eng::MeshDraw>();
        draw->mesh = "box";
        draw->shading = eng::ShadingAsset::get("Mat/City/DistrictWall");
    }
}

// The chain of && fixes the order of the stages and skips the rest after a failure, so the scene
// is written only after Validate has passed. Import writes its materials and the pool template
// before that, so a failed run can still leave those behind.
int BlockBake::Main(const std::string& assetsDir, const std::string& outDir) {
    BlockBake bake;
    // The roads recipe's authoring templates live in the baked tree.
    eng::res().setRoots({outDir, assetsDir});
    const bool ok = bake.LoadSources(assetsDir) &&
                    bake.LoadCity((fs::path(outDir) / "authoring/Trivanes.authoring.json").string()) &&
                    bake.Generate() && bake.Import(outDir, assetsDir) && bake.Run() && bake.Validate() &&
                    bake.Write(outDir);
    for (const std::string& e : bake.errors()) std::cerr << e << "\n";
    if (!ok) std::cerr << "citybake blocks: failed\n";
    return ok ? 0 : 1;
}

}  // namespace city::bake
