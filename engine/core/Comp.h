#pragma once
// Component base. A component is live while it is enabled on an active node. Lifecycle steps are virtual
// and empty by default; the engine calls them on the main thread at fixed points of the frame.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/ClassInfo.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace eng {

class Node;
class World;
class Engine;
class Time;
class Routine;
struct Contact;
struct TriggerHit;

class Comp : public Object {
public:
    Comp();
    ~Comp() override;

    static const ClassInfo& staticInfo();
    /// The registered class of this component.
    virtual const ClassInfo& classInfo() const;

    /// The node carrying this component.
    Node* node() const { return node_; }
    /// The own enabled flag.
    bool enabled() const { return enabled_; }
    /// Sets the enabled flag; runs onEnabled/onDisabled synchronously on a liveness change.
    void setEnabled(bool on);
    /// Enabled on an active node (and created).
    bool isLive() const { return live_; }
    bool created() const { return created_; }
    bool started() const { return started_; }

    World& world() const;
    Engine& engine() const;
    Time& time() const;

    // --- lifecycle steps (see the frame order in Engine.h) --------------------------------------
    virtual void onCreate() {}
    virtual void onEnabled() {}
    virtual void onDisabled() {}
    virtual void onStart() {}
    // onFrame, onStep and onLateFrame are declared below, private: override them (public is fine), but the
    // base versions cannot be called, since running one tells the loop that the object does no such work.
    virtual void onDestroyed() {}
    virtual void onPause(bool /*paused*/) {}
    virtual void onFocus(bool /*focused*/) {}
    // Physics events, delivered while the node is active (also to disabled components).
    virtual void onTriggerBegin(const TriggerHit&) {}
    virtual void onTriggerPersist(const TriggerHit&) {}
    virtual void onTriggerEnd(const TriggerHit&) {}
    virtual void onContactBegin(const Contact&) {}
    virtual void onContactPersist(const Contact&) {}
    virtual void onContactEnd(const Contact&) {}

    // --- timers by method name, on scaled time -----------------------------------------------
    /// Calls the registered zero-argument method after delay scaled seconds; false for an unknown name.
    bool after(std::string_view method, double delay);
    /// Drops every pending call of that name on this component.
    void cancelAfter(std::string_view method);
    /// Drops every pending call on this component.
    void cancelAfter();
    /// True while a call of that name is pending.
    bool hasPending(std::string_view method) const;

    /// Runs a routine synchronously to its first wait; it resumes each frame after the timers and ends when
    /// this component is destroyed or its node goes inactive.
    void startRoutine(Routine routine);
    /// Ends every routine of this component.
    void stopRoutines();

    /// Order key: (priority, node creation sequence, own sequence).
    struct OrderKey {
        int priority;
        uint64_t nodeSeq;
        uint64_t seq;
        auto operator<=>(const OrderKey&) const = default;
    };
    OrderKey orderKey() const;
    uint64_t seq() const { return seq_; }

private:
    /// Per frame, for live started components.
    virtual void onFrame();
    /// Per physics step (0.02 s).
    virtual void onStep();
    /// After animation each frame.
    virtual void onLateFrame();

    friend class World;
    friend class Node;
    friend class Engine;
    Node* node_ = nullptr;
    uint64_t seq_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool dying_ = false;
    bool destroyedCalled_ = false;
    int32_t listIndex_ = -1;  // place in the world's update list
    int32_t pendingTimers_ = 0;
    // Phases whose base (empty) version has run on this object, so the loop skips them from then on.
    enum : uint8_t { kNoFrame = 1, kNoStep = 2, kNoLate = 4 };
    uint8_t noWork_ = 0;
};

}  // namespace eng
