// The validator's table checks on the baked scenes with broken copies of the shipped tables: each fault is
// refused with the position it comes from, and the shipped tables pass.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "authoring/bake/TableChecks.h"
#include "authoring/tools/ReadTXT.h"
#include "engine/core/Log.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/Resources.h"
#include "game/missions/TaskLabelController.h"

namespace city::test {
namespace {

namespace fs = std::filesystem;

// The shipped tables copied into a scratch root that the resources read first, the baked scenes loaded once.
class TableChecksTest : public ::testing::Test {
  protected:
    static inline fs::path root;
    static inline std::vector<std::string> savedRoots;
    static inline eng::EditHost* city = nullptr;
    static inline eng::EditHost* menu = nullptr;

    static void SetUpTestSuite() {
        eng::Log::setEcho(false);
        root = fs::temp_directory_path() / ("city-table-checks-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "TXTDATA");
        fs::copy(fs::path(CITY_ASSETS) / "TXTDATA", root / "TXTDATA");
        savedRoots = eng::res().roots();
        eng::res().setRoots({root.string(), CITY_BAKED, CITY_ASSETS});
        eng::res().clearCache();
        city = new eng::EditHost;
        menu = new eng::EditHost;
        ASSERT_TRUE(city->load(std::string(CITY_BAKED) + "/scenes/Trivanes.json"));
        ASSERT_TRUE(menu->load(std::string(CITY_BAKED) + "/scenes/MenuSence.json"));
        // The tables are read from the scratch copies alone, so a removed one is missing.
        eng::res().setRoots({root.string(), CITY_BAKED});
    }
    static void TearDownTestSuite() {
        delete city;
        delete menu;
        eng::res().setRoots(savedRoots);
        eng::res().clearCache();
        fs::remove_all(root);
    }
    static fs::path table(const std::string& name) { return root / "TXTDATA" / (name + ".csv"); }
    // The table with one cell replaced (row and column from 0, as the importers count them).
    static void setCell(const std::string& name, size_t row, size_t column, const std::string& value) {
        std::string text;
        ASSERT_TRUE(eng::readTextFile((fs::path(CITY_ASSETS) / "TXTDATA" / (name + ".csv")).string(), text));
        auto rows = ReadTXT::Split(text);
        ASSERT_LT(row, rows.size());
        ASSERT_LT(column, rows[row].size());
        rows[row][column] = value;
        std::string out;
        for (const auto& r : rows) {
            for (size_t c = 0; c < r.size(); ++c) out += (c ? "," : "") + r[c];
            out += "\n";
        }
        ASSERT_TRUE(eng::writeTextFile(table(name).string(), out));
    }
    static void restore(const std::string& name) {
        fs::copy_file(fs::path(CITY_ASSETS) / "TXTDATA" / (name + ".csv"), table(name),
                      fs::copy_options::overwrite_existing);
    }
    static std::vector<std::string> run() {
        eng::res().clearCache();
        std::vector<std::string> errors;
        bake::TableChecks::Run(*city, *menu, errors);
        return errors;
    }
    static std::string joined(const std::vector<std::string>& lines) {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
};

TEST_F(TableChecksTest, TheShippedTablesPass) {
    const auto errors = run();
    EXPECT_TRUE(errors.empty()) << joined(errors);
}

TEST_F(TableChecksTest, EveryBrokenTableIsRefusedWithItsPosition) {
    struct Case {
        const char* table;
        size_t row, column;
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"GunInfoData", 3, 5, "0", "GunInfoData.csv:3:5:"},       // a gun level at 0 shots per second
        {"GunInfoData", 7, 5, "abc", "GunInfoData.csv:7:5:"},     // a cell that does not parse
        {"NPCRate", 2, 3, "0.6", "spawn profile 0 sums to 120"},  // a profile over 100
        {"BlockData", 1, 18, "12", "BlockData.csv:1:18:"},        // a block profile of 12
        {"DailyTask", 4, 3, "0", "DailyTask.csv:4:3:"},           // a daily target of 0
        {"GunPriseData", 2, 3, "3", "GunPriseData.csv:2:3: unlockByLevel 3"},  // unlock column off the store
        {"PoliceLevelData2", 2, 2, "", "PoliceLevelData2.csv:2:2:"},           // an empty cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.expected);
        setCell(c.table, c.row, c.column, c.value);
        const std::string errors = joined(run());
        restore(c.table);
        EXPECT_NE(errors.find(c.expected), std::string::npos) << errors;
    }
    // A missing table.
    fs::remove(table("DailyTask"));
    const std::string missing = joined(run());
    restore("DailyTask");
    EXPECT_NE(missing.find("No File : DailyTask"), std::string::npos) << missing;
    // The shipped tables again, after every fault: a refused table wrote nothing.
    const auto again = run();
    EXPECT_TRUE(again.empty()) << joined(again);
}

TEST_F(TableChecksTest, AMissionListOfTheWrongLengthIsNamedByItsObject) {
    TaskLabelController* tasks = nullptr;
    for (eng::Node* r : city->world().roots())
        r->visit([&](eng::Node* n) {
            if (!tasks) tasks = n->find<TaskLabelController>();
        });
    ASSERT_TRUE(tasks);
    const auto kept = tasks->carKillingTaskInfo;
    tasks->carKillingTaskInfo.push_back(kept.back());
    const std::string errors = joined(run());
    tasks->carKillingTaskInfo = kept;
    EXPECT_NE(errors.find("Systems/Registry:TaskLabelController.carKillingTaskInfo has 5 entries"),
              std::string::npos)
        << errors;
}

TEST(RouteLevels, TheShippedRoutesPassAndAShortOneIsRefusedAtItsLine) {
    std::vector<std::string> errors;
    EXPECT_TRUE(bake::TableChecks::Routes(std::string(CITY_ASSETS) + "/city/routes.txt", errors))
        << (errors.empty() ? "" : errors.front());
    const fs::path bad = fs::temp_directory_path() / ("city-routes-" + std::to_string(getpid()) + ".txt");
    ASSERT_TRUE(eng::writeTextFile(bad.string(), "level 0\nstart 0 0 90\ncube 10 0\nlevel 1\nstart 1 2 x\n"));
    errors.clear();
    EXPECT_FALSE(bake::TableChecks::Routes(bad.string(), errors));
    fs::remove(bad);
    const std::string all = [&] {
        std::string s;
        for (const auto& e : errors) s += e + "\n";
        return s;
    }();
    EXPECT_NE(all.find(bad.string() + ":1: level 0 has 1 checkpoints"), std::string::npos) << all;
    EXPECT_NE(all.find(bad.string() + ":5: \"x\" is not a number"), std::string::npos) << all;
    EXPECT_NE(all.find(bad.string() + ":4: level 1 has no start"), std::string::npos) << all;
}

}  // namespace
}  // namespace city::test
