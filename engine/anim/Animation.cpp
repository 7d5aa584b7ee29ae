/*
 * Drives the frame's pass over registered players, updating the live ones and then dropping the
 * rest from the list.
 */
#include "engine/anim/Animation.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"

namespace eng {

void Animation::add(ClipPlayer* p) { players_.emplace_back(p); }

void Animation::animate(Engine& e) {
    const float dt = e.time().dt();
    const float realDt = e.time().realDt();
    // Players that register during the pass wait for the next frame.
    const size_t n = players_.size();
    for (size_t i = 0; i < n; ++i) {
        ClipPlayer* p = players_[i].get();
        if (p && p->isLive()) p->update(dt, realDt);
    }
    // Clearing registered_ lets a dropped player add itself again once it is live.
    std::erase_if(players_, [](const Ref<ClipPlayer>& r) {
        ClipPlayer* p = r.get();
        if (p && p->isLive()) return false;
        if (p) p->registered_ = false;
        return true;
    });
}

}  // namespace eng
