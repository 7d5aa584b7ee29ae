/*
 * Drives the engine one frame at a time: runFrame advances the clocks, then takes components,
 * modules, messages, timers and routines through a fixed order of steps. Code called within a
 * frame may post messages, schedule timers or start routines, so each pass sets a limit on what it
 * handles, by a batch, a sequence number or a count, and leaves later additions to a later pass.
 * Timers and routines refer to their owners through Ref handles and are dropped when the owner is
 * gone. A quit is only noted during the frame and carried out after its last step.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Rnd.h"

namespace eng {

// Stores an absolute game time: a wait of 0.5 s begun at 2.0 gives resumeAt 2.5. Zeroing
// resumeFrame makes resumeRoutines compare times instead of frame numbers.
std::suspend_always Routine::promise_type::await_transform(WaitScaled w) {
    resumeAt = (engine ? engine->time().now() : 0.0) + w.seconds;
    resumeFrame = 0;
    return {};
}

// Names the next frame rather than a time, so a routine started in frame 10 before the routine
// pass is not resumed again in frame 10.
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    resumeAt = 0.0;
    resumeFrame = engine ? engine->time().frame() + 1 : 0;
    return {};
}

// The world receives the engine before modules_, timers_ and the other members declared after it
// exist, so its constructor may keep the reference but not use those.
Engine::Engine(EngineConfig cfg) : cfg_(std::move(cfg)), world_(*this) {
    rnd().seed(cfg_.seed);
}

// A coroutine handle does not free its frame, so the frames are destroyed by hand, while the world
// still exists.
Engine::~Engine() {
    for (auto& r : routines_)
        if (r.h) r.h.destroy();
    routines_.clear();
    timers_.clear();
}

void Engine::runFrame(double realDelta) {
    if (finished_) return;
    if (realDelta < 0) realDelta = 0;
    Time& t = time_;
    t.frame_ += 1;
    t.realNow_ += realDelta;
    // Only realNow_ takes the full frame length. Game time and the physics accumulator get the
    // capped one, so a long stall cannot cause a long run of catch-up steps.
    const double capped = std::min(realDelta, static_cast<double>(Time::kMaxDelta));
    const double scaled = capped * t.scale_;
    t.realDt_ = static_cast<float>(capped);
    t.dt_ = static_cast<float>(scaled);
    t.now_ += scaled;

    // Messages posted from here on (the host's callbacks at step 1 included) wait for the next frame.
    {
        // The lock covers just the move. Handlers run later without it and can call postMessage,
        // which takes the same non-recursive mutex.
        std::lock_guard lock(msgMu_);
        dueMessages_.insert(dueMessages_.end(), std::make_move_iterator(messages_.begin()),
                            std::make_move_iterator(messages_.end()));
        messages_.clear();
    }
    probe(1);
    for (auto& m : modules_) m->frameBegin(*this);
    probe(2);
    deliverMessages();
    probe(3);
    world_.runStarts();

    probe(4);
    // Example with a 0.02 step and frames of 1/60 s at scale 1: the first frame leaves 0.0167 and
    // runs no step, the second reaches 0.0333, runs one and leaves 0.0133. Six frames run five
    // steps. The small tolerance lets the sixth frame's sum count as 0.02 despite rounding.
    t.accumulator_ += scaled;
    // Steps continue from the last step's time, so their clock stays on the 0.02 grid.
    while (t.accumulator_ >= Time::kFixedStep - 1e-6) {
        t.accumulator_ -= Time::kFixedStep;
        // A step taken within the tolerance can leave a tiny negative rest, which is not carried
        // over.
        if (t.accumulator_ < 0) t.accumulator_ = 0;
        t.stepNow_ += Time::kFixedStep;
        t.inStep_ = true;
        world_.runPhase(World::Phase::Step);
        for (auto& m : modules_) m->physicsStep(*this, Time::kFixedStep);
        t.inStep_ = false;
    }

    probe(5);
    for (auto& m : modules_) m->uiDispatch(*this);
    probe(6);
    world_.runPhase(World::Phase::Frame);
    probe(7);
    fireTimers();
    probe(8);
    resumeRoutines();
    probe(9);
    for (auto& m : modules_) m->animate(*this);
    probe(10);
    world_.runPhase(World::Phase::Late);
    probe(11);
    world_.sweep();
    for (auto& m : modules_) m->frameEnd(*this);
    probe(12);
    for (auto& m : modules_) m->present(*this);

    // The frame that asked to quit still runs all its steps, rendering included.
    if (quitAsked_) finishQuit();
}

void Engine::runFrames(int n) {
    for (int i = 0; i < n && !finished_; ++i) runFrame(cfg_.frameTime);
}

// The test comes before each frame and once more at the end, so a condition that already holds
// runs no frame, and one met by the last frame still counts.
bool Engine::runUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames && !finished_; ++i) {
        if (pred()) return true;
        runFrame(cfg_.frameTime);
    }
    return pred();
}

void Engine::finishQuit() {
    world_.clearAll();
    finished_ = true;
}

// Handles first: a handler may destroy a component later in the list.
void Engine::simulatePause(bool paused) {
    // The list is taken once, so a component created by a handler does not get this call.
    const std::vector<Comp*> comps = world_.liveComps();
    const std::vector<Ref<Comp>> live(comps.begin(), comps.end());
    for (auto& r : live)
        if (Comp* c = r.get()) c->onPause(paused);
}

void Engine::simulateFocus(bool focused) {
    const std::vector<Comp*> comps = world_.liveComps();
    const std::vector<Ref<Comp>> live(comps.begin(), comps.end());
    for (auto& r : live)
        if (Comp* c = r.get()) c->onFocus(focused);
}

// --- messages ----------------------------------------------------------------------------------

void Engine::postMessage(std::string nodeName, std::string method, std::string text, Delivery delivery) {
    std::lock_guard lock(msgMu_);
    messages_.push_back(Message{std::move(nodeName), std::move(method), std::move(text), delivery});
}

size_t Engine::pendingMessages() {
    std::lock_guard lock(msgMu_);
    return messages_.size() + dueMessages_.size();
}

// Works on a local batch: each message goes to the first matching node and there to every
// component that has the method. What finds no receiver is dropped or put back in the queue, as
// its Delivery says.
void Engine::deliverMessages() {
    std::vector<Message> batch;
    batch.swap(dueMessages_);
    std::vector<Message> kept;
    auto undelivered = [&](Message& m, const char* why) {
        if (m.delivery == Delivery::DropIfAbsent) {
            Log::debug("message " + m.method + " dropped: " + why);
            return;
        }
        // Logged the first time only; otherwise a waiting message would write a line every frame.
        if (!m.waiting) Log::debug("message " + m.method + " waits: " + why);
        m.waiting = true;
        kept.push_back(std::move(m));
    };
    for (Message& m : batch) {
        Node* n = world_.findNode(m.node);
        if (!n) {
            undelivered(m, ("no active node \"" + m.node + "\"").c_str());
            continue;
        }
        // A handler may destroy the node, so the handle is tested before each use of n. The
        // component count is read again each time because handlers can change it too.
        Ref<Node> keep(n);
        bool any = false;
        for (int i = 0; keep && i < n->compCount(); ++i) {
            Comp* c = n->comp(i);
            if (const auto* fn = c->classInfo().findMessage(m.method)) {
                any = true;
                (*fn)(*c, m.text);
            }
        }
        if (!any) undelivered(m, ("\"" + m.node + "\" has no such method").c_str());
    }
    if (kept.empty()) return;
    // Kept messages go before anything posted meanwhile, so the receiver sees them in the order sent.
    std::lock_guard lock(msgMu_);
    kept.insert(kept.end(), std::make_move_iterator(messages_.begin()), std::make_move_iterator(messages_.end()));
    messages_.swap(kept);
}

// --- timers ------------------------------------------------------------------------------------

bool Engine::schedule(Comp& c, std::string_view method, double delay) {
    const auto* fn = c.classInfo().findMethod(method);
    if (!fn) {
        Log::error("no method \"" + std::string(method) + "\" on " + c.classInfo().name + " to call later");
        return false;
    }
    if (!(delay >= 0.0)) delay = 0.0;  // negative or NaN fires at the next timer pass
    // The map sorts by due time, then by sequence number, so timers due at the same moment fire in
    // the order they were scheduled. The function is held by raw pointer and must outlive the
    // timer.
    timers_.emplace(TimerKey{time_.now() + delay, ++timerSeq_}, Timer{Ref<Comp>(&c), std::string(method), fn});
    // This counter must match the component's entries in timers_: cancel, dropTimersOf and pending
    // skip their scan when it is zero.
    ++c.pendingTimers_;
    return true;
}

// Removes every timer of that name on the component, not just the earliest.
void Engine::cancel(Comp& c, std::string_view method) {
    if (c.pendingTimers_ == 0) return;
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->second.comp.get() == &c && it->second.method == method) {
            it = timers_.erase(it);
            --c.pendingTimers_;
        } else {
            ++it;
        }
    }
}

void Engine::cancelAll(Comp& c) { dropTimersOf(c); }

void Engine::dropTimersOf(const Comp& c) {
    if (c.pendingTimers_ == 0) return;
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->second.comp.get() == &c)
            it = timers_.erase(it);
        else
            ++it;
    }
    const_cast<Comp&>(c).pendingTimers_ = 0;
}

bool Engine::pending(const Comp& c, std::string_view method) const {
    if (c.pendingTimers_ == 0) return false;
    for (const auto& [key, t] : timers_)
        if (t.comp.get() == &c && t.method == method) return true;
    return false;
}

void Engine::fireTimers() {
    // Without this limit a method that schedules itself again with delay 0 would keep this loop
    // going forever.
    const uint64_t lastSeq = timerSeq_;  // timers scheduled while firing wait for the next frame
    const double now = time_.now();
    for (auto it = timers_.begin(); it != timers_.end();) {
        // Entries are in due order, so the first one that is not due ends the pass.
        if (it->first.due > now + kDueTolerance) break;
        if (it->first.seq > lastSeq) {
            ++it;
            continue;
        }
        // The timer leaves the map and the counter before its call, so the method sees itself as
        // no longer pending and may schedule or cancel freely.
        Timer t = std::move(it->second);
        it = timers_.erase(it);
        Comp* c = t.comp.get();
        if (!c) continue;
        --c->pendingTimers_;
        (*t.fn)(*c);
        // The call may have scheduled or cancelled timers; restart from the earliest due one.
        it = timers_.begin();
    }
}

// --- routines ----------------------------------------------------------------------------------

void Engine::addRoutine(Comp& c, Routine r) {
    if (!r.valid()) return;
    Routine::Handle h = r.release();
    // Must be set before the first resume, since the waits read the clock through it.
    h.promise().engine = this;
    Ref<Comp> owner(&c);
    // Runs at once up to its first wait.
    auto outer = running_;
    // A running routine may start another, so the outer handle and its flag are put aside and
    // restored after the inner one's first run.
    bool outerKill = killRunning_;
    running_ = h;
    killRunning_ = false;
    h.resume();
    bool killed = killRunning_;
    running_ = outer;
    killRunning_ = outerKill;
    // A routine that has already finished, or whose owner is gone or inactive by now, is freed
    // here and never enters the list.
    if (killed || h.done() || !owner || !owner->node()->isActive()) {
        h.destroy();
        return;
    }
    routines_.push_back(RoutineEntry{owner, h});
}

void Engine::stopRoutines(const Comp& c) { killRoutinesOf(c); }

void Engine::killRoutinesOf(const Comp& c) {
    if (routines_.empty()) return;
    for (auto& r : routines_)
        if (r.h && r.comp.get() == &c) {
            // A routine that ends itself (deactivating its own node) is freed once it has suspended.
            if (r.h == running_)
                killRunning_ = true;
            else
                r.h.destroy();
            // The entry is emptied, not erased, because resumeRoutines may be walking the list by
            // index at this moment.
            r.h = {};
        }
}

void Engine::resumeRoutines() {
    // Routines started during the pass land beyond n and wait for the next one. Indexes are used
    // because such an addition can reallocate the vector.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        auto h = routines_[i].h;
        if (!h) continue;
        Comp* c = routines_[i].comp.get();
        // An inactive owner ends its routines for good; they do not continue when the node is
        // activated again.
        if (!c || !c->node()->isActive()) {
            h.destroy();
            routines_[i].h = {};
            continue;
        }
        auto& p = h.promise();
        bool due =
            p.resumeFrame > 0 ? time_.frame() >= p.resumeFrame : time_.now() + kDueTolerance >= p.resumeAt;
        if (!due) continue;
        running_ = h;
        h.resume();
        running_ = {};
        // Destroying a coroutine is allowed only while it is suspended, so a routine that stopped
        // itself is freed here, after resume has returned.
        if (killRunning_ || h.done()) {
            killRunning_ = false;
            h.destroy();
            routines_[i].h = {};
        }
    }
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.h; });
}

}  // namespace eng
