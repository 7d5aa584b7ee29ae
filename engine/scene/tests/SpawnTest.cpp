/*
 * Checks copying of node trees, from templates on disk and from live nodes, and the resource
 * lookups that supply the templates. Most tests spawn a copy and compare its references, pose and
 * creation steps with the source. Linker components carry the references and write their create
 * and start steps to a shared log, which the fixture clears before each test. Creation happens
 * inside spawn for active copies, while start waits for a frame, so most tests never run one.
 */
#include <gtest/gtest.h>

#include "engine/scene/SceneIo.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/tests/SceneTestKit.h"

namespace eng::test {
namespace {

// Provides one active template with links in both directions and one whose root is inactive, both
// under a fresh temporary root.
struct SpawnFixture : ::testing::Test {
    Engine e;
    World& w = e.world();
    TempRoot root;
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // The log is shared by all Linkers, so entries from an earlier test would break the exact
        // order comparisons.
        Linker::log().clear();
        res().setRoots({root.str()});
        // Root "Unit" links its child and the child's component; the child links back to the root.
        root.write("templates/Units/Unit.json", templateText("Unit", R"(
{"id":1,"name":"Unit","comps":[{"id":2,"type":"Linker","f":{"child":{"ref":3},"other":{"ref":4},"value":5}}],
 "children":[{"id":3,"name":"Arm","comps":[{"id":4,"type":"Linker","f":{"child":{"ref":1},"other":{"ref":2}}}]}]})"));
        root.write("templates/Units/Sleeper.json", templateText("Sleeper", R"(
{"id":1,"name":"Sleeper","active":false,"comps":[{"id":2,"type":"Linker"}]})"));
    }
};

TEST_F(SpawnFixture, TemplateCopiesPointIntoThemselvesAndStayIndependent) {
    Ref<Template> t = res().tmpl("Units/Unit");
    ASSERT_TRUE(t);
    EXPECT_EQ(res().tmpl("Units/Unit"), t);  // cached
    Node* parent = w.create("Parent");
    // This form places the copy under a parent at a world position; the next one makes a root in
    // the given world.
    Node* a = spawn(t, parent, atWorld({10.f, 0.f, 0.f}, identityRot()));
    Node* b = spawn(w, t);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "Unit");
    EXPECT_EQ(b->name(), "Unit");
    EXPECT_EQ(a->parent(), parent);
    EXPECT_EQ(a->pos(), vec3(10.f, 0.f, 0.f));

    for (Node* copy : {a, b}) {
        auto* top = copy->find<Linker>();
        Node* arm = copy->findChild("Arm");
        ASSERT_TRUE(top && arm);
        // The file's refs 3 and 4 must become this copy's own Arm and Arm's Linker, and refs 1 and
        // 2 must lead back to this copy's root and its Linker. Checking both copies rules out
        // links that cross from one to the other.
        EXPECT_EQ(top->child.get(), arm);
        EXPECT_EQ(top->other.get(), arm->find<Linker>());
        EXPECT_EQ(arm->find<Linker>()->child.get(), copy);
        EXPECT_EQ(arm->find<Linker>()->other.get(), top);
        // Creation ran inside spawn, with the references already set.
        EXPECT_TRUE(top->createdRan);
        EXPECT_TRUE(top->refsReadyAtCreate);
    }
    // Both copies start from the file's value 5, so a change showing up in b would mean shared
    // state.
    a->find<Linker>()->value = 99;
    EXPECT_EQ(b->find<Linker>()->value, 5);
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(SpawnFixture, CopyOfLiveObjectRemapsInnerReferencesAndKeepsOuterOnes) {
    Node* outside = w.create("Outside");
    Node* src = w.create("Pool");
    Node* kid = w.create("Item", src);
    auto* l = src->add<Linker>();
    // Child lies inside the tree to be copied and must be remapped; the outside link on the next
    // line leads out of it and must keep its target.
    l->child = kid;
    l->outside = outside;
    l->value = 7;
    auto* kl = kid->add<Linker>();
    // A link from the child up to a component, so remapping must cover components as well as
    // nodes, and both directions.
    kl->other = l;
    kid->setLocalPos({1.f, 2.f, 3.f});

    Node* copy = spawn(src, outside);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Pool");
    EXPECT_EQ(copy->parent(), outside);
    auto* cl = copy->find<Linker>();
    Node* ckid = copy->findChild("Item");
    ASSERT_TRUE(cl && ckid);
    // Without this, a copy that took over the source's child could pass the next check.
    EXPECT_NE(ckid, kid);
    EXPECT_EQ(cl->child.get(), ckid);
    EXPECT_EQ(cl->outside.get(), outside);
    EXPECT_EQ(cl->value, 7);
    EXPECT_EQ(ckid->find<Linker>()->other.get(), cl);
    EXPECT_EQ(ckid->localPos(), vec3(1.f, 2.f, 3.f));
    EXPECT_TRUE(cl->createdRan);
    // The source is untouched.
    EXPECT_EQ(l->child.get(), kid);
}

// Destroys its own node as soon as it is enabled, which for an active copy happens while spawn is
// still running.
class SelfDestroyer : public Comp {
    ENG_COMP(SelfDestroyer, Comp)
public:
    void onEnabled() override { world().destroyNow(node()); }
};

// A copy whose own enable step destroys it is handed back as none.
TEST_F(SpawnFixture, CopyDestroyedByItsOwnStepsIsNone) {
    // The inactive Shelf keeps the source from being enabled; otherwise it would destroy itself as
    // soon as the component was added.
    Node* src = w.create("Bomb", w.create("Shelf", nullptr, false));
    src->add<SelfDestroyer>();
    EXPECT_EQ(spawn(src), nullptr);
    // The same must hold under an active parent, where the copy is enabled too.
    EXPECT_EQ(spawn(src, w.create("Table")), nullptr);
    EXPECT_TRUE(src->find<SelfDestroyer>());
}

// A copy made a root stands where the source stands in the world; under a parent it keeps the local pose.
TEST_F(SpawnFixture, CopyWithoutParentKeepsTheSourcesWorldPose) {
    Node* holder = w.create("Holder");
    // The holder moves, turns and scales its child, so the source's world pose differs from its
    // local one and a copy that kept the wrong one is caught.
    holder->setLocalPose({10.f, 0.f, -4.f}, angleAxis(90.f, vec3(0, 1, 0)));
    holder->setLocalScale(vec3(2.f));
    Node* src = w.create("Item", holder);
    src->setLocalPose({1.f, 2.f, 3.f}, angleAxis(30.f, vec3(1, 0, 0)));

    Node* copy = spawn(src);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->parent(), nullptr);
    const vec3 dp = copy->pos() - src->pos();
    EXPECT_LT(glm::length(dp), 1e-4f);
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped; a size near 1 means equal rotations.
    EXPECT_GT(std::abs(glm::dot(copy->rot(), src->rot())), 1.f - 1e-5f);
    EXPECT_LT(glm::length(copy->worldScale() - src->worldScale()), 1e-5f);

    Node* under = spawn(src, w.create("Other"));
    // Compared exactly, unlike the world pose above, because a local pose is carried over without
    // being recomputed.
    EXPECT_EQ(under->localPos(), src->localPos());
}

TEST_F(SpawnFixture, CreationStepsRunInsideSpawnInExecutionOrderAndInactiveCopiesWait) {
    Node* a = spawn(w, res().tmpl("Units/Unit"));
    ASSERT_TRUE(a);
    // The parent's component is created before the child's, and both before spawn returns.
    EXPECT_EQ(Linker::log(), (std::vector<std::string>{"Unit:create", "Arm:create"}));
    Linker::log().clear();
    Node* s = spawn(w, res().tmpl("Units/Sleeper"));
    ASSERT_TRUE(s);
    EXPECT_TRUE(Linker::log().empty());
    EXPECT_FALSE(s->find<Linker>()->createdRan);
    // Activation runs the postponed create step at once, without waiting for a frame.
    s->setOwnActive(true);
    EXPECT_TRUE(s->find<Linker>()->createdRan);
    // Starts wait for the next frame's start step.
    e.runFrame(1.0 / 60);
    // Sleeper:create comes first because activation logged it before the frame. The starts then
    // follow the order of creation, with Sleeper last.
    EXPECT_EQ(Linker::log(),
              (std::vector<std::string>{"Sleeper:create", "Unit:start", "Arm:start", "Sleeper:start"}));
}

TEST_F(SpawnFixture, LookupsByPathReturnNoneWithOneLogLine) {
    root.write("TXTDATA/Table.csv", "a,b\n");
    root.write("scenes/Town.json", R"({"kind":"scene","nodes":[]})");
    struct Case {
        const char* path;
        const char* message;
    };
    // Each message is matched as a part of the log line, so an entry may give just its beginning.
    const Case cases[] = {
        {"Units/Missing", "no template \"Units/Missing\" under the asset roots"},
        {"units/unit", "no template \"units/unit\""},  // case-sensitive
        {"TXTDATA/Table", "resource \"TXTDATA/Table\" is a text, not a template"},
        {"../templates/Units/Unit", "bad resource path \"../templates/Units/Unit\""},
        {"/etc/passwd", "bad resource path"},
        {"Units//Unit", "bad resource path"},
        {"Units\\Unit", "bad resource path"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the count below proves that one failed lookup logs exactly one
        // line.
        Log::clear();
        EXPECT_EQ(res().tmpl(c.path), nullptr) << c.path;
        ASSERT_EQ(Log::lines().size(), 1u) << c.path;
        EXPECT_NE(Log::lines()[0].find(c.message), std::string::npos) << Log::lines()[0];
    }
    // The same path that fails as a template works as a text, and the content comes back whole,
    // with its final newline.
    EXPECT_EQ(res().text("TXTDATA/Table"), std::optional<std::string>("a,b\n"));
    Log::clear();
    EXPECT_FALSE(res().text("Units/Unit"));
    EXPECT_TRUE(Log::contains("is a template, not a text"));
}

// The game runs with the baked tree first: a baked file hides the source one of the same path.
TEST_F(SpawnFixture, EarlierRootsWin) {
    TempRoot baked;
    baked.write("templates/Units/Unit.json", templateText("BakedUnit", R"({"id":1,"name":"BakedUnit"})"));
    // Replaces the single root set by the fixture; order in the list is priority.
    res().setRoots({baked.str(), root.str()});
    ASSERT_TRUE(res().tmpl("Units/Unit"));
    EXPECT_EQ(res().tmpl("Units/Unit")->rootName(), "BakedUnit");
    // Only the second root has Sleeper, so a path missing from the first still falls through to
    // the next.
    EXPECT_TRUE(res().tmpl("Units/Sleeper"));
}

}  // namespace
}  // namespace eng::test
