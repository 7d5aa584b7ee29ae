/*
 * Implements the component base mostly by forwarding: timers and routines go to the engine, and
 * enabled changes to the world, both reached through the node. The accessors use node_ without a
 * check, so they and the timer calls need a component that is already on a node. The empty
 * per-frame hooks also record that the object has no work in that phase.
 */
#include "engine/core/Comp.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace eng {

Comp::Comp() = default;
Comp::~Comp() = default;

const ClassInfo& Comp::staticInfo() {
    static const ClassInfo& info = ClassInfo::create("Comp");
    return info;
}

const ClassInfo& Comp::classInfo() const { return staticInfo(); }

// Learned per object, not per class info: a subclass without its own class declaration shares its base's
// info but may still override these.
void Comp::onFrame() { noWork_ |= kNoFrame; }
void Comp::onStep() { noWork_ |= kNoStep; }
void Comp::onLateFrame() { noWork_ |= kNoLate; }

World& Comp::world() const { return node_->world(); }
Engine& Comp::engine() const { return node_->world().engine(); }
Time& Comp::time() const { return engine().time(); }

void Comp::setEnabled(bool on) {
    // Setting the same value again returns here, so the world is told only of real changes.
    if (enabled_ == on) return;
    enabled_ = on;
    // Without a node only the flag is stored.
    if (node_) node_->world().onEnabledChanged(this);
}

bool Comp::after(std::string_view method, double delay) { return engine().schedule(*this, method, delay); }
void Comp::cancelAfter(std::string_view method) { engine().cancel(*this, method); }
void Comp::cancelAfter() { engine().cancelAll(*this); }
bool Comp::hasPending(std::string_view method) const { return engine().pending(*this, method); }
void Comp::startRoutine(Routine routine) { engine().addRoutine(*this, std::move(routine)); }
void Comp::stopRoutines() { engine().stopRoutines(*this); }

// Fields compare in order: priority -5 runs before 0 whatever the node, and equal priorities fall
// back to node sequence, then to the component's own. A component without a node uses 0 as its
// node sequence.
Comp::OrderKey Comp::orderKey() const {
    return OrderKey{classInfo().effectivePriority(), node_ ? node_->seq() : 0, seq_};
}

}  // namespace eng
