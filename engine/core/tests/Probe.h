/*
 * Gives tests a record of which steps ran and in what order, as "tag:step" lines in one list for
 * the whole process. Probes append to it, and take() hands the list over and empties it, so a test
 * drops its setup lines with one call and reads the result with the next. The list outlives each
 * Engine, so leftovers from an earlier test must be cleared first.
 */
#pragma once
// A component that writes every lifecycle step it receives into a shared journal.
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace eng::test {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Probe : public Comp {
    ENG_COMP(Probe, Comp)
public:
    std::string tag = "p";
    static void reflect(Reflect<Probe>& r) { r.method("Ping", &Probe::Ping).message("Hello", &Probe::Hello); }
    void onCreate() override { journal().push_back(tag + ":create"); }
    void onEnabled() override { journal().push_back(tag + ":enable"); }
    void onDisabled() override { journal().push_back(tag + ":disable"); }
    void onStart() override { journal().push_back(tag + ":start"); }
    void onFrame() override { journal().push_back(tag + ":frame"); }
    void onStep() override { journal().push_back(tag + ":step"); }
    void onLateFrame() override { journal().push_back(tag + ":late"); }
    void onDestroyed() override { journal().push_back(tag + ":destroyed"); }
    void onFocus(bool f) override { journal().push_back(tag + (f ? ":focus" : ":blur")); }
    void Ping() { journal().push_back(tag + ":Ping"); }
    void Hello(const std::string& s) { journal().push_back(tag + ":Hello " + s); }
};

/// A probe that runs first in every pass.
class EarlyProbe : public Probe {
    ENG_COMP(EarlyProbe, Probe)
public:
    // Lower numbers run earlier.
    static void reflect(Reflect<EarlyProbe>& r) { r.priority(-10); }
};

/// Only creation and enable steps, no per-frame work.
class Quiet : public Comp {
    ENG_COMP(Quiet, Comp)
};

// The tag is set after add() returns, so steps that run inside add() on an active node are
// journalled as "p". Create the node inactive and activate it later to see them under the real
// tag.
inline Probe* probeOn(Node* n, const std::string& tag) {
    auto* p = n->add<Probe>();
    p->tag = tag;
    return p;
}

inline std::vector<std::string> take() {
    auto j = journal();
    journal().clear();
    return j;
}

}  // namespace eng::test
