#pragma once
// The animation module: advances and evaluates every live clip player at step 9 of the frame, after the
// timers and routines and before onLateFrame. It runs every frame, time scale 0 included (with no scaled
// advance), so a time set by code shows in that frame.
#include <cstddef>
#include <vector>

#include "engine/core/Module.h"
#include "engine/core/Ref.h"

namespace eng {

class ClipPlayer;

class Animation : public Module {
public:
    void animate(Engine& e) override;
    /// Players register themselves when they become live.
    void add(ClipPlayer* p);
    /// Players currently registered (live or about to be dropped).
    std::size_t playerCount() const { return players_.size(); }

private:
    std::vector<Ref<ClipPlayer>> players_;
};

}  // namespace eng
