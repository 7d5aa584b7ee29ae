#pragma once
// Owns every node of an engine: the loaded scene's and the persistent set. Runs the transition batches
// (creation, enable, disable, destroy), keeps the start queue and the update list in execution order.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace eng {

class Engine;

class World {
public:
    explicit World(Engine& e);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& engine() const { return engine_; }

    /// Creates a node (last child of parent, or a root). Active by default.
    Node* create(std::string name, Node* parent = nullptr, bool active = true);
    /// Creates a node that stays inactive, whatever its flags, until release(); loaders build under it.
    Node* createSuspended(std::string name, Node* parent = nullptr);
    /// Ends the suspension of a node made by createSuspended and runs one batch over its subtree.
    void release(Node* n);
    /// Ends the suspension of several nodes (a scene's roots) and runs one batch over all their subtrees.
    void release(const std::vector<Node*>& nodes);

    /// Destroys at the end of the frame; until then nothing about the node changes.
    void destroyLater(Node* n);
    /// Destroys at once, with the disable and destroy steps; descendants go with it.
    void destroyNow(Node* n);
    void removeLater(Comp* c);
    void removeNow(Comp* c);
    /// Runs the end-of-frame destroy sweep.
    void sweep();

    /// Puts a root node in the persistent set (survives scene changes); a non-root is refused.
    bool keepAcrossLoads(Node* n);
    /// Destroys every node that is not persistent (a scene change).
    void clearScene();
    /// Destroys everything (quit).
    void clearAll();

    /// First active node with that name, in creation order.
    Node* findNode(std::string_view name) const;
    /// First active node with that tag, in creation order.
    Node* findTagged(std::string_view tag) const;
    /// Root nodes in creation order.
    std::vector<Node*> roots() const;
    /// Every node in creation order (including inactive ones).
    std::vector<Node*> allNodes() const;
    size_t nodeCount() const { return nodes_.size(); }
    /// Next place in the roots list (a node that becomes a root goes last).
    uint64_t nextRootOrder() { return ++rootOrder_; }

    /// Every live component in execution order (for pause and focus notices).
    std::vector<Comp*> liveComps() const;

    // --- used by the engine's frame loop -----------------------------------------------------
    /// Runs pending starts until none is pending (step 3).
    void runStarts();
    enum class Phase { Frame, Step, Late };
    /// Calls one phase on every live, started component in execution order.
    void runPhase(Phase p);

    /// Batch entry points used by Node and Comp.
    void onActiveChanged(Node* top);
    void onCompAdded(Comp* c);
    void onEnabledChanged(Comp* c);

    /// When false, the lifecycle steps run only for edit-mode classes and no start is queued for others.
    void setEditMode(bool on) { editMode_ = on; }
    bool editMode() const { return editMode_; }

private:
    friend class Node;
    void recomputeActive(Node* n, std::vector<Ref<Comp>>& out);
    void runBatch(std::vector<Ref<Comp>>& cands);
    void becameLive(Comp* c);
    void becameNotLive(Comp* c);
    /// Destroys several subtrees as one batch: every disable step, then every destroy step.
    void destroyNodesNow(const std::vector<Node*>& tops);
    static void sortByOrder(std::vector<Ref<Comp>>& v);
    void listAdd(Comp* c);
    void listRemove(Comp* c);
    void mergeList();
    bool wantsLifecycle(const Comp* c) const;

    Engine& engine_;
    std::vector<std::unique_ptr<Node>> nodes_;  // creation order; null holes are compacted by sweep
    std::vector<Ref<Node>> destroyQueue_;
    std::vector<Ref<Comp>> removeQueue_;
    std::vector<Ref<Comp>> startQueue_;
    std::vector<Comp*> list_;                   // started components in execution order (holes null)
    std::vector<Comp*> listPending_;
    bool listDirty_ = false;
    bool editMode_ = false;
    size_t holes_ = 0;      // null entries in list_
    size_t nodeHoles_ = 0;  // null entries in nodes_
    uint64_t rootOrder_ = 0;
};

}  // namespace eng
