/*
 * Exercises the edit host with small component classes registered here: one that opts into edit
 * mode, one that doesn't and one that only holds a list of numbers. Lifecycle steps append to a
 * shared journal, so the order of calls is checked by comparing one vector. The fixture clears the
 * journal and loads the same scene before each of its tests, which then change fields by path and
 * look at the components, the log or the saved JSON.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/edit/EditHost.h"

namespace eng::test {
namespace {

// Both defaults differ from zero and empty, so a default record can be told from a merely zeroed
// one.
struct Slot {
    int n = 1;
    std::string label = "slot";
    static void reflect(Reflect<Slot>& r) { r.field("n", &Slot::n).field("label", &Slot::label); }
};

// One journal for the whole process: components of a second host append to it too, so it must be
// cleared before a load whose entries are to be compared.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// An authoring tool: its steps run when their flags are set, in its own order, each clearing its flag.
class StepTool : public Comp {
    ENG_COMP(StepTool, Comp)
  public:
    bool runFlag1 = false;
    bool runFlag2 = false;
    int size = 0;
    std::vector<Slot> slots;
    Ref<Node> target;
    Ref<StepTool> peer;
    std::vector<vec3> path;
    // editMode() is what makes the host run this class's lifecycle. The name given to method() is
    // the one invoke() looks up.
    static void reflect(Reflect<StepTool>& r) {
        r.editMode()
            .field("runFlag1", &StepTool::runFlag1)
            .field("runFlag2", &StepTool::runFlag2)
            .field("size", &StepTool::size)
            .field("slots", &StepTool::slots)
            .field("target", &StepTool::target)
            .field("peer", &StepTool::peer)
            .field("path", &StepTool::path)
            .method("Sort", &StepTool::Sort);
    }
    void onCreate() override { journal().push_back("tool:create"); }
    void onStart() override { journal().push_back("tool:start"); }
    void onFrame() override {
        // Tools test their flags in a fixed order.
        if (runFlag2) {
            // Flag 2 is tested before flag 1, against the declaration order, so the journal shows
            // whether the tool's own order decides. Clearing the flag keeps the step from running
            // again next frame.
            runFlag2 = false;
            journal().push_back("step2");
        }
        if (runFlag1) {
            runFlag1 = false;
            journal().push_back("step1");
            slots.resize(static_cast<size_t>(size));
        }
        // Joins neighbouring points, so a path of n points gives n - 1 lines and one with fewer
        // than two points gives none.
        if (auto* lines = engine().get<LineSink>())
            for (size_t i = 1; i < path.size(); ++i)
                lines->add(path[i - 1], path[i], Colour(1.f, 0.f, 0.f, 1.f));
    }
    void Sort() { journal().push_back("Sort"); }
};
ENG_REGISTER(StepTool)

// A game class: in the host it must get no lifecycle at all.
class GameOnly : public Comp {
    ENG_COMP(GameOnly, Comp)
  public:
    int hp = 10;
    // There is no editMode() here, so none of the journal entries below may appear in a test.
    static void reflect(Reflect<GameOnly>& r) { r.field("hp", &GameOnly::hp); }
    void onCreate() override { journal().push_back("game:create"); }
    void onStart() override { journal().push_back("game:start"); }
    void onFrame() override { journal().push_back("game:frame"); }
};
ENG_REGISTER(GameOnly)

class Numbers : public Comp {
    ENG_COMP(Numbers, Comp)
  public:
    std::vector<float> xs;
    static void reflect(Reflect<Numbers>& r) { r.field("xs", &Numbers::xs); }
};
ENG_REGISTER(Numbers)

// A file with a binary side file saves both back unchanged, and drops the side file once nothing needs it.
TEST(EditHostFiles, SideFileRoundTripsAndGoesWhenUnused) {
    Log::setEcho(false);
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("edithost-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "t.json").string();
    {
        EditHost h;
        ASSERT_TRUE(
            h.loadText(R"({"kind":"template","nodes":[{"name":"T","comps":[{"type":"Numbers"}]}]})", file));
        ASSERT_TRUE(h.set("T:Numbers.xs", "[1,2,3,4,5,6,7,8]"));
        // Eight floats reach the threshold of 4, so the list goes to t.bin as 8 * 4 = 32 bytes.
        // The host in the next block never sets a threshold, so its identical save shows that
        // loading restored it.
        h.setBlobMinCount(4);
        ASSERT_TRUE(h.save());
    }
    std::string json, bin;
    ASSERT_TRUE(readTextFile(file, json));
    ASSERT_TRUE(readTextFile((dir / "t.bin").string(), bin));
    EXPECT_EQ(bin.size(), 32u);
    {
        EditHost h;
        ASSERT_TRUE(h.load(file));
        EXPECT_EQ(h.find("T")->find<Numbers>()->xs[7], 8.f);
        ASSERT_TRUE(h.save());
        std::string json2, bin2;
        readTextFile(file, json2);
        readTextFile((dir / "t.bin").string(), bin2);
        EXPECT_EQ(json2, json);
        EXPECT_EQ(bin2, bin);
        // One number is below the threshold, so nothing is left for the side file and saving must
        // delete it.
        ASSERT_TRUE(h.set("T:Numbers.xs", "[1]"));
        ASSERT_TRUE(h.save());
    }
    EXPECT_FALSE(fs::exists(dir / "t.bin"));
    std::error_code ec;
    // The error_code form doesn't throw, so a failed cleanup can't fail the test.
    fs::remove_all(dir, ec);
}

// The ids matter: saved references are written as these numbers. Hidden is inactive but carries a
// StepTool and a child, and Other has no components, which the failure cases rely on.
const char* kScene = R"({"format":1,"kind":"scene","name":"Tools","nodes":[
 {"id":1,"name":"Tools","comps":[{"id":2,"type":"StepTool"},{"id":3,"type":"GameOnly"}],
  "children":[{"id":4,"name":"Hidden","active":false,"comps":[{"id":5,"type":"StepTool"}],
    "children":[{"id":6,"name":"Deep"}]}]},
 {"id":7,"name":"Other"}]})";

struct EditFixture : ::testing::Test {
    EditHost host;
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // Must come before the load, because loading already records "tool:create".
        journal().clear();
        ASSERT_TRUE(host.loadText(kScene, "tools.json"));
    }
    Json saved() { return Json::parse(host.text()); }
};

TEST_F(EditFixture, OnlyEditModeClassesRunAndInactiveObjectsAreLoaded) {
    // Two StepTools are loaded but only one is created: the one on the inactive object gets no
    // lifecycle, though its fields can still be set below.
    EXPECT_EQ(journal(), (std::vector<std::string>{"tool:create"}));
    ASSERT_TRUE(host.find("Tools/Hidden/Deep"));
    EXPECT_TRUE(host.set("Tools/Hidden:StepTool.size", "2"));
    host.runEditFrames(2);
    // Two frames give a single start, and no step entries because neither flag was set.
    EXPECT_EQ(journal(), (std::vector<std::string>{"tool:create", "tool:start"}));
    EXPECT_EQ(host.find("Tools/Hidden")->find<StepTool>()->size, 2);
}

TEST_F(EditFixture, TwoFlagsInOneFrameRunInTheToolsOrderAndAreCleared) {
    ASSERT_TRUE(host.set("Tools:StepTool.runFlag1", "true"));
    ASSERT_TRUE(host.set("Tools:StepTool.runFlag2", "true"));
    ASSERT_TRUE(host.set("Tools:StepTool.size", "3"));
    host.runEditFrames(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"tool:create", "tool:start", "step2", "step1"}));
    // The first component of the first node is the StepTool with id 2; "f" holds its fields.
    Json f = saved()["nodes"][0]["comps"][0]["f"];
    EXPECT_EQ(f["runFlag1"], false);
    EXPECT_EQ(f["runFlag2"], false);
    EXPECT_EQ(f["slots"],
              Json::parse(R"([{"n":1,"label":"slot"},{"n":1,"label":"slot"},{"n":1,"label":"slot"}])"));
    host.runEditFrames(1);
    // Still four entries: the first frame cleared both flags, so the second frame repeats neither
    // step nor the start.
    EXPECT_EQ(journal().size(), 4u);
}

TEST_F(EditFixture, EmptyRecordSlotsBecomeDefaultRecordsAndPathsReachInside) {
    ASSERT_TRUE(host.set("Tools:StepTool.slots", R"([null, {"n": 5}, null])"));
    // Works before storeAll(), so a null slot already counts as an element that a path can reach.
    // Its n then comes out as the default 1.
    ASSERT_TRUE(host.set("Tools:StepTool.slots[2].label", "third"));
    host.storeAll();
    EXPECT_EQ(saved()["nodes"][0]["comps"][0]["f"]["slots"],
              Json::parse(R"([{"n":1,"label":"slot"},{"n":5,"label":"slot"},{"n":1,"label":"third"}])"));
}

TEST_F(EditFixture, ReferencesAreSetByNodePath) {
    ASSERT_TRUE(host.set("Tools:StepTool.target", "Tools/Hidden/Deep"));
    // peer refers to a component, so the node path resolves to the StepTool on that node and is
    // saved as id 5, not the node's id 4. target refers to a node and saves Deep's own id 6.
    ASSERT_TRUE(host.set("Tools:StepTool.peer", "Tools/Hidden"));
    Json f = saved()["nodes"][0]["comps"][0]["f"];
    EXPECT_EQ(f["target"], Json::parse(R"({"ref":6})"));
    EXPECT_EQ(f["peer"], Json::parse(R"({"ref":5})"));
    ASSERT_TRUE(host.set("Tools:StepTool.target", "null"));
    EXPECT_EQ(saved()["nodes"][0]["comps"][0]["f"]["target"], nullptr);
}

TEST_F(EditFixture, BadTargetsAndValuesFailWithAMessage) {
    struct Case {
        const char* target;
        const char* value;
        const char* message;
    };
    // Each case must fail without changing the component; the index case, for one, needs slots to
    // be still empty.
    const Case cases[] = {
        {"Nobody:StepTool.size", "1", "no object \"Nobody\""},
        {"Tools:NoSuchClass.size", "1", "no component class \"NoSuchClass\""},
        {"Other:StepTool.size", "1", "Other has no StepTool"},
        {"Tools:StepTool.nothing", "1", "no field \"nothing\""},
        {"Tools:StepTool.slots[0].n", "1", "index 0 is outside the list (size 0)"},
        {"Tools:StepTool.size[1]", "1", "not a list"},
        {"Tools:StepTool.size", "\"many\"", "expected an integer"},
        {"Tools:StepTool.target", "Tools/Missing", "no object \"Tools/Missing\""},
        {"Tools:StepTool.peer", "Other", "\"Other\" has no StepTool"},
        {"Tools:StepTool", "1", "expected a field name"},
    };
    for (const Case& c : cases) {
        // Without this, a message left by an earlier case could satisfy the check.
        Log::clear();
        EXPECT_FALSE(host.set(c.target, c.value)) << c.target;
        EXPECT_TRUE(Log::contains(c.message))
            << c.target << ": " << (Log::lines().empty() ? "" : Log::lines()[0]);
    }
}

TEST_F(EditFixture, UnchangedFileSavesToTheSameBytesAndInvokeCallsByName) {
    // The comparison starts from the host's own output, since the hand-written scene text needn't
    // match the writer's layout.
    const std::string first = host.text();
    EditHost again;
    ASSERT_TRUE(again.loadText(first, "tools.json"));
    again.runEditFrames(1);
    EXPECT_EQ(again.text(), first);
    EXPECT_TRUE(again.invoke("Tools:StepTool.Sort"));
    EXPECT_FALSE(again.invoke("Tools:StepTool.Nope"));
    // Only the last entry is checked, because the second host's create and start entries are in
    // the same journal.
    EXPECT_EQ(journal().back(), "Sort");
}

TEST_F(EditFixture, LinesAreClearedEachFrameAndDrawnFromAbove) {
    ASSERT_TRUE(host.set("Tools:StepTool.path", "[[0,0,0],[10,0,5]]"));
    host.runEditFrames(1);
    ASSERT_EQ(host.lines().lines().size(), 1u);
    host.runEditFrames(1);
    // Still one line after a second frame that draws it again, which shows the sink was cleared in
    // between.
    ASSERT_EQ(host.lines().lines().size(), 1u);
    const std::string svg = host.lines().svg();
    // Page y is -z, so z = 5 gives -5, and z = 0 gives negative zero, which is printed with its
    // sign.
    EXPECT_NE(svg.find("x1=\"0\" y1=\"-0\" x2=\"10\" y2=\"-5\" stroke=\"rgb(255,0,0)\""), std::string::npos)
        << svg;
    ASSERT_TRUE(host.set("Tools:StepTool.path", "[]"));
    host.runEditFrames(1);
    EXPECT_TRUE(host.lines().lines().empty());
}

}  // namespace
}  // namespace eng::test
