// The vehicles recipe refuses a listed vehicle that cannot drive, naming the list's line and the template
// path, and still writes the others.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "authoring/bake/VehicleBake.h"
#include "engine/core/Log.h"

namespace city::bake {
namespace {

namespace fs = std::filesystem;

// Each test gets its own tree under the temp directory, and the process id in the name keeps test
// processes from deleting each other's files. With echo off and the log cleared, the checks on its
// text start from an empty log.
struct VehicleBakeTest : ::testing::Test {
    fs::path root = fs::temp_directory_path() / ("vehicle-bake-" + std::to_string(::getpid()));
    void SetUp() override {
        eng::Log::setEcho(false);
        eng::Log::clear();
        fs::remove_all(root);
        fs::create_directories(root / "assets" / "vehicles");
    }
    void TearDown() override { fs::remove_all(root); }
    int bake(const std::string& list) {
        // The unnamed stream closes at the end of this statement, so the whole list is on disk
        // before the bake reads it.
        std::ofstream(root / "assets" / "vehicles" / "vehicles.json") << list;
        return VehicleBake::Main((root / "assets").string(), (root / "out").string());
    }
    bool written(const char* path) const {
        return fs::exists(root / "out" / "templates" / (std::string(path) + ".json"));
    }
};

TEST_F(VehicleBakeTest, AVehicleThatCannotDriveIsRefusedWithItsLineAndPath) {
    struct Case {
        const char* values;
        const char* message;
    };
    const Case cases[] = {
        {R"("maxSpeed": 0)", "Test/Bad: maxSpeed must be above 0"},
        {R"("maxSpeed": -5)", "Test/Bad: maxSpeed must be above 0"},
        {R"("maxSpeed": 100, "wheelRadius": 0)", "Test/Bad: the wheel radius must be above 0"},
        {R"("maxSpeed": 100, "wheelRadius": -0.3, "kind": "motorbike")",
         "Test/Bad: the wheel radius must be above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        // gtest has already run SetUp once; running it again per case wipes the log and the output
        // tree, so a message or template left by the previous case cannot satisfy this one's
        // checks.
        SetUp();
        const std::string list =
            std::string("{\"vehicles\": [\n  {\"path\": \"Test/Good\", \"maxSpeed\": 90},\n") +
            "  {\"path\": \"Test/Bad\", " + c.values + "}\n]}\n";
        EXPECT_EQ(bake(list), 1);
        EXPECT_TRUE(eng::Log::contains("vehicles.json:3:")) << "the refused entry's line";
        EXPECT_TRUE(eng::Log::contains(c.message));
        EXPECT_TRUE(written("Test/Good"));
        EXPECT_FALSE(written("Test/Bad"));
    }
}

TEST_F(VehicleBakeTest, AListThatIsNotAVehicleListFails) {
    EXPECT_EQ(bake("{\"cars\": []}"), 1);
    EXPECT_TRUE(eng::Log::contains("expected {\"vehicles\""));
    EXPECT_EQ(bake("{\"vehicles\": [ {\"path\": "), 1);
    EXPECT_EQ(bake(R"({"vehicles": [{"maxSpeed": 90}]})"), 1);
    EXPECT_TRUE(eng::Log::contains("a vehicle has no \"path\""));
}

}  // namespace
}  // namespace city::bake
