// The tables recipe on a scratch copy of the baked tree whose rig template is missing: the menu names it, so
// importing would write that reference back as none. The recipe fails and leaves every file as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "authoring/bake/TablesBake.h"
#include "engine/core/Log.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/Resources.h"

namespace city::bake {
namespace {

namespace fs = std::filesystem;

TEST(TablesBake, AMissingTemplateFailsTheRecipeAndLeavesTheBakedTreeAsItWas) {
    eng::Log::setEcho(false);
    const std::vector<std::string> savedRoots = eng::res().roots();
    const fs::path out = fs::temp_directory_path() / ("city-tables-bake-" + std::to_string(getpid()));
    fs::remove_all(out);
    fs::copy(CITY_BAKED, out, fs::copy_options::recursive);
    fs::remove(out / "templates/Character/Rig.json");
    std::string menuBefore, cityBefore, menuAfter, cityAfter;
    ASSERT_TRUE(eng::readTextFile((out / "scenes/MenuSence.json").string(), menuBefore));
    ASSERT_TRUE(eng::readTextFile((out / "scenes/Trivanes.json").string(), cityBefore));
    EXPECT_NE(TablesBake::Main(CITY_ASSETS, out.string()), 0);
    ASSERT_TRUE(eng::readTextFile((out / "scenes/MenuSence.json").string(), menuAfter));
    ASSERT_TRUE(eng::readTextFile((out / "scenes/Trivanes.json").string(), cityAfter));
    EXPECT_EQ(menuAfter, menuBefore);
    EXPECT_EQ(cityAfter, cityBefore);
    fs::remove_all(out);
    eng::res().setRoots(savedRoots);
    eng::res().clearCache();
}

}  // namespace
}  // namespace city::bake
