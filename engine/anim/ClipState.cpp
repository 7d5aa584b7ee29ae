/*
 * Holds one clip's playback settings for its player and answers two questions for it: where in the
 * clip to sample, and which nodes the clip may move. Time is kept unwrapped and is only mapped
 * into the clip when sampled. Layer and mask changes raise dirty flags on the owning player, so
 * what it has derived from them can be rebuilt later.
 */
#include "engine/anim/ClipState.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"

namespace eng {

ClipState::ClipState(ClipPlayer& owner, std::string name, std::shared_ptr<const Clip> clip)
    : owner_(&owner), name_(std::move(name)), clip_(std::move(clip)), wrap_(clip_->wrap) {}

void ClipState::setLayer(int l) {
    if (l == layer_) return;
    layer_ = l;
    owner_->orderDirty_ = true;
}

// A NaN or infinite weight becomes 0, so it can't spread into the blended pose.
void ClipState::setWeight(float w) { weight_ = std::isfinite(w) ? clamp01(w) : 0.f; }

void ClipState::setEnabled(bool on) {
    enabled_ = on;
    if (!on) fading_ = false;
}

float ClipState::normTime() const {
    const float len = clip_->length;
    return len > 0.f ? time_ / len : 0.f;
}

void ClipState::setNormTime(float n) { time_ = n * clip_->length; }

void ClipState::setBlend(ClipBlend b) { blend_ = b; }

void ClipState::addMask(Node* bone, bool recursive) {
    if (!bone) return;
    for (auto& m : masks_)
        if (m.bone.get() == bone) {
            m.recursive = recursive;
            owner_->reachDirty_ = true;
            return;
        }
    masks_.push_back(Mask{Ref<Node>(bone), recursive});
    owner_->reachDirty_ = true;
}

void ClipState::removeMask(Node* bone) {
    auto before = masks_.size();
    std::erase_if(masks_, [bone](const Mask& m) { return m.bone.get() == bone; });
    if (masks_.size() != before) owner_->reachDirty_ = true;
}

// A mask whose bone is gone matches nothing but still counts as a mask, so losing the bone doesn't
// free the state to move the whole subtree.
bool ClipState::reaches(const Node* target) const {
    if (masks_.empty()) return true;
    if (!target) return false;
    for (const auto& m : masks_) {
        const Node* b = m.bone.get();
        if (!b) continue;
        if (target == b || (m.recursive && target->isUnder(b))) return true;
    }
    return false;
}

// The rate is constant: going from 0.25 to 1 over 0.3 s moves 2.5 per second. A zero, negative or
// NaN duration jumps straight to the target.
void ClipState::startFade(float target, float seconds) {
    const float dist = std::fabs(target - weight_);
    if (!(seconds > 0.f) || dist <= 0.f) {
        weight_ = target;
        fading_ = false;
        return;
    }
    fading_ = true;
    fadeTarget_ = target;
    fadeRate_ = dist / seconds;
}

float ClipState::sampleTime() const {
    const float len = clip_->length;
    if (len <= 0.f) return 0.f;
    switch (wrap_) {
        case ClipWrap::Loop: return repeat(time_, len);
        case ClipWrap::PingPong: return pingPong(time_, len);
        case ClipWrap::Once:
        case ClipWrap::Clamp: return std::clamp(time_, 0.f, len);
    }
    return time_;
}

}  // namespace eng
