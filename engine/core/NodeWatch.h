#pragma once
// A system mirroring nodes (the physics world's colliders) is told when a watched node changes, rather than
// polling every node it mirrors each step. The calls come in the middle of the change: note the node and do
// the work later; read or write no pose and run no game code from them.
namespace eng {

class Node;

class NodeWatch {
public:
    /// The world pose of n changed: a pose write to n or an ancestor, or a re-parent.
    virtual void nodeMoved(Node& n) = 0;
    /// n's layer changed.
    virtual void nodeRelayered(Node& n) = 0;

protected:
    ~NodeWatch() = default;
};

}  // namespace eng
