#pragma once
// An engine service (physics, rendering, input, UI, animation, sound, scenes, host) plugs into the frame
// loop through these hooks. Each runs at its fixed step of the frame; the default does nothing.
namespace eng {

class Engine;
class Node;

class Module {
public:
    virtual ~Module() = default;
    /// Step 1: input snapshot, host tick.
    virtual void frameBegin(Engine&) {}
    /// Step 4, once per physics step after every onStep: simulate and deliver physics events.
    virtual void physicsStep(Engine&, float /*h*/) {}
    /// Step 5: UI event dispatch.
    virtual void uiDispatch(Engine&) {}
    /// Step 9: clip evaluation, particle advance.
    virtual void animate(Engine&) {}
    /// Step 11, after the destroy sweep: pending scene activation.
    virtual void frameEnd(Engine&) {}
    /// Step 12: culling, rendering, presentation.
    virtual void present(Engine&) {}
    /// A node is about to be destroyed (its components' steps have run).
    virtual void nodeDestroyed(Node&) {}
};

}  // namespace eng
