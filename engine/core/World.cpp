/*
 * Moves components through creation, enable, start, per-frame calls, disable and destroy as the
 * node tree changes. Changes are gathered as candidate handles for runBatch, which sorts them and
 * brings each component to the state its flags ask for. A component live for the first time waits
 * in the start queue; runStarts starts it and puts it on the update list that runPhase walks.
 * Destruction marks nodes dying, disables their components through the same batch, then frees them
 * and leaves null slots for sweep to compact. Lifecycle steps can change the world, so handles are
 * read again after them.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

World::World(Engine& e) : engine_(e) {}

World::~World() {
    // Engine teardown: no lifecycle steps any more, just free everything.
    list_.clear();
    listPending_.clear();
    // Components are freed in a pass of their own, so their destructors run while every node is
    // still allocated.
    for (auto& n : nodes_)
        if (n) n->comps_.clear();
    nodes_.clear();
}

Node* World::create(std::string name, Node* parent, bool active) {
    auto owned = std::unique_ptr<Node>(new Node(*this, std::move(name)));
    Node* n = owned.get();
    n->ownActive_ = active;
    // The slot number lets destroyNodesNow find the owning pointer without a search; sweep
    // renumbers it after compaction.
    n->index_ = nodes_.size();
    nodes_.push_back(std::move(owned));
    if (parent) {
        n->parent_ = parent;
        parent->children_.push_back(n);
    } else {
        n->rootOrder_ = nextRootOrder();
    }
    // Set directly, without a batch: a new node has no components yet, so no step is due.
    n->active_ = active && !n->suspended_ && (!parent || parent->active_);
    return n;
}

Node* World::createSuspended(std::string name, Node* parent) {
    Node* n = create(std::move(name), parent, true);
    n->suspended_ = true;
    n->active_ = false;
    return n;
}

void World::release(Node* n) {
    if (!n || !n->suspended_) return;
    n->suspended_ = false;
    onActiveChanged(n);
}

void World::release(const std::vector<Node*>& nodes) {
    std::vector<Ref<Comp>> cands;
    // All suspensions end before any flag is recomputed, so the result does not depend on the
    // order of the given nodes.
    for (Node* n : nodes)
        if (n && n->suspended_) n->suspended_ = false;
    for (Node* n : nodes)
        if (n) recomputeActive(n, cands);
    runBatch(cands);
}

// Only creation and the start queue ask this. Enabling needs created_, so in edit mode a component
// that was refused creation is not enabled either.
bool World::wantsLifecycle(const Comp* c) const {
    return !editMode_ || c->classInfo().runsInEditMode();
}

// Recomputes the effective active flag below n and collects every component whose liveness may change.
void World::recomputeActive(Node* n, std::vector<Ref<Comp>>& out) {
    bool parentActive = !n->parent_ || n->parent_->active_;
    bool now = n->ownActive_ && !n->suspended_ && !n->dying_ && parentActive;
    bool was = n->active_;
    n->active_ = now;
    for (auto& c : n->comps_) {
        bool want = now && c->enabled_ && !c->dying_;
        // The last test catches components that were already disabled when their node goes
        // inactive: they need no disable step, but runBatch must still end their routines.
        if (want != c->live_ || (now && !c->created_) || (was && !now)) out.emplace_back(c.get());
    }
    for (Node* ch : n->children_) recomputeActive(ch, out);
}

void World::onActiveChanged(Node* top) {
    std::vector<Ref<Comp>> cands;
    recomputeActive(top, cands);
    runBatch(cands);
}

void World::onCompAdded(Comp* c) {
    std::vector<Ref<Comp>> cands{Ref<Comp>(c)};
    runBatch(cands);
}

void World::onEnabledChanged(Comp* c) {
    std::vector<Ref<Comp>> cands{Ref<Comp>(c)};
    runBatch(cands);
}

void World::runBatch(std::vector<Ref<Comp>>& cands) {
    if (cands.empty()) return;
    sortByOrder(cands);
    // Creation first, each re-checked: an earlier step may have changed a later component's node.
    for (auto& r : cands) {
        Comp* c = r.get();
        // enabled_ is not tested here, so a disabled component on an active node is created but
        // not enabled. A duplicate candidate is stopped by created_.
        if (!c || c->created_ || c->dying_ || !c->node_->active_ || !wantsLifecycle(c)) continue;
        c->created_ = true;
        c->onCreate();
    }
    for (auto& r : cands) {
        Comp* c = r.get();
        if (!c) continue;
        bool want = c->created_ && c->enabled_ && !c->dying_ && c->node_->active_;
        if (want && !c->live_) {
            // The flag changes before the step runs, so a nested batch started from onEnabled sees
            // the component as live and does not enable it twice.
            c->live_ = true;
            becameLive(c);
            c->onEnabled();
        } else if (!want && c->live_) {
            c->live_ = false;
            becameNotLive(c);
            c->onDisabled();
        }
        // The step may have destroyed the component. Routines end when their node goes inactive,
        // whatever the enabled flag.
        c = r.get();
        if (c && !c->node_->active_) engine_.killRoutinesOf(*c);
    }
}

void World::becameLive(Comp* c) {
    // A component that has started before goes straight back to the update list; otherwise it
    // queues once, with startQueued_ blocking a second entry.
    if (!c->started_) {
        if (!c->startQueued_ && wantsLifecycle(c)) {
            c->startQueued_ = true;
            startQueue_.emplace_back(c);
        }
    } else {
        listAdd(c);
    }
}

// Nothing to undo: the component keeps its place in the update list, and runPhase skips it while
// live_ is false.
void World::becameNotLive(Comp*) {}

void World::runStarts() {
    // Swapping the queue out lets onStart queue more components without disturbing the loop; those
    // are started in a further round of the same call.
    while (!startQueue_.empty()) {
        std::vector<Ref<Comp>> batch;
        batch.swap(startQueue_);
        sortByOrder(batch);
        for (auto& r : batch) {
            Comp* c = r.get();
            if (!c) continue;
            // Cleared before the checks, so a component disabled while waiting is skipped now and
            // can queue again when it next goes live.
            c->startQueued_ = false;
            if (c->started_ || !c->live_) continue;
            c->started_ = true;
            // Listed before onStart, so a removal from inside that step finds the entry and takes
            // it out.
            listAdd(c);
            c->onStart();
        }
    }
}

void World::listAdd(Comp* c) {
    if (c->listIndex_ >= 0) return;
    // A provisional index at or past the end of list_, which marks the component as listed;
    // mergeList assigns the real one.
    c->listIndex_ = static_cast<int32_t>(list_.size() + listPending_.size());
    listPending_.push_back(c);
    listDirty_ = true;
}

void World::listRemove(Comp* c) {
    if (c->listIndex_ < 0) return;
    auto idx = static_cast<size_t>(c->listIndex_);
    // An index inside list_ that points back at c means a merged entry. It is nulled, not erased,
    // so a pass in progress keeps its positions.
    if (idx < list_.size() && list_[idx] == c) {
        list_[idx] = nullptr;
        ++holes_;
    } else {
        std::erase(listPending_, c);
    }
    c->listIndex_ = -1;
}

void World::mergeList() {
    // With nothing pending, holes are tolerated up to about a quarter of the list: at 100 entries,
    // 28 holes give 112 < 116 and return, while 29 trigger compaction.
    if (!listDirty_ && holes_ * 4 < list_.size() + 16) return;
    std::erase(list_, nullptr);
    holes_ = 0;
    if (!listPending_.empty()) {
        list_.insert(list_.end(), listPending_.begin(), listPending_.end());
        listPending_.clear();
        std::stable_sort(list_.begin(), list_.end(),
                         [](const Comp* a, const Comp* b) { return a->orderKey() < b->orderKey(); });
    }
    // Compaction and sorting both move entries, and listRemove relies on the index matching the
    // position.
    for (size_t i = 0; i < list_.size(); ++i) list_[i]->listIndex_ = static_cast<int32_t>(i);
    listDirty_ = false;
}

void World::runPhase(Phase p) {
    mergeList();
    // Components added during the pass wait in listPending_ until the next pass.
    const size_t n = list_.size();
    for (size_t i = 0; i < n; ++i) {
        Comp* c = list_[i];
        // Null entries were removed since the last merge; entries that are not live are disabled
        // but keep their place.
        if (!c || !c->live_) continue;
        switch (p) {
            case Phase::Frame:
                // A set noWork_ bit skips the call for that phase alone; the other phases test
                // their own bits.
                if (!(c->noWork_ & Comp::kNoFrame)) c->onFrame();
                break;
            case Phase::Step:
                if (!(c->noWork_ & Comp::kNoStep)) c->onStep();
                break;
            case Phase::Late:
                if (!(c->noWork_ & Comp::kNoLate)) c->onLateFrame();
                break;
        }
    }
}

// Walks the nodes, not list_, so components that are live but not yet started are included.
std::vector<Comp*> World::liveComps() const {
    std::vector<Comp*> out;
    for (auto& n : nodes_)
        if (n)
            for (auto& c : n->comps_)
                if (c->live_) out.push_back(c.get());
    std::stable_sort(out.begin(), out.end(),
                     [](const Comp* a, const Comp* b) { return a->orderKey() < b->orderKey(); });
    return out;
}

// --- destruction -----------------------------------------------------------------------------------

void World::destroyLater(Node* n) {
    if (!n || n->dying_ || n->destroyPending_) return;
    n->destroyPending_ = true;
    destroyQueue_.emplace_back(n);
}

void World::removeLater(Comp* c) {
    if (!c || c->dying_) return;
    // Duplicates may queue up: once the first removal has freed the component, the second handle
    // reads null in sweep.
    removeQueue_.emplace_back(c);
}

void World::destroyNow(Node* n) {
    if (!n || n->dying_) return;
    destroyNodesNow({n});
}

void World::removeNow(Comp* c) {
    if (!c || c->dying_) return;
    // Any step may destroy the component or its node: hold the handle and look again after each.
    Ref<Comp> ref(c);
    // Marking it dying makes runBatch want it off, so a live component gets its disable step and
    // one not yet created stays that way.
    c->dying_ = true;
    std::vector<Ref<Comp>> cands{ref};
    runBatch(cands);
    c = ref.get();
    if (!c) return;
    engine_.dropTimersOf(*c);
    engine_.killRoutinesOf(*c);
    if (c->created_ && !c->destroyedCalled_) {
        c->destroyedCalled_ = true;
        c->onDestroyed();
        c = ref.get();
        if (!c) return;
    }
    listRemove(c);
    auto& comps = c->node_->comps_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            // Ownership moves out before the erase, so the destructor runs after the vector is
            // whole again.
            std::unique_ptr<Comp> doomed = std::move(*it);
            comps.erase(it);
            break;
        }
}

void World::destroyNodesNow(const std::vector<Node*>& tops) {
    // Every step below may destroy, move or create nodes, so only handles are kept across them.
    std::vector<Ref<Node>> topRefs;
    std::vector<Ref<Node>> subtree;
    std::vector<Ref<Comp>> cands;
    for (Node* t : tops) {
        if (!t || t->dying_) continue;
        topRefs.emplace_back(t);
        // Dying nodes read inactive; their components are disabled below as one batch.
        t->visit([&](Node* x) {
            x->dying_ = true;
            x->active_ = false;
            subtree.emplace_back(x);
            for (auto& c : x->comps_) {
                c->dying_ = true;
                cands.emplace_back(c.get());
            }
        });
    }
    if (topRefs.empty()) return;
    runBatch(cands);
    // Collected only after the disable steps, since those may have freed some nodes. Components
    // that were never created get no destroy step.
    std::vector<Ref<Comp>> created;
    for (auto& r : subtree)
        if (Node* x = r.get())
            for (auto& c : x->comps_)
                if (c->created_ && !c->destroyedCalled_) created.emplace_back(c.get());
    sortByOrder(created);
    for (auto& r : created) {
        Comp* c = r.get();
        if (!c || c->destroyedCalled_) continue;
        c->destroyedCalled_ = true;
        c->onDestroyed();
    }
    // What is left: the trees still standing, and any of their nodes a step moved elsewhere.
    std::vector<Node*> doomed;
    auto take = [&doomed](Node* x) {
        // freeing_ lets overlapping walks meet the same node without listing it twice, which would
        // free its slot twice.
        if (x->freeing_) return;
        x->freeing_ = true;
        x->dying_ = true;
        x->active_ = false;
        doomed.push_back(x);
    };
    for (auto& r : topRefs)
        if (Node* t = r.get()) t->visit(take);
    for (auto& r : subtree)
        if (Node* x = r.get(); x && !x->freeing_) x->visit(take);
    if (doomed.empty()) return;
    // Modules are told while every doomed node and its components are still in memory.
    for (auto& m : engine_.modules())
        for (Node* x : doomed) m->nodeDestroyed(*x);
    for (Node* x : doomed) {
        // A parent that is being freed too needs no update; only a surviving one must drop the
        // pointer.
        if (x->parent_ && !x->parent_->freeing_) std::erase(x->parent_->children_, x);
        for (auto& c : x->comps_) {
            engine_.dropTimersOf(*c);
            engine_.killRoutinesOf(*c);
            listRemove(c.get());
        }
    }
    // Free deepest first so no node outlives its parent's memory.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        // The slot is left null so the other nodes keep their index_ values until sweep compacts.
        auto& slot = nodes_[(*it)->index_];
        slot->comps_.clear();
        slot.reset();
        ++nodeHoles_;
    }
}

void World::sortByOrder(std::vector<Ref<Comp>>& v) {
    std::stable_sort(v.begin(), v.end(), [](const Ref<Comp>& a, const Ref<Comp>& b) {
        Comp* x = a.get();
        Comp* y = b.get();
        // Dead handles sort after live ones and count as equal to each other, which keeps the
        // ordering valid for the sort.
        if (!x || !y) return x && !y;
        return x->orderKey() < y->orderKey();
    });
}

void World::sweep() {
    // Destroys asked for during the sweep itself (by a destroy step) are handled in the same sweep.
    while (!destroyQueue_.empty() || !removeQueue_.empty()) {
        std::vector<Ref<Comp>> comps;
        comps.swap(removeQueue_);
        // Component removals go first in each round, so a component queued alone is gone before
        // its node is destroyed.
        for (auto& r : comps)
            if (Comp* c = r.get()) removeNow(c);
        std::vector<Ref<Node>> nodes;
        nodes.swap(destroyQueue_);
        for (auto& r : nodes)
            if (Node* n = r.get()) destroyNow(n);
    }
    if (nodeHoles_ > 0) {
        // Compaction shifts the nodes, so indices are rewritten: for slots A, null, C, node C
        // moves from 2 to 1.
        std::erase_if(nodes_, [](const std::unique_ptr<Node>& p) { return !p; });
        for (size_t i = 0; i < nodes_.size(); ++i) nodes_[i]->index_ = i;
        nodeHoles_ = 0;
    }
}

bool World::keepAcrossLoads(Node* n) {
    if (!n) return false;
    // clearScene looks at the persistent flag on roots only, so the flag on a child would not
    // protect it.
    if (n->parent_) {
        Log::error("only a root node can persist across scene loads: " + n->path());
        return false;
    }
    n->persistent_ = true;
    return true;
}

void World::clearScene() {
    // One batch over every root: all disable steps, then all destroy steps, each in execution order.
    std::vector<Node*> doomed;
    for (Node* r : roots())
        if (!r->persistent_) doomed.push_back(r);
    destroyNodesNow(doomed);
    // Handles whatever the destroy steps queued and compacts the slots just emptied.
    sweep();
}

void World::clearAll() {
    destroyNodesNow(roots());
    sweep();
}

Node* World::findNode(std::string_view name) const {
    for (auto& n : nodes_)
        if (n && n->active_ && n->name_ == name) return n.get();
    return nullptr;
}

Node* World::findTagged(std::string_view tag) const {
    for (auto& n : nodes_)
        if (n && n->active_ && n->tag_ == tag) return n.get();
    return nullptr;
}

std::vector<Node*> World::roots() const {
    std::vector<Node*> out;
    for (auto& n : nodes_)
        if (n && !n->parent_ && !n->dying_) out.push_back(n.get());
    // Sorted by rootOrder_, since slot order reflects when a node was created and not when it
    // became a root.
    std::stable_sort(out.begin(), out.end(),
                     [](const Node* a, const Node* b) { return a->rootOrder_ < b->rootOrder_; });
    return out;
}

std::vector<Node*> World::allNodes() const {
    std::vector<Node*> out;
    for (auto& n : nodes_)
        if (n && !n->dying_) out.push_back(n.get());
    return out;
}

}  // namespace eng
