#pragma once
// The playing state of one clip on one player: layer, weight, speed, time, wrap, blend mode and mixing bones.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Clip.h"
#include "engine/core/Ref.h"

namespace eng {

class ClipPlayer;
class Node;

class ClipState {
public:
    ClipState(ClipPlayer& owner, std::string name, std::shared_ptr<const Clip> clip);

    const std::string& name() const { return name_; }
    const Clip& clip() const { return *clip_; }
    const std::shared_ptr<const Clip>& clipPtr() const { return clip_; }

    /// Higher layers take their weight first.
    int layer() const { return layer_; }
    void setLayer(int l);
    /// 0..1; a fade in progress keeps moving it from the written value.
    float weight() const { return weight_; }
    void setWeight(float w);
    float speed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }
    /// An enabled state advances and, with weight, poses.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    /// Seconds, not wrapped (a loop's time keeps growing).
    float time() const { return time_; }
    void setTime(float t) { time_ = t; }
    /// time / length: 0 at the start, 1 at the end, past 1 in loops; 0 for a clip of no length.
    float normTime() const;
    void setNormTime(float n);
    float length() const { return clip_->length; }
    ClipWrap wrap() const { return wrap_; }
    void setWrap(ClipWrap w) { wrap_ = w; }
    ClipBlend blend() const { return blend_; }
    void setBlend(ClipBlend b);

    /// Restricts the state to a bone (and, when recursive, its descendants); several masks add up.
    void addMask(Node* bone, bool recursive = true);
    /// Drops the mask of that bone.
    void removeMask(Node* bone);
    bool masked() const { return !masks_.empty(); }
    /// True when a channel on this target is moved by the state under its masks.
    bool reaches(const Node* target) const;

    /// A fade is moving the weight.
    bool fading() const { return fading_; }

private:
    friend class ClipPlayer;
    struct Mask {
        Ref<Node> bone;
        bool recursive;
    };
    void startFade(float target, float seconds);
    // Time at which the clip is sampled this frame, by wrap mode.
    float sampleTime() const;

    ClipPlayer* owner_;
    std::string name_;
    std::shared_ptr<const Clip> clip_;
    int layer_ = 0;
    float weight_ = 0.f;
    float speed_ = 1.f;
    bool enabled_ = false;
    float time_ = 0.f;
    ClipWrap wrap_;
    ClipBlend blend_ = ClipBlend::Blend;
    std::vector<Mask> masks_;
    bool fading_ = false;
    float fadeTarget_ = 0.f;
    float fadeRate_ = 0.f;
    bool endedThisFrame_ = false;
};

}  // namespace eng
