// The map marker file: its faults by line, the hand-listed markers at their missions' map points, and the
// guided lists built from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/bake/MarkerFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/scene/Resources.h"
#include "game/gameui/MapLabelStarController.h"
#include "game/gameui/MinimapLightLabelController.h"
#include "game/missions/TaskLabelController.h"

namespace city::bake {
namespace {

// Follows marker text through its three stages. MarkerFile::Parse turns lines into a MarkerList
// and judges only what the text itself can show; Place creates the marker nodes under their
// parents from the mission records; Lists then fills the light controller's lists from the nodes
// on the map. The order matters, since Lists can find only markers that already stand in the tree.
// Errors of the later stages still carry the line number that Parse saw.
TEST(MarkerFile, EachFaultIsRefusedAtItsLine) {
    struct Case {
        const char* text;
        const char* fault;
    };
    // Blank lines count towards the line number, as the second row shows, and a repeated marker is
    // reported at its second listing, not its first.
    const Case cases[] = {
        {"marker FightingRoot x\n", "markers.txt:1: \"x\" is not a mission index"},
        {"\nmarker FightingRoot -1\n", "markers.txt:2: \"-1\" is not a mission index"},
        {"marker DrivingRoot 0\n", "markers.txt:1: DrivingRoot markers are made from the mission records"},
        {"marker ParkRoot 0\n", "markers.txt:1: \"ParkRoot\" is not a marker parent"},
        {"marker RobCarRoot 1\nmarker RobCarRoot 1\n", "markers.txt:2: RobCarRoot 1 is listed twice"},
        {"guided DrivingRoot/0 DrivingRoot\n",
         "markers.txt:1: \"DrivingRoot\" is not <marker parent>/<mission"},
        {"marker FightingRoot\n", "markers.txt:1: expected \"marker <parent> <index>\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MarkerList list;
        std::vector<std::string> errors;
        EXPECT_FALSE(MarkerFile::Parse(c.text, "markers.txt", list, errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.fault), std::string::npos) << errors[0];
    }
    MarkerList list;
    std::vector<std::string> errors;
    // Windows line ends, a comment line and a comment after an entry must all be accepted.
    EXPECT_TRUE(MarkerFile::Parse("# c\r\nmarker RobMotorRoot 2  # the last\r\nguidedNew RobMotorRoot/2\r\n",
                                  "markers.txt", list, errors));
    ASSERT_EQ(list.markers.size(), 1u);
    EXPECT_EQ(list.markers[0].index, 2);
    EXPECT_EQ(list.guidedNew.size(), 1u);
}

TEST(MarkerFile, MarkersStandAtTheirMissionsAndTheGuidedOnesLeadTheList) {
    eng::Log::setEcho(false);
    eng::Log::clear();
    // The resource roots are shared by the whole process, so they are kept here and put back at
    // the end for the tests that follow.
    const std::vector<std::string> savedRoots = eng::res().roots();
    eng::res().setRoots({CITY_ASSETS});
    eng::res().clearCache();
    eng::Engine engine;
    eng::World& w = engine.world();
    w.setEditMode(true);
    auto* tasks = w.create("Registry")->add<TaskLabelController>();
    // Two missions at known places, one at the city's -1000 corner and one at its middle, pin down
    // both the offset and the scale of the map.
    TaskInfo far, centre;
    far.startPos = eng::vec3(-1000, 3, -1000);
    far.taskIndex = 0;
    centre.startPos = eng::vec3(0, 3, 0);
    centre.taskIndex = 1;
    tasks->robMotorTaskInfo = {far, centre};
    tasks->fightingTaskInfo = {far};
    eng::Node* labels = w.create("Labels");
    auto* lights = labels->add<MinimapLightLabelController>();
    for (const std::string& r : MarkerFile::Roots()) w.create(r, labels);
    // It is in neither the marker text nor the mission records and carries no
    // MapLabelStarController, yet Lists must pick it up from the tree.
    w.create("7", labels->findChild("DrivingRoot"));  // one the record tool made

    MarkerList list;
    std::vector<std::string> errors;
    // RobMotorRoot 1 is listed before 0 on purpose, so the positions below prove that each marker
    // is matched to its mission by index.
    ASSERT_TRUE(
        MarkerFile::Parse("marker FightingRoot 0\nmarker RobMotorRoot 1\nmarker RobMotorRoot 0\n"
                          "guided RobMotorRoot/0\nguidedNew FightingRoot/0 RobMotorRoot/1\n",
                          "markers.txt", list, errors));
    ASSERT_TRUE(MarkerFile::Place(w, labels, *tasks, list, "markers.txt", errors)) << errors.front();
    eng::Node* motors = labels->findChild("RobMotorRoot");
    // The two listed markers and nothing more: Place makes none for a mission the text leaves out.
    ASSERT_EQ(motors->childCount(), 2);
    eng::Node* first = motors->findChild("1");
    ASSERT_TRUE(first);
    // City x and z become (v + 1000) / 5 on the map: 0 gives 200, and -1000 gives 0 for the other
    // marker. The height comes out as 5 for both.
    EXPECT_EQ(first->localPos(), eng::vec3(200, 5, 200));
    EXPECT_EQ(motors->findChild("0")->localPos(), eng::vec3(0, 5, 0));
    ASSERT_TRUE(first->find<MapLabelStarController>());
    // The text never states a mode; it follows from the parent.
    EXPECT_EQ(first->find<MapLabelStarController>()->mode, GAMEMODE::ROBMOTOR);

    ASSERT_TRUE(MarkerFile::Lists(*lights, list, "markers.txt", errors));
    // The guided one first, then every other in the parents' order (driving before fighting before motors).
    ASSERT_EQ(lights->lightLabel.size(), 4u);
    // RobMotorRoot/0 moves to the front and is not repeated among the motors later, so the four
    // markers on the map give four entries.
    EXPECT_EQ(lights->lightLabel[0]->path(), "Labels/RobMotorRoot/0");
    EXPECT_EQ(lights->lightLabel[1]->path(), "Labels/DrivingRoot/7");
    EXPECT_EQ(lights->lightLabel[2]->path(), "Labels/FightingRoot/0");
    EXPECT_EQ(lights->lightLabel[3]->path(), "Labels/RobMotorRoot/1");
    // The new list holds only the markers named by guidedNew, in the order written, with no others
    // added after them.
    ASSERT_EQ(lights->lightLabelNew.size(), 2u);
    EXPECT_EQ(lights->lightLabelNew[1]->path(), "Labels/RobMotorRoot/1");

    // A mission missing from the records, and a guided entry with no marker, are named by line.
    MarkerList bad;
    // Parsing succeeds because both lines are well formed; whether the mission or the marker
    // exists is known only to the later stages.
    ASSERT_TRUE(
        MarkerFile::Parse("marker FightingRoot 3\nguided SurvivalRoot/4\n", "markers.txt", bad, errors));
    EXPECT_FALSE(MarkerFile::Place(w, labels, *tasks, bad, "markers.txt", errors));
    EXPECT_FALSE(MarkerFile::Lists(*lights, bad, "markers.txt", errors));
    // Place and Lists add to the same list, one error each, so the order of the calls fixes the
    // order of the errors.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("markers.txt:1: no mission of index 3 for FightingRoot"), std::string::npos);
    EXPECT_NE(errors[1].find("markers.txt:2: no marker SurvivalRoot/4 on the map"), std::string::npos);
    eng::res().setRoots(savedRoots);
    // Cached resources came from the test's roots, so they are dropped along with them.
    eng::res().clearCache();
}

}  // namespace
}  // namespace city::bake
