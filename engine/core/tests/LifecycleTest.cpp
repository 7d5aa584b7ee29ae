/*
 * Checks the order and timing of component steps, destruction, host messages, focus, quit and
 * signals on a real engine. Probes write a line such as "P:create" to a shared journal, and take()
 * returns the lines so far and empties it. Tests therefore call take() after their setup, so that
 * the next comparison holds only the lines caused by the action under test. Frames are run by hand
 * at 0.02 seconds.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Signal.h"
#include "engine/core/tests/Probe.h"

namespace eng::test {
namespace {

using Lines = std::vector<std::string>;

struct LifecycleFixture : ::testing::Test {
    Engine e;
    // Bound to the engine's world, so e must stay declared above it: members are initialised in
    // declaration order.
    World& w = e.world();
    void SetUp() override {
        // The journal and the log outlive a single test, so lines from an earlier one must be
        // cleared.
        journal().clear();
        Log::setEcho(false);
        Log::clear();
    }
};

// A probe's tag is set after add(), so on an active node the create/enable of add() use the default "p".
// The cases below add probes to inactive nodes first, where nothing runs until activation.
struct SeqCase {
    const char* name;
    std::function<void(World&, Node* parent, Node* child)> act;
    Lines expected;
};

TEST_F(LifecycleFixture, TransitionsRunOnlyOnChangesAndSynchronously) {
    const std::vector<SeqCase> cases = {
        {"activate parent", [](World&, Node* p, Node*) { p->setOwnActive(true); },
         {"P:create", "C:create", "P:enable", "C:enable"}},
        {"second activation logs nothing",
         [](World&, Node* p, Node*) {
             p->setOwnActive(true);
             // Drops the lines of the first activation, so the empty expectation covers the second
             // call alone.
             take();
             p->setOwnActive(true);
         },
         {}},
        {"parent off disables the child too",
         [](World&, Node* p, Node*) {
             p->setOwnActive(true);
             take();
             p->setOwnActive(false);
         },
         {"P:disable", "C:disable"}},
        {"tree off then parent on alone: children stay off",
         [](World&, Node* p, Node*) {
             p->setOwnActive(true);
             // This clears the child's own flag as well, so turning the parent back on reaches P
             // but not C.
             p->setActiveTree(false);
             take();
             p->setOwnActive(true);
         },
         {"P:enable"}},
        {"disabling a component on an active node",
         [](World&, Node* p, Node* c) {
             p->setOwnActive(true);
             take();
             c->find<Probe>()->setEnabled(false);
             // The repeated call changes nothing, so three calls leave only two lines.
             c->find<Probe>()->setEnabled(false);
             c->find<Probe>()->setEnabled(true);
         },
         {"C:disable", "C:enable"}},
        {"a disabled component is still created",
         [](World&, Node* p, Node* c) {
             // Disabled before its first activation: the batch creates C with P but leaves out its
             // enable step.
             c->find<Probe>()->setEnabled(false);
             p->setOwnActive(true);
         },
         {"P:create", "C:create", "P:enable"}},
        {"attach under an inactive parent disables",
         [](World& w, Node* p, Node* c) {
             p->setOwnActive(true);
             Node* off = w.create("off", nullptr, false);
             take();
             // C keeps its own active flag, but its new parent is inactive, so its effective state
             // turns off.
             c->attach(off);
         },
         {"C:disable"}},
        {"attach from inactive to active parent enables",
         [](World& w, Node*, Node* c) {
             // P is still inactive in this case, so C has not been created yet and the move
             // triggers both steps.
             Node* on = w.create("on");
             c->attach(on);
         },
         {"C:create", "C:enable"}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // P starts inactive and C only inherits that, so neither probe logs anything until the
        // case acts.
        Node* p = w.create("P", nullptr, false);
        Node* c = w.create("C", p);
        probeOn(p, "P");
        probeOn(c, "C");
        take();
        tc.act(w, p, c);
        EXPECT_EQ(take(), tc.expected);
        // Every case builds its own P and C, so the world is emptied to keep the cases apart.
        w.clearAll();
        take();
    }
}

TEST_F(LifecycleFixture, CreationRunsInsideAddAndNeverForInactiveNodes) {
    Node* off = w.create("off", nullptr, false);
    off->add<Probe>();
    // Running frames shows that creation is not merely delayed: an inactive node gets no step at
    // all.
    e.runFrames(3);
    EXPECT_TRUE(take().empty());
    Node* on = w.create("on");
    on->add<Probe>();
    EXPECT_EQ(take(), (Lines{"p:create", "p:enable"}));
}

TEST_F(LifecycleFixture, StartBeforeFirstFrameAndLateStartersWaitAFrame) {
    Node* n = w.create("n", nullptr, false);
    probeOn(n, "a");
    n->setOwnActive(true);
    take();
    e.runFrame(0.02);
    // One frame of 0.02 seconds yields exactly one step call, placed between start and frame.
    EXPECT_EQ(take(), (Lines{"a:start", "a:step", "a:frame", "a:late"}));

    // Spawned inside onFrame: nothing more this frame, start next frame before any step.
    struct Spawner : Comp {
        ENG_COMP(Spawner, Comp)
    public:
        bool done = false;
        void onFrame() override {
            if (done) return;
            done = true;
            // Built inactive so the tag is set before creation; activation then creates and
            // enables b inside the running pass, and its start is queued.
            Node* m = world().create("m", nullptr, false);
            probeOn(m, "b");
            m->setOwnActive(true);
        }
    };
    w.create("s")->add<Spawner>();
    e.runFrame(0.02);
    Lines f1 = take();
    // Only frame calls are counted, since b's create and enable lines do belong to this frame.
    EXPECT_EQ(std::count(f1.begin(), f1.end(), "b:frame"), 0);
    e.runFrame(0.02);
    Lines f2 = take();
    ASSERT_GE(f2.size(), 3u);
    // Being first in the journal shows that b starts before any component gets its step call.
    EXPECT_EQ(f2[0], "b:start");
}

// Subclasses that lack their own class declaration still get every per-frame call, even after an instance
// of their base has run the base's empty steps.
class QuietBase : public Comp {
    ENG_COMP(QuietBase, Comp)
};
class Worker : public QuietBase {
public:
    int frames = 0, steps = 0, lates = 0;
    void onFrame() override { ++frames; }
    void onStep() override { ++steps; }
    void onLateFrame() override { ++lates; }
};
class SubWorker : public Worker {
public:
    int ownFrames = 0;
    // Calls the base version too, so frames and ownFrames must both reach 5.
    void onFrame() override {
        Worker::onFrame();
        ++ownFrames;
    }
};

TEST_F(LifecycleFixture, OverridesWithoutTheirOwnClassDeclarationAreNeverSkipped) {
    // Created before the workers, so its empty steps run ahead of theirs in each pass; quiet2 does
    // the same from behind.
    w.create("quiet")->add<QuietBase>();
    auto* worker = w.create("worker")->add<Worker>();
    auto* sub = w.create("sub")->add<SubWorker>();
    w.create("quiet2")->add<QuietBase>();
    for (int i = 0; i < 5; ++i) e.runFrame(0.02);
    // The cast lets both objects share one loop; they use the same counters from Worker.
    for (Worker* x : {worker, static_cast<Worker*>(sub)}) {
        EXPECT_EQ(x->frames, 5);
        EXPECT_EQ(x->steps, 5);
        EXPECT_EQ(x->lates, 5);
    }
    EXPECT_EQ(sub->ownFrames, 5);
}

TEST_F(LifecycleFixture, DestroyLaterActsAtFrameEnd) {
    Node* n = w.create("n", nullptr, false);
    Node* kid = w.create("kid", n);
    probeOn(n, "n");
    n->setOwnActive(true);
    Ref<Node> ref(n);
    // The kid is tracked by its own handle to show that descendants go with the destroyed node.
    Ref<Node> kidRef(kid);
    e.runFrame(0.02);
    take();

    struct Killer : Comp {
        ENG_COMP(Killer, Comp)
    public:
        Ref<Node> target;
        // Starts at -1, so a callback that never ran cannot pass for a node without children.
        int seenChildren = -1;
        bool seenLive = false;
        void onFrame() override {
            if (!target) return;
            // Only queues the node, so the two reads after it must still find it whole, with its
            // one child.
            world().destroyLater(target.get());
            seenChildren = target->childCount();
            seenLive = static_cast<bool>(target);
        }
    };
    auto* k = w.create("k")->add<Killer>();
    k->target = ref;
    e.runFrame(0.02);
    EXPECT_TRUE(k->seenLive);
    EXPECT_EQ(k->seenChildren, 1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(kidRef);
    Lines j = take();
    // Exactly one of each: being queued and then swept must not repeat a step.
    EXPECT_EQ(std::count(j.begin(), j.end(), "n:disable"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "n:destroyed"), 1);
    EXPECT_LT(std::find(j.begin(), j.end(), "n:disable"), std::find(j.begin(), j.end(), "n:destroyed"));
}

TEST_F(LifecycleFixture, DestroyNowRemovesFromEnumerationAtOnce) {
    Node* root = w.create("root");
    Node* a = w.create("a", root);
    w.create("b", root);
    w.destroyNow(a);
    // The parent's child list shrinks inside destroyNow, with no frame or sweep in between.
    EXPECT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->name(), "b");
    EXPECT_EQ(w.findNode("a"), nullptr);
}

TEST_F(LifecycleFixture, PriorityThenCreationOrderInEveryPassAndBatch) {
    std::vector<Lines> runs;
    // Repeats the whole setup, so an order that came out right by chance would show up as a
    // difference between runs.
    for (int run = 0; run < 10; ++run) {
        Node* holder = w.create("h", nullptr, false);
        Node* n1 = w.create("n1", holder);
        Node* n2 = w.create("n2", holder);
        probeOn(n1, "zero");
        // Added after the other probe yet expected first in each pair, so priority must outrank
        // creation order.
        n2->add<EarlyProbe>()->tag = "early";
        // Activating the holder puts both probes into one batch, which is why both creates come
        // before the first enable.
        holder->setOwnActive(true);
        e.runFrame(0.02);
        runs.push_back(take());
        w.clearAll();
        take();
    }
    const Lines expected = {"early:create", "zero:create", "early:enable", "zero:enable", "early:start",
                            "zero:start",   "early:step",  "zero:step",    "early:frame", "zero:frame",
                            "early:late",   "zero:late"};
    EXPECT_EQ(runs[0], expected);
    for (const auto& r : runs) EXPECT_EQ(r, runs[0]);
}

TEST_F(LifecycleFixture, PersistentNodesSurviveSceneClear) {
    Node* keep = w.create("Platform");
    Node* gone = w.create("Level");
    EXPECT_TRUE(w.keepAcrossLoads(keep));
    // The new node has a parent, so it is refused; it still survives because its root persists.
    EXPECT_FALSE(w.keepAcrossLoads(w.create("kid", keep)));
    Ref<Node> k(keep), g(gone);
    w.clearScene();
    // The second clear shows that the persistent flag is not used up by the first.
    w.clearScene();
    EXPECT_TRUE(k);
    EXPECT_FALSE(g);
}

TEST_F(LifecycleFixture, MessagesArriveAtStepTwoOfTheNextFrame) {
    Node* platform = w.create("Platform");
    probeOn(platform, "plat");
    e.runFrame(0.02);
    take();
    int deliveredAt = -1;
    e.stepProbe = [&](int step) {
        // Notes the first step at which the journal holds a line; with -1 as the unset mark, later
        // steps do not overwrite it.
        if (!journal().empty() && deliveredAt < 0) deliveredAt = step;
    };
    e.postMessage("Platform", "Hello", "from host");
    EXPECT_EQ(e.pendingMessages(), 1u);
    // Emptied again so that the first line to appear can only come from the frame under test.
    journal().clear();
    // The message shows in the journal by the time step 3 begins.
    e.runFrame(0.02);
    e.stepProbe = nullptr;
    Lines j = take();
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j[0], "plat:Hello from host");
    EXPECT_EQ(deliveredAt, 3);

    // No node has this name, and a message posted without the keep option is dropped with a log
    // entry.
    e.postMessage("Nobody", "Hello", "x");
    e.runFrame(0.02);
    EXPECT_TRUE(Log::contains("dropped"));
}

// The host's callbacks are posted at the frame's first step; they wait for the next frame like any post.
struct PostAtFrameStart : Module {
    bool armed = false;
    void frameBegin(Engine& e) override {
        if (!armed) return;
        // Disarmed before posting, so one arming gives one message however many frames follow.
        armed = false;
        e.postMessage("Platform", "Hello", "from step 1");
    }
};

TEST_F(LifecycleFixture, MessagePostedAtTheFrameStartArrivesAtStepTwoOfTheNextFrame) {
    // The engine owns the module; the returned pointer is kept only to arm it.
    auto* host = e.addModule(std::make_unique<PostAtFrameStart>());
    probeOn(w.create("Platform"), "plat");
    e.runFrame(0.02);
    take();
    host->armed = true;
    e.runFrame(0.02);
    Lines first = take();
    EXPECT_EQ(std::count(first.begin(), first.end(), "plat:Hello from step 1"), 0);
    // Still pending after a whole frame, which tells a waiting message from a dropped one.
    EXPECT_EQ(e.pendingMessages(), 1u);
    int deliveredAt = -1;
    e.stepProbe = [&](int step) {
        if (!journal().empty() && deliveredAt < 0) deliveredAt = step;
    };
    e.runFrame(0.02);
    e.stepProbe = nullptr;
    Lines next = take();
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next[0], "plat:Hello from step 1");
    EXPECT_EQ(deliveredAt, 3);
}

TEST_F(LifecycleFixture, KeptMessagesWaitForTheirReceiverInOrder) {
    e.postMessage("Platform", "Hello", "first", Engine::Delivery::KeepUntilDelivered);
    // Posted without the keep option, so it is gone after the first frame and only "first" remains
    // pending.
    e.postMessage("Platform", "Hello", "lost");
    e.runFrame(0.02);
    e.runFrame(0.02);
    EXPECT_EQ(e.pendingMessages(), 1u);
    Node* platform = w.create("Platform");
    e.postMessage("Platform", "Hello", "second", Engine::Delivery::KeepUntilDelivered);
    e.runFrame(0.02);  // the node exists, but nothing on it takes the message yet
    // Both kept messages wait, because a node with the right name is not enough without a
    // component that takes them.
    EXPECT_EQ(e.pendingMessages(), 2u);
    probeOn(platform, "plat");
    take();
    e.runFrame(0.02);
    Lines j = take();
    ASSERT_GE(j.size(), 2u);
    // Delivery follows posting order, although "first" has waited several frames longer.
    EXPECT_EQ(Lines(j.begin(), j.begin() + 2), (Lines{"plat:Hello first", "plat:Hello second"}));
    EXPECT_EQ(e.pendingMessages(), 0u);
}

TEST_F(LifecycleFixture, FocusReachesLiveComponentsInOrder) {
    probeOn(w.create("a"), "a");
    w.create("b")->add<EarlyProbe>()->tag = "b";
    Node* off = w.create("off", nullptr, false);
    probeOn(off, "off");
    take();
    e.simulateFocus(false);
    // b has the higher priority and comes first although it was created second; the probe on the
    // inactive node is not live and hears nothing.
    EXPECT_EQ(take(), (Lines{"b:blur", "a:blur"}));
}

TEST_F(LifecycleFixture, QuitFinishesTheFrameThenDestroysEverything) {
    probeOn(w.create("a"), "a");
    e.runFrame(0.02);
    take();
    e.quit();
    e.runFrame(0.02);
    Lines j = take();
    EXPECT_EQ(j.back(), "a:destroyed");
    // The late call must be present, since quitting takes effect only after the current frame has
    // done its work.
    EXPECT_NE(std::find(j.begin(), j.end(), "a:late"), j.end());
    EXPECT_TRUE(e.finished());
    // nodeCount counts slots, null ones included, so zero also shows that the sweep compacted
    // them.
    EXPECT_EQ(w.nodeCount(), 0u);
}

// --- signals ---------------------------------------------------------------------------------------

struct Listener : Comp {
    ENG_COMP(Listener, Comp)
public:
    // Must be set before the first raise, because both handlers write through it unchecked.
    std::vector<int>* out = nullptr;
    int id = 0;
    void hit() { out->push_back(id); }
    // The offset tells the two handlers apart: the listener with id 1 records 1 from hit and 101
    // from other.
    void other() { out->push_back(100 + id); }
};

TEST_F(LifecycleFixture, SignalKeepsOrderAndSkipsDeadOwners) {
    std::vector<int> got;
    auto* a = w.create("a")->add<Listener>();
    auto* b = w.create("b")->add<Listener>();
    a->out = b->out = &got;
    a->id = 1;
    b->id = 2;
    Signal<> s;
    s.raise();  // none bound: nothing happens

    s.add(a, &Listener::hit);
    s.add(b, &Listener::hit);
    // The same owner and method may be bound twice, and each binding runs.
    s.add(a, &Listener::hit);
    s.raise();
    EXPECT_EQ(got, (std::vector<int>{1, 2, 1}));

    got.clear();
    // The bindings 1, 2, 1 lose the last entry, so the first 1 keeps its place ahead of 2.
    s.remove(a, &Listener::hit);  // only the latest match goes
    s.add(a, &Listener::other);
    s.raise();
    EXPECT_EQ(got, (std::vector<int>{1, 2, 101}));

    got.clear();
    // Replaces all earlier bindings, so 102 is the only result.
    s.set(b, &Listener::other);
    s.raise();
    EXPECT_EQ(got, (std::vector<int>{102}));

    got.clear();
    // The outer function adds the inner one while the raise is running, so 7 must not appear in
    // this round.
    s.add([&] { s.add([&] { got.push_back(7); }); });  // added during a raise: runs next time
    s.raise();
    EXPECT_EQ(got, (std::vector<int>{102}));

    got.clear();
    s.set(a, &Listener::hit);
    s.add(b, &Listener::hit);
    // The binding of a stays in place without being removed by hand; the raise must pass over it
    // and still reach b.
    w.destroyNow(a->node());
    s.raise();
    EXPECT_EQ(got, (std::vector<int>{2}));
}

}  // namespace
}  // namespace eng::test
