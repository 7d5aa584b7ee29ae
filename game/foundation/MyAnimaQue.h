#pragma once
// A queue of clips played one after another with cross-fades: the next one fades in once the head has
// passed 0.55 of its length.
#include <memory>
#include <vector>

#include "engine/anim/Clip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Comp.h"

namespace city {

class MyAnimaQue : public eng::Comp {
    ENG_COMP(MyAnimaQue, eng::Comp)
  public:
    static constexpr float kNextAt = 0.55f;
    std::vector<std::shared_ptr<const eng::Clip>> queue;
    eng::Ref<eng::ClipPlayer> anima;

    static void reflect(eng::Reflect<MyAnimaQue>& r);
    /// Fades to the clip at once when the queue is empty; otherwise queues it.
    void AddAnima(std::shared_ptr<const eng::Clip> clip);
    /// Drops every queued clip; the one playing plays on.
    void Clear() { queue.clear(); }
    void onFrame() override;

  private:
    void fadeTo(const eng::Clip& clip);
};

}  // namespace city
