// The tuning-table importers on tiny tables: the table form, each importer's mapping of rows and columns to
// fields, and the rule that a table with any bad cell or missing position changes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "authoring/tools/MenuSenceReadCarData.h"
#include "authoring/tools/ReadAICarInfo.h"
#include "authoring/tools/ReadBlockData.h"
#include "authoring/tools/ReadGunInfoData.h"
#include "authoring/tools/ReadNPCRate.h"
#include "authoring/tools/ReadPoliceLevelDate2.h"
#include "authoring/tools/ReadStarScores.h"
#include "authoring/tools/ReadSurvialInfo.h"
#include "authoring/tools/ReadTaskRewardInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "game/player/HealthController.h"

namespace city::test {
namespace {

namespace fs = std::filesystem;

// Runs each importer on a small table written for the test and checks which fields it changed.
// Grid builds the text, table() stores it in a temporary asset folder, importer() creates the
// component that reads it, and tick() raises one of its flags and runs a frame. Most importers
// fill lists that already have their size, so tests size the targets first and often preset values
// that a skipped write leaves visible. Messages collect in a log shared by the whole process, so a
// test that runs several imports clears it in between.
bool logged(const std::string& part) {
    for (const auto& l : eng::Log::lines())
        if (l.find(part) != std::string::npos) return true;
    return false;
}

/// A table of rows x columns, every cell "0" but the header row; cells set by (row, column).
struct Grid {
    std::vector<std::vector<std::string>> cells;
    // Needs at least one row, as the body writes the header into row 0.
    Grid(int rows, int columns)
        : cells(static_cast<size_t>(rows), std::vector<std::string>(static_cast<size_t>(columns), "0")) {
        for (auto& c : cells[0]) c = "h";
    }
    // Positions count from 0 with the header as row 0, the same numbering the importers use in
    // their messages. They are not range-checked. Returning the grid allows calls to be chained.
    Grid& set(int r, int c, std::string v) {
        cells[static_cast<size_t>(r)][static_cast<size_t>(c)] = std::move(v);
        return *this;
    }
    std::string text(const char* eol = "\n") const {
        std::string out;
        for (size_t r = 0; r < cells.size(); ++r) {
            // The comma goes before every cell but the first, so a row has no trailing separator.
            // Cells are not quoted: a comma inside one would split it in two.
            for (size_t c = 0; c < cells[r].size(); ++c) out += (c ? "," : "") + cells[r][c];
            out += eol;
        }
        return out;
    }
};

class TableImportTest : public ::testing::Test {
  protected:
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("table_import_" + std::to_string(getpid()));
    // Taken while the fixture is constructed, before SetUp replaces the roots. The resource store
    // is shared by all tests in the process, so the old roots have to be put back.
    std::vector<std::string> savedRoots = eng::res().roots();
    eng::Engine engine;
    eng::World& w = engine.world();

    void SetUp() override {
        eng::Log::setEcho(false);
        eng::Log::clear();
        fs::create_directories(dir / "TXTDATA");
        eng::res().setRoots({dir.string()});
        // Drops what earlier tests loaded, as a table of the same name from another root could
        // otherwise be served again.
        eng::res().clearCache();
        w.setEditMode(true);
    }
    void TearDown() override {
        // The roots are restored before the folder goes, so the shared store is not left pointing
        // at a deleted directory.
        eng::res().setRoots(savedRoots);
        eng::res().clearCache();
        fs::remove_all(dir);
    }
    void table(const std::string& name, const std::string& text) {
        // Binary mode keeps "\r\n" and "\n" exactly as given on every platform. The stream is a
        // temporary, so the file is closed and complete when this statement ends. Clearing the
        // cache afterwards makes a rewritten table of the same name visible to the next import.
        std::ofstream(dir / "TXTDATA" / (name + ".csv"), std::ios::binary) << text;
        eng::res().clearCache();
    }
    template <class T>
    T* add(const char* name = "C") {
        return w.create(name)->add<T>();
    }
    template <class T>
    T* importer(const std::string& file) {
        T* t = add<T>("Importer");
        t->fileName = file;
        return t;
    }
    void tick(bool& flag) {
        // Takes the importer's own flag by reference. One frame has to be enough for the importer
        // to notice it, do its work and lower it again. This also holds when the table is refused,
        // so a bad table is not retried on every frame.
        flag = true;
        engine.runFrames(1);
        EXPECT_FALSE(flag);
    }
};

TEST_F(TableImportTest, TablesSplitAtLineFeedsAndCommasAndNumbersParseStrictly) {
    // Mixes both kinds of line end on purpose. The carriage return must not stay attached to "c",
    // and the empty cell between the two commas has to survive, or later columns would move left.
    const auto rows = ReadTXT::Split("a,b,,c\r\n1,2\n");
    ASSERT_EQ(rows.size(), 2u) << "the final empty line is ignored";
    EXPECT_EQ(rows[0], (std::vector<std::string>{"a", "b", "", "c"}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(ReadTXT::Split("x\n\ny").size(), 3u) << "an empty line inside keeps the rows' numbering";
    // Blanks and a carriage return around a number are accepted, but anything else left over makes
    // the whole cell invalid.
    EXPECT_EQ(ReadTXT::ParseInt(" 12\r"), 12);
    EXPECT_EQ(ReadTXT::ParseInt("-3"), -3);
    EXPECT_FALSE(ReadTXT::ParseInt("1.5"));
    EXPECT_FALSE(ReadTXT::ParseInt(""));
    // Too large for a 32-bit int, so it counts as no number instead of wrapping around.
    EXPECT_FALSE(ReadTXT::ParseInt("99999999999"));
    EXPECT_EQ(ReadTXT::ParseFloat("0.5"), 0.5f);
    EXPECT_EQ(ReadTXT::ParseFloat(" 2 "), 2.f);
    // A decimal comma is refused and not read as 0, and "inf" is refused although the standard
    // parsing functions accept it.
    EXPECT_FALSE(ReadTXT::ParseFloat("0,5"));
    EXPECT_FALSE(ReadTXT::ParseFloat("inf"));
}

TEST_F(TableImportTest, LineEndsDoNotChangeAnImport) {
    Grid g(6, 6);
    // Every row gets its own values: row 3 holds 30 in column 1 and 3.5 in column 5. A row or
    // column that is off by one would therefore show.
    for (int i = 1; i <= 5; ++i) g.set(i, 1, std::to_string(i * 10)).set(i, 5, std::to_string(i) + ".5");
    std::vector<int> scores[2];
    std::vector<float> safe[2];
    int k = 0;
    for (const char* eol : {"\n", "\r\n"}) {
        table("PoliceLevelData2", g.text(eol));
        auto* police = add<PoliceLevelCtl>();
        // The importer fills lists of five entries, one for each table row. The preset -1 differs
        // from every cell, so an entry that was not written cannot pass for an imported one.
        for (auto* v :
             {&police->levelScorce, &police->policeCarNum, &police->policeNum, &police->policeLevel})
            v->assign(5, -1);
        police->safeDis.assign(5, -1.f);
        auto* t = importer<ReadPoliceLevelDate2>("PoliceLevelData2");
        t->instance = police;
        tick(t->runFlag);
        scores[k] = police->levelScorce;
        // The index moves on only here, after both results of this pass are stored, so scores and
        // safe keep the same slot for the same line end.
        safe[k++] = police->safeDis;
    }
    EXPECT_EQ(scores[0], (std::vector<int>{10, 20, 30, 40, 50}));
    EXPECT_EQ(scores[0], scores[1]);
    EXPECT_EQ(safe[0], (std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f, 5.5f}));
    EXPECT_EQ(safe[0], safe[1]);
    EXPECT_EQ(eng::Log::errorCount(), 0);
}

TEST_F(TableImportTest, SpawnProfilesHoldRunningThresholdsOfTheListedKinds) {
    // Rows from 2 on are the 13 NPC kinds and columns from 3 on the 12 profiles. The cells set
    // here give profile 0 two kinds and profile 1 one.
    Grid g(15, 15);
    g.set(2, 3, "0.5").set(4, 3, "0.05");
    g.set(3, 4, "0.1");
    table("NPCRate", g.text());
    auto* list = add<NPCGenerateInfoList>();
    // The list has its 12 profiles, but the importer's own sizing step has not run yet, so the
    // first fill is expected to be refused.
    list->infoList.resize(12);
    auto* t = importer<ReadNPCRate>("NPCRate");
    t->aiRateList = list;
    tick(t->runflag);
    EXPECT_TRUE(logged("not sized")) << "the fill needs the sizing first";
    EXPECT_TRUE(list->infoList[0].aiInfo.empty());
    // Removes the refusal from the log, so that the error count at the end covers only the two
    // runs below.
    eng::Log::clear();
    tick(t->initArrayFlag);
    tick(t->runflag);
    const NPCGenerateInfo& p0 = list->infoList[0];
    ASSERT_EQ(p0.aiInfo.size(), 2u);
    EXPECT_EQ(p0.aiInfo[0].typeIndex, NPCTYPE::NORMALBLACK_PUNCH);   // row 2
    EXPECT_EQ(p0.aiInfo[1].typeIndex, NPCTYPE::GANSTARWHITE_PUNCH);  // row 4
    EXPECT_EQ(p0.aiInfo[1].level, 0);
    // A cell is multiplied by 200 and added to the sum so far: 0.5 gives 100, and 0.05 adds 10 to
    // make 110. In profile 1, 0.1 gives 20.
    EXPECT_EQ(p0.rate, (std::vector<int>{100, 110}));
    EXPECT_EQ(p0.sumAttackAIRate, 110);
    // A sum above 100 is reported but still stored, and it does not count as an error, as the
    // check at the end of the test shows.
    EXPECT_TRUE(logged("spawn profile 0 sums to 110"));
    ASSERT_EQ(list->infoList[1].aiInfo.size(), 1u);
    EXPECT_EQ(list->infoList[1].aiInfo[0].typeIndex, NPCTYPE::NORMALBLACK_HG);
    EXPECT_EQ(list->infoList[1].rate, (std::vector<int>{20}));
    // A column of zeros gives an empty profile: kinds with a zero cell are left out of the list.
    EXPECT_TRUE(list->infoList[5].aiInfo.empty());
    EXPECT_EQ(eng::Log::errorCount(), 0);
}

TEST_F(TableImportTest, StarScoresGiveThresholdsRewardIndicesAndTimes) {
    // A header and 32 rows, one for each reward index, so a row's number is its reward index plus
    // 1. Row 5 is the first driving mission with index 4, and row 25 the first fighting mission
    // with index 24.
    Grid g(33, 6);
    g.set(1, 3, "10").set(1, 4, "20").set(1, 5, "30");
    g.set(5, 2, "120");
    g.set(25, 2, "90");
    table("StarScores", g.text());
    auto* tasks = add<TaskLabelController>();
    for (auto* v : {&tasks->survivalTaskInfo, &tasks->drivingTaskInfo, &tasks->deliverTaskInfo,
                    &tasks->gunKillingTaskInfo, &tasks->carKillingTaskInfo, &tasks->skillDrivingTaskInfo,
                    &tasks->fightingTaskInfo, &tasks->robbingCarTaskInfo})
        v->resize(v == &tasks->survivalTaskInfo ? 8 : 4);
    auto* t = importer<ReadStarScores>("StarScores");
    t->taskLabelController = tasks;
    t->drivingmode = add<DrivingModeController>();
    t->deliverMode = add<DeliverModeController>();
    t->gunKillMode = add<GunKillingModeControllor>();
    t->carKillMode = add<CarKillingModeControllor>();
    t->skillMode = add<SkillDrivingMode>();
    t->fingtingMode = add<FightingModeController>();
    t->robCarMode = add<RobCarModeController>();
    // Each mode keeps its times in a list of its own, which must have an entry for every mission
    // before the import. The fighting times are whole numbers, the others floats.
    t->drivingmode->startSetTime.assign(4, 0.f);
    t->deliverMode->setTime.assign(4, 0.f);
    t->gunKillMode->gunKillingMissionTime.assign(4, 0.f);
    t->carKillMode->carKillingMissionTime.assign(4, 0.f);
    t->skillMode->skillDrivingMissionTime.assign(4, 0.f);
    t->fingtingMode->levelTime.assign(4, 0);
    t->robCarMode->setTime.assign(4, 0.f);
    tick(t->runflag);
    ASSERT_EQ(eng::Log::errorCount(), 0) << eng::Log::lines().back();
    // Row 1 is written to both survival missions 0 and 1. Mission 7 takes the fourth row in the
    // same way, which gives it reward index 3.
    for (int m : {0, 1}) {
        EXPECT_EQ(tasks->survivalTaskInfo[static_cast<size_t>(m)].starScore,
                  (std::array<int, 3>{10, 20, 30}));
        EXPECT_EQ(tasks->survivalTaskInfo[static_cast<size_t>(m)].rewardIndex, 0);
    }
    EXPECT_EQ(tasks->survivalTaskInfo[7].rewardIndex, 3);
    EXPECT_EQ(tasks->drivingTaskInfo[0].rewardIndex, 4);
    EXPECT_EQ(t->drivingmode->startSetTime[0], 120.f);
    EXPECT_EQ(t->fingtingMode->levelTime[0], 90);
    EXPECT_EQ(tasks->robbingCarTaskInfo[3].rewardIndex, 31);
    // The counter ends one past the last index it gave out, which was 31 for the last car robbery.
    EXPECT_EQ(t->rewardIndex, 32);
    // A time list shorter than its missions changes nothing at all.
    t->robCarMode->setTime.resize(3);
    // Changes a cell of the first row, which belongs to a mission kind whose own lists are all
    // right. If the importer wrote before checking everything, the score would turn from 10 into
    // 11.
    g.set(1, 3, "11");
    table("StarScores", g.text());
    tick(t->runflag);
    EXPECT_EQ(tasks->survivalTaskInfo[0].starScore[0], 10);
    EXPECT_TRUE(logged("a mission time list has 3 entries"));
}

TEST_F(TableImportTest, RewardsSkipAbsentItemsAndKeepUnknownKinds) {
    // Columns 6 to 11 hold cash, gold and the kit rate. Then come three items of three columns
    // each, kind, index and rate, starting at columns 12, 15 and 18.
    Grid g(3, 21);
    g.set(1, 6, "100").set(1, 7, "200").set(1, 8, "300").set(1, 9, "2").set(1, 10, "3").set(1, 11, "0.3");
    g.set(1, 12, "3").set(1, 13, "4").set(1, 14, "0.5");   // item 0: kind 3 keeps the kind
    g.set(1, 15, "-1").set(1, 16, "9").set(1, 17, "0.9");  // item 1 absent
    g.set(1, 18, "0").set(1, 19, "5").set(1, 20, "0.25");  // item 2 present
    // The first item of row 2 keeps its zero cells and is present; only the other two are marked
    // absent with -1.
    g.set(2, 15, "-1").set(2, 18, "-1");
    table("TaskRewardInfo", g.text());
    auto* list = add<TaskRewardInfoList>();
    list->taskRewardList.resize(2);
    auto* t = importer<ReadTaskRewardInfo>("TaskRewardInfo");
    t->taskRewardInfoList = list;
    // Sizes the item lists by counting the items whose kind is not -1, which gives two for row 1
    // and one for row 2. It has to run before the fill.
    t->InitArray();
    ASSERT_EQ(list->taskRewardList[0].itemList.size(), 2u);
    // Preset to a kind the table does not name, so that the check below can tell whether the fill
    // left it alone.
    list->taskRewardList[0].itemList[0].itemType = ITEMTYPE::CAR;
    tick(t->runflag);
    ASSERT_EQ(eng::Log::errorCount(), 0);
    const TaskRewardInfo& r = list->taskRewardList[0];
    EXPECT_EQ(r.cashOneStar, 100);
    EXPECT_EQ(r.cashThreeStar, 300);
    EXPECT_EQ(r.threeStarGold, 3);
    EXPECT_EQ(r.kitRate, 30);
    EXPECT_EQ(r.itemList[0].itemType, ITEMTYPE::CAR) << "a kind of 3 leaves the kind";
    EXPECT_EQ(r.itemList[0].index, 4);
    EXPECT_EQ(r.itemList[0].rate, 50);
    EXPECT_EQ(r.itemList[1].itemType, ITEMTYPE::HANDGUN)
        << "item 2 fills the second slot from its own columns";
    // The absent item's index 9 and rate 0.9 must not show up here. The values come from columns
    // 19 and 20: index 5, and 0.25 as 25 percent.
    EXPECT_EQ(r.itemList[1].index, 5);
    EXPECT_EQ(r.itemList[1].rate, 25);
    EXPECT_EQ(list->taskRewardList[1].itemList.size(), 1u);
}

TEST_F(TableImportTest, CarTableFillsPlayerCarsThenTrafficCars) {
    Grid g(17, 7);
    // Every cell reveals its row: speed 100 + r, steering r + 0.25, health 1000 + r. Quarters are
    // exact in binary, so the steering values can be compared for equality.
    for (int r = 1; r < 17; ++r)
        g.set(r, 3, std::to_string(100 + r))
            .set(r, 4, std::to_string(r) + ".25")
            .set(r, 5, "5")
            .set(r, 6, std::to_string(1000 + r));
    table("CarData", g.text());
    auto* page = add<CarPageControllor>();
    page->itemCarList.resize(5);
    for (auto& c : page->itemCarList) {
        c.maxSpeedLevelList.assign(3, -1.f);
        c.maxSteerAngleLevelList.assign(3, -1.f);
        c.maxSpeedSteerAngleLevelList.assign(3, -1.f);
        c.maxHealthLevelList.assign(3, -1);
    }
    auto* cars = importer<MenuSenceReadCarData>("CarData");
    cars->carPage = page;
    tick(cars->runflag);
    // Each car takes three rows in a row, so level l of car c is row 1 + 3 * c + l. Car 3 at level
    // 2 reads row 12, hence the health of 1012 below.
    EXPECT_EQ(page->itemCarList[0].maxSpeedLevelList, (std::vector<float>{101, 102, 103}));
    EXPECT_EQ(page->itemCarList[3].maxHealthLevelList[2], 1012);
    // This car has a single row, 13. Its other two levels keep the preset -1.
    EXPECT_EQ(page->itemCarList[4].maxSpeedLevelList, (std::vector<float>{113, -1, -1}))
        << "entry 4: level 0 only";
    // The second importer reads the same file from where the first one stops: traffic car 0 takes
    // row 14 and car 1 row 15.
    auto* traffic = importer<ReadAICarInfo>("CarData");
    for (int i = 0; i < 3; ++i) {
        eng::Node* n = w.create("Traffic" + std::to_string(i));
        auto* v = n->add<VechicleController>();
        v->carHealth = n->add<HealthController>();
        // A health value found nowhere in the table, so an untouched car can be told from an
        // imported one.
        v->carHealth->maxHealthVal = v->carHealth->healthVal = 7.f;
        traffic->aiCarList.push_back(v);
    }
    tick(traffic->runflag);
    EXPECT_EQ(traffic->aiCarList[0]->maxSpeed, 114.f);
    EXPECT_EQ(traffic->aiCarList[1]->maxSteerAngle, 15.25f);
    EXPECT_EQ(traffic->aiCarList[1]->carHealth->maxHealthVal, 1015.f);
    EXPECT_EQ(traffic->aiCarList[1]->carHealth->healthVal, 1015.f);
    EXPECT_EQ(traffic->aiCarList[2]->carHealth->maxHealthVal, 7.f) << "the last car keeps its values";
    EXPECT_EQ(eng::Log::errorCount(), 0);
}

TEST_F(TableImportTest, BlockTableIsTheGridOnItsSide) {
    // The table rows run along x and the columns along y, while the map is a list of y lines with
    // x entries inside. The import has to swap the two.
    Grid g(4, 19);
    g.set(2, 16, "7");  // block x 1, y 2
    table("BlockData", g.text());
    auto* map = add<BlockMapDateNew>();
    map->blockLine.resize(3);
    for (auto& l : map->blockLine) l.blockLine.resize(3);
    auto* t = importer<ReadBlockData>("BlockData");
    t->blockMapData = map;
    tick(t->runflag);
    EXPECT_EQ(map->blockLine[2].blockLine[1].aiRateIndex, 7);
    // The mirrored position has to stay 0; it would hold the 7 if x and y were mixed up.
    EXPECT_EQ(map->blockLine[1].blockLine[2].aiRateIndex, 0);
    // There are 12 spawn profiles, 0 to 11, so 12 is the first index out of range. The message
    // names the cell by row and column, both counted from 0.
    g.set(1, 18, "12");
    table("BlockData", g.text());
    tick(t->runflag);
    EXPECT_TRUE(logged("BlockData.csv:1:18: spawn profile 12"));
    EXPECT_EQ(map->blockLine[2].blockLine[1].aiRateIndex, 7);
}

TEST_F(TableImportTest, SurvivalWavesAreCountedWithinTheirMissionAndGroup) {
    // The columns are mission, group, wave, delay and kind. A blank cell continues the value above
    // it, and the "#" in the mission column also leaves the mission unchanged. Missions count from
    // 1, so mission 1 fills the first arena. The last row has no line end and still has to be
    // read.
    table("SurvivalInfo", "m,g,w,d,k\n1,0,0,3,2\n#,,1,5,4\n,1,0,0,6\n2,0,0,2,0\n,,1,2,0");
    auto* t = importer<ReadSurvialInfo>("SurvivalInfo");
    SurvivalModeInfo* arenas[2] = {add<SurvivalModeInfo>("A0"), add<SurvivalModeInfo>("A1")};
    for (auto* a : arenas) t->survivalMode.push_back(a);
    // The import is split into four steps, each with its own flag. They are run in this order, one
    // per frame, and stape stands at 3 after the last.
    tick(t->initDataFlag);
    tick(t->initDataFlag2);
    tick(t->initDataFlag3);
    tick(t->initDataFlag4);
    ASSERT_EQ(eng::Log::errorCount(), 0) << eng::Log::lines().back();
    EXPECT_EQ(t->stape, 3);
    const auto& m0 = arenas[0]->npcGroupList;
    ASSERT_EQ(m0.size(), 2u);
    ASSERT_EQ(m0[0].waveInfoList.size(), 2u);
    ASSERT_EQ(m0[1].waveInfoList.size(), 1u) << "a group's waves end where the next group starts";
    EXPECT_EQ(m0[0].waveInfoList[0].waveAIList[0].typeIndex, static_cast<NPCTYPE>(2));
    EXPECT_EQ(m0[0].waveInfoList[0].delayTime, 3.f);
    // This wave comes from the "#" row: kind 4 with a delay of 5, still in mission 1, group 0.
    EXPECT_EQ(m0[0].waveInfoList[1].waveAIList[0].typeIndex, static_cast<NPCTYPE>(4));
    EXPECT_EQ(m0[0].waveInfoList[1].delayTime, 5.f);
    EXPECT_EQ(m0[1].waveInfoList[0].waveAIList[0].typeIndex, static_cast<NPCTYPE>(6));
    EXPECT_EQ(m0[0].waveInfoList[0].waveAIList[0].level, 0);
    const auto& m1 = arenas[1]->npcGroupList;
    // Counting starts anew for each mission. Without that, the groups and waves of the first
    // mission would be added to this one.
    ASSERT_EQ(m1.size(), 1u);
    ASSERT_EQ(m1[0].waveInfoList.size(), 2u);
    for (const auto& wave : m1[0].waveInfoList) {
        EXPECT_EQ(wave.waveAIList[0].typeIndex, static_cast<NPCTYPE>(0));
        EXPECT_EQ(wave.waveAIList[0].level, 1);
        EXPECT_EQ(wave.delayTime, 2.f);
    }
}

TEST_F(TableImportTest, ABadCellOrAMissingTableChangesNothing) {
    Grid g(35, 8);
    // 33 rows are three levels for each of the 6 handguns and 5 machine guns sized below. The text
    // in row 7 leaves valid rows both before and after it.
    for (int r = 2; r < 35; ++r)
        g.set(r, 3, "24").set(r, 4, "14").set(r, 5, "3.2").set(r, 6, "0.8").set(r, 7, "1.4");
    g.set(7, 5, "abc");
    table("GunInfoData", g.text());
    auto* hand = add<HandGunPageController>();
    auto* machine = add<MachineGunPageController>();
    hand->itemHandGunList.resize(6);
    machine->itemMachineGunList.resize(5);
    for (auto* list : {&hand->itemHandGunList, &machine->itemMachineGunList})
        for (auto& gun : *list) {
            gun.damageLevelList.assign(3, 1.f);
            gun.bulletNumLevelList.assign(3, 1);
            gun.shotIntervalLevelList.assign(3, 1.f);
            gun.accuracyLevelList.assign(3, 1.f);
            gun.reloadLevelList.assign(3, 1.f);
        }
    auto* t = importer<ReadGunInfoData>("GunInfoData");
    t->handGunPage = hand;
    t->machineGunPage = machine;
    tick(t->runflag);
    // One bad cell gives exactly one error, so the message below is the only one raised by this
    // import.
    EXPECT_EQ(eng::Log::errorCount(), 1);
    EXPECT_TRUE(logged("GunInfoData.csv:7:5: \"abc\" is not a number"));
    EXPECT_EQ(hand->itemHandGunList[0].damageLevelList[0], 1.f) << "rows before the bad cell are not written";
    EXPECT_EQ(machine->itemMachineGunList[4].reloadLevelList[2], 1.f);
    // A gun firing 0 shots per second, or reloading in no time or less, fails the same way.
    struct Bad {
        int col;
        const char* cell;
        const char* message;
    };
    for (const Bad& b : {Bad{5, "0", "GunInfoData.csv:7:5: a gun must fire"},
                         Bad{7, "0", "GunInfoData.csv:7:7: a gun's reload time must be above 0"},
                         Bad{7, "-1.5", "GunInfoData.csv:7:7: a gun's reload time must be above 0"}}) {
        SCOPED_TRACE(b.message);
        // Mends both columns before breaking one, so each case has a single fault and does not
        // depend on the case before it.
        g.set(7, 5, "3.2").set(7, 7, "1.4").set(7, b.col, b.cell);
        table("GunInfoData", g.text());
        // Two of the cases expect the same message, so an old one left in the log would let the
        // later case pass without being tested.
        eng::Log::clear();
        tick(t->runflag);
        EXPECT_TRUE(logged(b.message));
        EXPECT_EQ(hand->itemHandGunList[0].damageLevelList[0], 1.f);
    }
    g.set(7, 7, "1.4");
    // The whole table, once mended.
    g.set(7, 5, "3.2");
    // The same importer is used again after the refusals, which shows that a failed run does not
    // stop a later one from writing.
    table("GunInfoData", g.text());
    eng::Log::clear();
    tick(t->runflag);
    EXPECT_EQ(eng::Log::errorCount(), 0);
    EXPECT_EQ(hand->itemHandGunList[0].damageLevelList[0], 24.f);
    // The last level of the last gun, so the import reached the end of the table. Shots per second
    // are turned into seconds per shot.
    EXPECT_FLOAT_EQ(machine->itemMachineGunList[4].shotIntervalLevelList[2], 1.f / 3.2f);
    // A missing table.
    t->fileName = "NoSuchTable";
    eng::Log::clear();
    tick(t->runflag);
    EXPECT_TRUE(logged("No File : NoSuchTable"));
    EXPECT_EQ(eng::Log::errorCount(), 1);
    // The values from the good import stay in place when the next table cannot be found.
    EXPECT_EQ(hand->itemHandGunList[0].damageLevelList[0], 24.f);
}

}  // namespace
}  // namespace city::test
