/*
 * Drives the table importers, which are components that work during edit frames once their flag is
 * set. Each Import method opens an ImportRun, adds importers under its tool root, points them at
 * the scene's components, raises flags, runs frames and calls finish, which turns new log entries
 * into errors. Main loads the scenes and templates, runs the imports in order and writes the files
 * only if every step succeeded. Failures reach this code through the engine's log, so the log
 * counts taken before a step matter as much as return values.
 */
#include "authoring/bake/TablesBake.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "authoring/bake/SceneSearch.h"
#include "authoring/tools/MenuSenceReadCarData.h"
#include "authoring/tools/ReadAICarInfo.h"
#include "authoring/tools/ReadAIInfoData.h"
#include "authoring/tools/ReadAchievementData.h"
#include "authoring/tools/ReadBlockData.h"
#include "authoring/tools/ReadDailyTask.h"
#include "authoring/tools/ReadGunInfoData.h"
#include "authoring/tools/ReadGunPriseData.h"
#include "authoring/tools/ReadNPCRate.h"
#include "authoring/tools/ReadPoliceLevelData.h"
#include "authoring/tools/ReadPoliceLevelDate2.h"
#include "authoring/tools/ReadStarScores.h"
#include "authoring/tools/ReadSurvialInfo.h"
#include "authoring/tools/ReadTaskRewardInfo.h"
#include "engine/core/Log.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/Resources.h"
#include "game/missions/SurvivalModeInfo.h"
#include "game/player/VechicleController.h"

namespace city::bake {

namespace {
namespace fs = std::filesystem;

const char* kToolRoot = "TableImport";

// Adds an importer to the tool root and names its table. It stays idle as far as this code is
// concerned until the caller has set its targets and raised its flag, so the targets must be
// assigned before the next frame.
template <class T>
T* importer(eng::Node* tools, const char* table) {
    T* t = tools->add<T>();
    t->fileName = table;
    return t;
}

// Runs one frame sequence of the importers under a tool root that is removed afterwards, so the written scene
// carries only what they filled. False when any importer failed.
class ImportRun {
  public:
    // Takes the log's error and line counts before any importer exists, so finish blames this run
    // only for what was logged after this point. The host and the error list are held by reference
    // and must outlive the run.
    ImportRun(eng::EditHost& host, std::vector<std::string>& errors, const char* what)
        : host_(host),
          errors_(errors),
          what_(what),
          errorsBefore_(eng::Log::errorCount()),
          linesBefore_(eng::Log::lines().size()) {
        tools_ = host.world().create(kToolRoot);
    }
    eng::Node* tools() const { return tools_; }
    void frame() { host_.runEditFrames(1); }
    bool finish() {
        // A spawn profile past 100 leaves kinds that can never be rolled: the shipped tables never do that.
        // Each table's fault is named in the errors too, with its file, row and column.
        const std::vector<std::string> lines = eng::Log::lines();
        // Normally starts at the first line logged since construction. If the log now holds fewer
        // lines than it did then, the old position means nothing and the scan starts at 0. Only
        // lines with one of the three known phrases are copied; other errors still count through
        // the total below.
        for (size_t k = linesBefore_ <= lines.size() ? linesBefore_ : 0; k < lines.size(); ++k)
            if (lines[k].find("can never be rolled") != std::string::npos ||
                lines[k].find("(nothing of the table was written)") != std::string::npos ||
                lines[k].starts_with("No File : "))
                errors_.push_back(lines[k]);
        // The importers go with the tool root, so pointers obtained from importer() must not be
        // used after finish. This also has to come before the caller stores or writes the host.
        host_.world().destroyNow(tools_);
        tools_ = nullptr;
        if (eng::Log::errorCount() > errorsBefore_)
            errors_.push_back(std::string("citybake tables: the ") + what_ + " importers reported errors");
        // The list belongs to the caller, so entries it held before this run also make the result
        // false. Pass an empty list to learn about this run alone.
        return errors_.empty();
    }

  private:
    eng::EditHost& host_;
    std::vector<std::string>& errors_;
    const char* what_;
    int errorsBefore_;
    size_t linesBefore_;
    eng::Node* tools_ = nullptr;
};

}  // namespace

// Needs two frames because some lists must have their size before they can be filled. Targets come
// from findComp and are assigned without a test here, so an importer may be given null for a
// component the scene lacks.
bool TablesBake::ImportCity(eng::EditHost& host, std::vector<std::string>& errors) {
    eng::World& w = host.world();
    ImportRun run(host, errors, "city");
    eng::Node* tools = run.tools();

    auto* stats = importer<ReadAIInfoData>(tools, "AIInfoData");
    stats->aiInfoList = findComp<AIInfoList>(w);
    stats->poolController = findComp<NPCPoolController>(w);
    auto* rates = importer<ReadNPCRate>(tools, "NPCRate");
    rates->aiRateList = findComp<NPCGenerateInfoList>(w);
    auto* offences = importer<ReadPoliceLevelData>(tools, "PoliceLevelData");
    auto* levels = importer<ReadPoliceLevelDate2>(tools, "PoliceLevelData2");
    // Both police importers write to the same component, found once.
    offences->instance = levels->instance = findComp<PoliceLevelCtl>(w);
    auto* scores = importer<ReadStarScores>(tools, "StarScores");
    scores->taskLabelController = findComp<TaskLabelController>(w);
    scores->drivingmode = findComp<DrivingModeController>(w);
    scores->deliverMode = findComp<DeliverModeController>(w);
    scores->gunKillMode = findComp<GunKillingModeControllor>(w);
    scores->carKillMode = findComp<CarKillingModeControllor>(w);
    scores->skillMode = findComp<SkillDrivingMode>(w);
    scores->fingtingMode = findComp<FightingModeController>(w);
    scores->robCarMode = findComp<RobCarModeController>(w);
    auto* rewards = importer<ReadTaskRewardInfo>(tools, "TaskRewardInfo");
    rewards->taskRewardInfoList = findComp<TaskRewardInfoList>(w);

    // Frame 1: the one-step importers and both sizing steps (the reward sizing has no flag).
    stats->runflag = true;
    // Only the sizing flag is raised for the rates now; their fill flag waits for the second
    // frame. Raising both at once would ask for the fill before the sized list has been stored.
    rates->initArrayFlag = true;
    offences->runFlag = true;
    levels->runFlag = true;
    scores->runflag = true;
    rewards->InitArray();
    run.frame();
    // Frame 2, after the store pass: the fills of the sized lists.
    rates->runflag = true;
    rewards->runflag = true;
    run.frame();
    return run.finish();
}

// A single importer with a single step, so one frame is enough. It is kept apart from ImportCity
// so that it can run on its own.
bool TablesBake::ImportBlocks(eng::EditHost& host, std::vector<std::string>& errors) {
    ImportRun run(host, errors, "block");
    auto* blocks = importer<ReadBlockData>(run.tools(), "BlockData");
    blocks->blockMapData = findComp<BlockMapDateNew>(host.world());
    blocks->runflag = true;
    run.frame();
    return run.finish();
}

bool TablesBake::ImportMenu(eng::EditHost& host, std::vector<std::string>& errors) {
    eng::World& w = host.world();
    ImportRun run(host, errors, "menu");
    eng::Node* tools = run.tools();
    auto* hand = findComp<HandGunPageController>(w);
    auto* machine = findComp<MachineGunPageController>(w);
    auto* cars = findComp<CarPageControllor>(w);

    auto* carData = importer<MenuSenceReadCarData>(tools, "CarData");
    carData->carPage = cars;
    auto* gunInfo = importer<ReadGunInfoData>(tools, "GunInfoData");
    gunInfo->handGunPage = hand;
    gunInfo->machineGunPage = machine;
    auto* prices = importer<ReadGunPriseData>(tools, "GunPriseData");
    prices->handGunPage = hand;
    prices->machineGunPage = machine;
    prices->carPage = cars;
    auto* achievements = importer<ReadAchievementData>(tools, "AchievementData");
    achievements->achievementPage = findComp<AchievementPageController>(w);
    auto* daily = importer<ReadDailyTask>(tools, "DailyTask");
    daily->dailyTaskController = findComp<DailyTaskController>(w);

    // These importers have no sizing step, so all five flags go up together and one frame serves
    // them all.
    carData->runflag = gunInfo->runflag = prices->runflag = achievements->runflag = daily->runflag = true;
    run.frame();
    return run.finish();
}

std::vector<std::string> TablesBake::ArenaTemplates() {
    std::vector<std::string> out;
    // Gives SurvivalMode/SurvivalMode0 to SurvivalMode/SurvivalMode7. The order matters, because
    // ImportTemplates passes the arenas to the wave importer by position.
    for (int i = 0; i < 8; ++i) out.push_back("SurvivalMode/SurvivalMode" + std::to_string(i));
    return out;
}

std::vector<std::string> TablesBake::TrafficTemplates() {
    // The car table's traffic rows name the five cars; the motorbikes have no rows and keep their values.
    return {"Traffic/Car0", "Traffic/Car1", "Traffic/Car2", "Traffic/Car3", "Traffic/Car4", "Traffic/Police"};
}

// Fills components that live in other hosts' worlds while the importers live in the city's. The
// arena and car hosts must therefore stay loaded until the last frame has run, and their order
// must be that of ArenaTemplates and TrafficTemplates.
bool TablesBake::ImportTemplates(eng::EditHost& city, const std::vector<eng::EditHost*>& arenas,
                                 const std::vector<eng::EditHost*>& cars, std::vector<std::string>& errors) {
    ImportRun run(city, errors, "template");
    auto* waves = importer<ReadSurvialInfo>(run.tools(), "SurvivalInfo");
    for (eng::EditHost* a : arenas) {
        SurvivalModeInfo* info = findComp<SurvivalModeInfo>(a->world());
        if (!info) errors.push_back(a->file() + ": the arena has no SurvivalModeInfo");
        // A null is added too, so the list keeps one entry per arena and later arenas do not move
        // up. If arenas[2] lacks the component, arenas[3] is still entry 3, and the fault already
        // recorded makes finish return false.
        waves->survivalMode.emplace_back(info);
    }
    auto* traffic = importer<ReadAICarInfo>(run.tools(), "CarData");
    for (eng::EditHost* c : cars) {
        VechicleController* car = findComp<VechicleController>(c->world());
        if (!car) errors.push_back(c->file() + ": the car has no VechicleController");
        traffic->aiCarList.emplace_back(car);
    }
    // One step of the sequence: a city frame in which the importers act, then a store of every
    // template so that the next step starts from the stored data.
    auto frame = [&] {
        run.frame();
        for (eng::EditHost* a : arenas) a->storeAll();
        for (eng::EditHost* c : cars) c->storeAll();
    };
    // The wave importer's four steps, one a frame with a store between: groups, waves, entries, fill.
    waves->initDataFlag = true;
    // The traffic importer has one step, so it shares the first of the wave importer's four
    // frames.
    traffic->runflag = true;
    frame();
    waves->initDataFlag2 = true;
    frame();
    waves->initDataFlag3 = true;
    frame();
    waves->initDataFlag4 = true;
    frame();
    return run.finish();
}

// The temporary file lies beside the target, which keeps the rename within one directory. The
// folder's error code is not looked at, since a folder that could not be made shows up when the
// temporary file cannot be written.
bool TablesBake::WriteAtomically(eng::EditHost& host, const std::string& path,
                                 std::vector<std::string>& errors) {
    std::string blob;
    const std::string text = host.text(blob);
    // The text alone would be incomplete if part of the scene went to the side data, so such a
    // scene is refused before the disk is touched.
    if (!blob.empty()) {
        errors.push_back(path + ": a scene with a binary side file is not written by this recipe");
        return false;
    }
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    const std::string tmp = path + ".tmp";
    if (!eng::writeTextFile(tmp, text)) {
        errors.push_back(tmp + ": cannot write the file");
        return false;
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        errors.push_back(path + ": cannot replace the file: " + ec.message());
        // The message above is built first because this call overwrites ec.
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

int TablesBake::Main(const std::string& assetsDir, const std::string& outDir) {
    // Templates can come from the baked tree as well as from the sources, so both are roots. The
    // cache is cleared so that nothing loaded earlier is reused.
    eng::res().setRoots({outDir, assetsDir});
    eng::res().clearCache();
    std::vector<std::string> errors;
    const std::string cityFile = (fs::path(outDir) / "scenes/Trivanes.json").string();
    // The menu is read from the assets but written under outDir, whereas the city is read from and
    // written to the same baked file.
    const std::string menuSource = (fs::path(assetsDir) / "scenes/MenuSence.json").string();
    eng::EditHost city, menu;
    // A reference that does not resolve (a template not baked yet) would be written back as none, so a scene
    // that logs errors while loading is not imported.
    auto cleanLoad = [&](eng::EditHost& host, const std::string& file, const char* why) {
        const int before = eng::Log::errorCount();
        if (!host.load(file)) {
            errors.push_back(file + ": " + why);
            return false;
        }
        if (eng::Log::errorCount() > before) {
            errors.push_back(file + ": logged errors while loading (above); a template it names is missing");
            return false;
        }
        return true;
    };
    // From here ok short-circuits each step: after the first failure the later loads and imports
    // are skipped, and so are all writes.
    bool ok = cleanLoad(city, cityFile, "cannot load the city (run the blocks recipe first)");
    ok = ok && ImportCity(city, errors);
    ok = ok && cleanLoad(menu, menuSource, "cannot load the menu scene");
    ok = ok && ImportMenu(menu, errors);
    // The arenas and traffic cars, baked by their own recipes before this one.
    std::vector<std::unique_ptr<eng::EditHost>> hosts;
    // These lists only borrow. The hosts are owned through unique_ptr, so their addresses stay
    // valid while the owning vector grows.
    std::vector<eng::EditHost*> arenas, cars;
    auto loadTemplates = [&](const std::vector<std::string>& paths, std::vector<eng::EditHost*>& into) {
        for (const std::string& p : paths) {
            const std::string file = (fs::path(outDir) / "templates" / (p + ".json")).string();
            hosts.push_back(std::make_unique<eng::EditHost>());
            const int before = eng::Log::errorCount();
            // A failed template does not end the loop, so every bad one in the list is named in a
            // single run. Its host is still added to the list, which does no harm because ok is
            // false and the import is skipped.
            if (!hosts.back()->load(file) || eng::Log::errorCount() > before) {
                errors.push_back(file +
                                 ": cannot load the template (run the arenas and vehicles recipes first)");
                ok = false;
            }
            into.push_back(hosts.back().get());
        }
    };
    if (ok) loadTemplates(ArenaTemplates(), arenas);
    if (ok) loadTemplates(TrafficTemplates(), cars);
    ok = ok && ImportTemplates(city, arenas, cars, errors);
    // Everything read cleanly before anything is written.
    ok = ok && WriteAtomically(city, cityFile, errors) &&
         WriteAtomically(menu, (fs::path(outDir) / "scenes/MenuSence.json").string(), errors);
    // Each file is replaced on its own, and the first failed write keeps the remaining ones from
    // being tried.
    for (eng::EditHost* h : arenas) ok = ok && WriteAtomically(*h, h->file(), errors);
    for (eng::EditHost* h : cars) ok = ok && WriteAtomically(*h, h->file(), errors);
    for (const std::string& e : errors) std::cerr << e << "\n";
    if (!ok) std::cerr << "citybake tables: failed\n";
    return ok ? 0 : 1;
}

}  // namespace city::bake
