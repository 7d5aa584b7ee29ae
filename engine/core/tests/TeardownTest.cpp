// Destruction from inside lifecycle steps, and the order of a whole-scene teardown. The unsafe cases read
// freed memory when a pointer is kept across a step, so they fail under AddressSanitizer.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/tests/Probe.h"

namespace eng::test {
namespace {

using Lines = std::vector<std::string>;

/// Journals its steps like a probe and runs an optional action in each.
class Hook : public Probe {
    ENG_COMP(Hook, Probe)
  public:
    // Optional, and assigned after the hook is added; an empty one is skipped.
    std::function<void(Hook&)> enabled, disabled, destroyed;
    void onEnabled() override {
        // The line is written before the action runs, because the action may destroy this very
        // component.
        Probe::onEnabled();
        if (enabled) enabled(*this);
    }
    void onDisabled() override {
        Probe::onDisabled();
        if (disabled) disabled(*this);
    }
    void onDestroyed() override {
        Probe::onDestroyed();
        if (destroyed) destroyed(*this);
    }
};

/// Destroys its node as soon as it is enabled.
class SelfDestroyer : public Comp {
    ENG_COMP(SelfDestroyer, Comp)
public:
    // On an active node this runs while add() is still working, so add() has to notice the loss
    // before it returns a pointer.
    void onEnabled() override { world().destroyNow(node()); }
};

// As with probeOn(), an active node has already been through its enable step when the tag and the
// actions are set. Cases with such nodes call take() to drop those early lines.
Hook* hookOn(Node* n, const std::string& tag) {
    auto* h = n->add<Hook>();
    h->tag = tag;
    return h;
}

/// The journal without the per-frame steps.
Lines transitions() {
    // take() empties the journal, so the lines filtered out here are gone as well and a second
    // call sees only newer ones.
    Lines out;
    for (auto& l : take())
        if (l.ends_with(":create") || l.ends_with(":enable") || l.ends_with(":disable") ||
            l.ends_with(":destroyed"))
            out.push_back(l);
    return out;
}

struct TeardownFixture : ::testing::Test {
    Engine e;
    World& w = e.world();
    void SetUp() override {
        // The journal is shared by the whole process, so lines of an earlier test would otherwise
        // show up in this one.
        journal().clear();
        Log::setEcho(false);
        Log::clear();
    }
};

struct UnsafeCase {
    const char* name;
    // Builds the objects, returns the nodes that must be gone afterwards.
    std::function<std::vector<Ref<Node>>(Engine&)> act;
    // The exact list of transitions, so a step that runs twice fails the case just as a missing
    // one does.
    Lines expected;
};

// Each case destroys something while the engine is still in the middle of a step on it. The action
// returns weak references taken before the destruction, because the raw pointers are of no use
// afterwards. The common loop then compares the journal, checks the references, and runs a sweep
// and a frame.
TEST_F(TeardownFixture, DestroyingFromInsideAStepSkipsWhatIsGone) {
    const std::vector<UnsafeCase> cases = {
        {"onEnabled destroys its own node",
         [](Engine& e) -> std::vector<Ref<Node>> {
             // Created inactive so that the create and enable steps wait for setOwnActive(true),
             // when the tag and the action are in place.
             Node* n = e.world().create("n", nullptr, false);
             hookOn(n, "n")->enabled = [](Hook& h) { h.world().destroyNow(h.node()); };
             Ref<Node> r(n);
             n->setOwnActive(true);
             return {r};
         },
         {"n:create", "n:enable", "n:disable", "n:destroyed"}},
        {"onDisabled destroys its own node",
         [](Engine& e) -> std::vector<Ref<Node>> {
             Node* n = e.world().create("n");
             Hook* h = hookOn(n, "n");
             h->disabled = [](Hook& x) { x.world().destroyNow(x.node()); };
             // Drops the lines from adding the hook, so that the expected list starts at the
             // disable step.
             take();
             Ref<Node> r(n);
             // The node goes while setEnabled() is still running. Its destruction must not run the
             // disable step again, so "n:disable" is expected once.
             h->setEnabled(false);
             return {r};
         },
         {"n:disable", "n:destroyed"}},
        {"onDisabled destroys its node as it moves under an inactive parent",
         [](Engine& e) -> std::vector<Ref<Node>> {
             Node* n = e.world().create("n");
             hookOn(n, "n")->disabled = [](Hook& x) { x.world().destroyNow(x.node()); };
             Node* off = e.world().create("off", nullptr, false);
             take();
             Ref<Node> r(n);
             // The inactive parent makes n inactive, so onDisabled fires in the middle of attach()
             // and the node is gone before attach() returns.
             n->attach(off);
             return {r};
         },
         {"n:disable", "n:destroyed"}},
        {"add hands back none when the component's enable step destroyed it",
         [](Engine& e) -> std::vector<Ref<Node>> {
             Node* n = e.world().create("n");
             Ref<Node> r(n);
             // SelfDestroyer writes nothing to the journal, hence the empty expected list; the
             // checks are the null result and the dead reference.
             EXPECT_EQ(n->add<SelfDestroyer>(), nullptr);
             return {r};
         },
         {}},
        {"removeNow of a component whose onDisabled destroys its node",
         [](Engine& e) -> std::vector<Ref<Node>> {
             Node* n = e.world().create("n");
             Hook* h = hookOn(n, "n");
             h->disabled = [](Hook& x) { x.world().destroyNow(x.node()); };
             take();
             Ref<Node> r(n);
             // removeNow() disables the component first, and that step already takes the node and
             // the component with it. The destroyed line must still appear only once.
             e.world().removeNow(h);
             return {r};
         },
         {"n:disable", "n:destroyed"}},
        {"a child's onDestroyed destroys its parent",
         [](Engine& e) -> std::vector<Ref<Node>> {
             Node* p = e.world().create("p");
             Node* c = e.world().create("c", p);
             hookOn(p, "p");
             // The parent is destroyed while its child is still being taken down. The child's two
             // lines must not repeat when the parent's own teardown reaches its children.
             hookOn(c, "c")->destroyed = [](Hook& x) { x.world().destroyNow(x.node()->parent()); };
             take();
             Ref<Node> rp(p), rc(c);
             e.world().destroyNow(c);
             return {rp, rc};
         },
         {"c:disable", "c:destroyed", "p:disable", "p:destroyed"}},
        {"onDestroyed destroys another root during the scene clear",
         [](Engine& e) -> std::vector<Ref<Node>> {
             Node* a = e.world().create("a");
             Node* b = e.world().create("b");
             Ref<Node> rb(b);
             // The lambda holds a reference instead of a raw pointer, so it asks for b at the time
             // of the call. By then b has been disabled with the rest of the batch, so the nested
             // call must not add a second "b:disable".
             hookOn(a, "a")->destroyed = [rb](Hook& x) { x.world().destroyNow(rb.get()); };
             hookOn(b, "b");
             take();
             Ref<Node> ra(a);
             e.world().clearScene();
             return {ra, rb};
         },
         {"a:disable", "b:disable", "a:destroyed", "b:destroyed"}},
        {"onDestroyed destroys another root at quit",
         [](Engine& e) -> std::vector<Ref<Node>> {
             Node* a = e.world().create("a");
             Node* b = e.world().create("b");
             Ref<Node> rb(b);
             hookOn(a, "a")->destroyed = [rb](Hook& x) { x.world().destroyNow(rb.get()); };
             hookOn(b, "b");
             take();
             Ref<Node> ra(a);
             e.quit();
             // The frame after quit() has zero length, and the journal is read once it has run.
             e.runFrame(0.0);
             return {ra, rb};
         },
         {"a:disable", "b:disable", "a:destroyed", "b:destroyed"}},
        {"onDisabled destroys a later root during the scene clear",
         [](Engine& e) -> std::vector<Ref<Node>> {
             Node* a = e.world().create("a");
             Node* b = e.world().create("b");
             Ref<Node> rb(b);
             // Here b is destroyed before its own turn in the disable pass. The expected order
             // still puts "a:destroyed" ahead of "b:destroyed", so the batch order holds even for
             // a root destroyed early.
             hookOn(a, "a")->disabled = [rb](Hook& x) { x.world().destroyNow(rb.get()); };
             hookOn(b, "b");
             take();
             Ref<Node> ra(a);
             e.world().clearScene();
             return {ra, rb};
         },
         {"a:disable", "b:disable", "a:destroyed", "b:destroyed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each case keeps nodes from leaking into the next one.
        Engine e;
        journal().clear();
        auto gone = c.act(e);
        EXPECT_EQ(transitions(), c.expected);
        // A reference converts to false once its node is gone.
        for (const auto& r : gone) EXPECT_FALSE(r);
        e.world().sweep();  // compacts without touching what went
        e.runFrame(0.02);
    }
}

// Unload and quit disable everything first, then destroy, each in execution order across all roots.
TEST_F(TeardownFixture, SceneClearAndQuitRunOneBatchOverAllRoots) {
    // The early probe sits on b and is added after the others, yet comes first, because priority
    // is sorted across all roots and not within one. The rest, with equal priority, follow the
    // order in which they were added.
    const Lines expected = {"early:disable",   "a:disable",   "b:disable",   "kid:disable",
                            "early:destroyed", "a:destroyed", "b:destroyed", "kid:destroyed"};
    for (bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "unload");
        Engine e;
        World& w = e.world();
        Node* a = w.create("a");
        Node* b = w.create("b");
        probeOn(a, "a");
        probeOn(b, "b");
        probeOn(w.create("kid", b), "kid");
        b->add<EarlyProbe>()->tag = "early";
        Node* keep = w.create("Platform");
        probeOn(keep, "keep");
        // A kept node survives clearScene(), so the unload list has no "keep" lines.
        w.keepAcrossLoads(keep);
        // One ordinary frame first, so that the teardown starts from a running scene; take() then
        // drops everything up to here.
        e.runFrame(0.02);
        take();
        if (quit) {
            e.quit();
            e.runFrame(0.0);
        } else {
            w.clearScene();
        }
        Lines j = transitions();
        if (quit) {
            // The persistent set goes at quit too, in the same batch.
            Lines all = {"early:disable",   "a:disable",   "b:disable",   "kid:disable",   "keep:disable",
                         "early:destroyed", "a:destroyed", "b:destroyed", "kid:destroyed", "keep:destroyed"};
            EXPECT_EQ(j, all);
        } else {
            EXPECT_EQ(j, expected);
        }
    }
}

}  // namespace
}  // namespace eng::test
