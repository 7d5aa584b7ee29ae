/*
 * Sets up a small simulated world for each test and keeps a record of the physics events in it. A
 * test places nodes and colliders through the PhysicsTest helpers, advances time with steps(),
 * then reads poses back or queries phys directly. A Recorder added to a node turns each callback
 * into a short tag in its log and stores the event's data beside it, so a test can check order,
 * number and content. The engine has to exist before physics is installed into it, which fixes the
 * order of the last two members.
 */
#pragma once
// A headless engine with physics, one physics step per frame, and helpers to build bodies and colliders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "engine/physics/CapsuleShape.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereShape.h"
#include "engine/physics/SwingJoint.h"

namespace eng::test {

/// Writes every physics event its node receives.
class Recorder : public Comp {
    ENG_COMP(Recorder, Comp)
  public:
    // Tags in order of arrival: t or c for trigger or contact, then b, p or e for begin, persist
    // or end. folded() relies on that second letter.
    std::vector<std::string> log;
    // Holds contact events only, so its indices match those of log only while no trigger event has
    // been recorded.
    std::vector<Contact> contacts;
    std::vector<TriggerHit> hits;
    void onTriggerBegin(const TriggerHit& h) override { note("tb", h); }
    void onTriggerPersist(const TriggerHit& h) override { note("tp", h); }
    void onTriggerEnd(const TriggerHit& h) override { note("te", h); }
    void onContactBegin(const Contact& c) override { note("cb", c); }
    void onContactPersist(const Contact& c) override { note("cp", c); }
    void onContactEnd(const Contact& c) override { note("ce", c); }
    int count(const std::string& what) const {
        int n = 0;
        for (auto& l : log) n += l == what;
        return n;
    }
    /// The log with runs of the same entry folded: "tb tp*3 te".
    std::string folded() const {
        std::string out;
        for (size_t i = 0; i < log.size();) {
            // j stops one past the run that starts at i, so it moves on by at least one entry and
            // the loop ends.
            size_t j = i;
            while (j < log.size() && log[j] == log[i]) ++j;
            if (!out.empty()) out += ' ';
            out += log[i];
            // A persist run gets a bare star without its length, other runs get x and the length:
            // three tp give tp* and two cb give cbx2.
            if (j - i > 1) out += log[i][1] == 'p' ? "*" : "x" + std::to_string(j - i);
            i = j;
        }
        return out;
    }

  private:
    void note(const char* what, const TriggerHit& h) {
        log.emplace_back(what);
        hits.push_back(h);
    }
    void note(const char* what, const Contact& c) {
        log.emplace_back(what);
        contacts.push_back(c);
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    // Members are initialised in declaration order, so e is complete when installPhysics()
    // receives it. config() is static because it runs before any member exists.
    PhysicsTest() : e(config()), phys(installPhysics(e)) { Log::setEcho(false); }

    static EngineConfig config() {
        EngineConfig c;
        c.frameTime = 0.02;  // one physics step per frame
        return c;
    }

    // The position is local to the parent when there is one and in world space otherwise. A null
    // layer leaves the node on the layer it was created with.
    Node* node(const std::string& name, vec3 pos, Node* parent = nullptr, const char* layer = nullptr) {
        Node* n = e.world().create(name, parent);
        if (parent)
            n->setLocalPos(pos);
        else
            n->setPos(pos);
        if (layer) n->setLayer(std::string_view(layer));
        return n;
    }
    BoxShape* box(Node* n, vec3 size, vec3 centre = vec3(0.f)) {
        auto* b = n->add<BoxShape>();
        b->setSize(size);
        b->setCentre(centre);
        return b;
    }
    /// A static floor whose top is at y = top.
    Node* floor(float top = 0.f, const char* layer = "Floor") {
        // The box is 1 thick, so its centre goes half a unit below the wanted top: top 0 gives
        // centre -0.5.
        Node* n = node("floor", vec3(0.f, top - 0.5f, 0.f), nullptr, layer);
        box(n, vec3(40.f, 1.f, 40.f));
        return n;
    }
    Body* dynBox(const std::string& name, vec3 pos, vec3 size = vec3(1.f), float mass = 1.f) {
        Node* n = node(name, pos);
        box(n, size);
        auto* b = n->add<Body>();
        b->setMass(mass);
        return b;
    }
    // At 0.02 s a frame, steps(25) simulates half a second.
    void steps(int n) { e.runFrames(n); }

    Engine e;
    PhysicsWorld& phys;
};

}  // namespace eng::test
