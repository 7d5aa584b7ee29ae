/*
 * Plays clips on a node and the nodes below it. Each clip gets a state holding time, weight and
 * layer; update advances these, and evaluate blends the enabled states into slots and writes the
 * slots to the nodes. doBind builds one slot per driven node and property, shared by the channels
 * of different clips, and bound_ lists each state's channels in step with states_. Changes to
 * clips, reach or layers set dirty flags, which evaluate settles before it samples.
 */
#include "engine/anim/ClipPlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"

namespace eng {

ENG_REGISTER(ClipPlayer)

ClipPlayer::ClipPlayer() = default;
ClipPlayer::~ClipPlayer() = default;

namespace {
// The static sits inside a function so that it is constructed on first use. setClipResolver can
// run while other globals are still being initialised, when a plain global here might not exist
// yet.
ClipPlayer::ClipResolver& resolver() {
    static ClipPlayer::ClipResolver r;
    return r;
}
}  // namespace

void ClipPlayer::setClipResolver(ClipResolver r) { resolver() = std::move(r); }

// pathsLoaded_ counts the paths already tried, found or not. With two of three tried, only the
// third is resolved, so a path appended later is picked up and a missing one is not searched for
// on each call. The const_cast lets const lookups trigger this loading.
void ClipPlayer::ensureClips() const {
    if (pathsLoaded_ >= clipPaths.size()) return;
    auto* self = const_cast<ClipPlayer*>(this);
    for (; pathsLoaded_ < clipPaths.size(); ++pathsLoaded_) {
        const std::string& path = clipPaths[pathsLoaded_];
        std::shared_ptr<const Clip> c = resolver() ? resolver()(path) : nullptr;
        if (c) {
            self->addClip(std::move(c));
        } else {
            const std::string where = node() ? node()->path() : std::string("?");
            Log::once("clip-load:" + where + ":" + path, "clip player of " + where + ": no clip \"" + path + "\"");
        }
    }
}

void ClipPlayer::reflect(Reflect<ClipPlayer>& r) {
    r.field("clips", &ClipPlayer::clipPaths)
        .field("defaultClip", &ClipPlayer::defaultClip)
        .field("playOnEnable", &ClipPlayer::playOnEnable)
        .field("realTime", &ClipPlayer::realTime);
}

// An empty name falls back to the clip's own. States are held by unique_ptr, so the returned
// pointer survives later additions and ends with removeClip or the player.
ClipState* ClipPlayer::addClip(std::shared_ptr<const Clip> clip, std::string name) {
    if (!clip) return nullptr;
    if (name.empty()) name = clip->name;
    if (auto it = byName_.find(name); it != byName_.end()) {
        ClipState& s = *states_[it->second];
        // Replacing the clip in place keeps the state's address, index, time and weight. The old
        // bindings point into the previous clip's channels, so they must be rebuilt before the
        // next sampling.
        s.clip_ = std::move(clip);
        bindDirty_ = true;
        return &s;
    }
    // The index is the size before the push, so this line has to come before push_back; it also
    // copies the name before the next line moves it away.
    byName_.emplace(name, states_.size());
    states_.push_back(std::make_unique<ClipState>(*this, std::move(name), std::move(clip)));
    // bound_ is indexed by state, so it must grow and shrink together with states_.
    bound_.emplace_back();
    bindDirty_ = orderDirty_ = true;
    return states_.back().get();
}

bool ClipPlayer::removeClip(std::string_view name) {
    auto it = byName_.find(name);
    if (it == byName_.end()) return false;
    const size_t idx = it->second;
    states_.erase(states_.begin() + static_cast<long>(idx));
    bound_.erase(bound_.begin() + static_cast<long>(idx));
    // Erasing shifts the later states down by one, so the stored indices are rebuilt: with three
    // states, removing index 1 turns index 2 into 1.
    byName_.clear();
    for (size_t i = 0; i < states_.size(); ++i) byName_.emplace(states_[i]->name(), i);
    bindDirty_ = orderDirty_ = true;
    return true;
}

ClipState* ClipPlayer::stateAt(int i) const {
    ensureClips();
    if (i < 0 || i >= static_cast<int>(states_.size())) return nullptr;
    return states_[static_cast<size_t>(i)].get();
}

ClipState* ClipPlayer::state(std::string_view name) const {
    ensureClips();
    auto it = byName_.find(name);
    if (it != byName_.end()) return states_[it->second].get();
    const std::string where = node() ? node()->path() : std::string("?");
    Log::once("clip-unknown:" + where + ":" + std::string(name),
              "no clip \"" + std::string(name) + "\" on the clip player of " + where);
    return nullptr;
}

// Also rewinds, so a state that is started again begins at time 0. Clearing endedThisFrame_ stops
// an earlier ending from cutting off the next play.
void ClipPlayer::stopState(ClipState& s) {
    s.enabled_ = false;
    s.weight_ = 0.f;
    s.time_ = 0.f;
    s.fading_ = false;
    s.endedThisFrame_ = false;
}

bool ClipPlayer::play(std::string_view name, PlayMode mode) {
    ClipState* s = state(name);
    if (!s) return false;
    // A player made live before the module was added registers on first use.
    registerSelf();
    for (auto& o : states_)
        if (o.get() != s && (mode == PlayMode::StopAll || o->layer_ == s->layer_)) stopState(*o);
    // A state that is already enabled keeps its time, so calling play on a running clip does not
    // restart it. It does go to full weight and lose any fade in progress.
    if (!s->enabled_) s->time_ = 0.f;
    s->enabled_ = true;
    s->weight_ = 1.f;
    s->fading_ = false;
    return true;
}

bool ClipPlayer::fadeTo(std::string_view name, float seconds, FadeMode mode) {
    ClipState* s = state(name);
    if (!s) return false;
    registerSelf();
    // A stopped state has weight 0, so it fades in from nothing, while one that is already enabled
    // continues from its present time.
    if (!s->enabled_) {
        s->time_ = 0.f;
        s->enabled_ = true;
    }
    s->startFade(1.f, seconds);
    for (auto& o : states_) {
        if (o.get() == s || !o->enabled_) continue;
        if (mode == FadeMode::Layer && o->layer_ != s->layer_) continue;
        o->startFade(0.f, seconds);
        // update stops a state only when a running fade reaches zero. One left with no fade and no
        // weight would otherwise stay enabled, so it is stopped here.
        if (!o->fading_ && o->weight_ <= 0.f) stopState(*o);
    }
    return true;
}

void ClipPlayer::stop(std::string_view name) {
    if (ClipState* s = state(name)) stopState(*s);
}

void ClipPlayer::stopAll() {
    for (auto& s : states_) stopState(*s);
}

// Looks the name up directly instead of through state(), so asking about an unknown clip logs
// nothing.
bool ClipPlayer::isPlaying(std::string_view name) const {
    ensureClips();
    auto it = byName_.find(name);
    return it != byName_.end() && states_[it->second]->enabled_;
}

bool ClipPlayer::isPlaying() const {
    for (auto& s : states_)
        if (s->enabled_) return true;
    return false;
}

float ClipPlayer::length(std::string_view name) const {
    ClipState* s = state(name);
    return s ? s->length() : 0.f;
}

// registered_ keeps the player from being listed twice and so updated twice a frame. Without the
// animation module the flag stays false, and the next play or fadeTo tries again.
void ClipPlayer::registerSelf() {
    if (registered_ || !isLive()) return;
    if (auto* m = engine().get<Animation>()) {
        m->add(this);
        registered_ = true;
    }
}

void ClipPlayer::onEnabled() {
    registerSelf();
    ensureClips();
    // Bones missing at the last binding may have been built since.
    if (unbound_ > 0) bindDirty_ = true;
    if (playOnEnable && !defaultClip.empty() && byName_.count(defaultClip)) {
        // Stopping first rewinds the clip; play alone would let a state that is still enabled
        // carry on from its old time.
        stop(defaultClip);
        play(defaultClip);
    }
}

// States keep their time and weight here. Animation::animate drops the player when it next finds
// it not live.
void ClipPlayer::onDisabled() {}

// --- binding ------------------------------------------------------------------------------------------

void ClipPlayer::doBind() {
    // Everything is rebuilt from empty because slot and group indices from an earlier binding mean
    // nothing after the clear. New bindings start with reach set to true, so the reach flags must
    // be recomputed too.
    bindDirty_ = false;
    reachDirty_ = true;
    unbound_ = 0;
    slots_.clear();
    groups_.clear();
    Node* root = node();
    for (auto& b : bound_) b.clear();
    if (!root) return;

    // Keyed by node and property, so the "localPos.x" channels of two clips on one node share a
    // slot and blend there instead of overwriting each other.
    std::map<std::pair<const Node*, std::string>, int> slotOf;
    std::map<const Node*, int> groupOf;
    // Gives each node one group, so its axes can be collected and written with one call per
    // transform part.
    auto groupFor = [&](Node* n) {
        auto [it, fresh] = groupOf.emplace(n, static_cast<int>(groups_.size()));
        if (fresh) {
            Group g;
            g.node = Ref<Node>(n);
            groups_.push_back(g);
        }
        return it->second;
    };

    for (size_t si = 0; si < states_.size(); ++si) {
        const Clip& clip = states_[si]->clip();
        for (const ClipChannel& ch : clip.channels) {
            Node* target = root->findPath(ch.path);
            // The channel is skipped but counted, and a non-zero unbound_ makes onEnabled ask for
            // a new binding.
            if (!target) {
                ++unbound_;
                Log::once("clip-path:" + root->path() + ":" + clip.name + ":" + ch.path,
                          "clip \"" + clip.name + "\": no node \"" + ch.path + "\" under " + root->path());
                continue;
            }
            auto key = std::make_pair(static_cast<const Node*>(target), ch.property);
            auto found = slotOf.find(key);
            int slotIdx;
            if (found != slotOf.end()) {
                slotIdx = found->second;
            } else {
                Slot s;
                s.node = Ref<Node>(target);
                const std::string_view p = ch.property;
                auto axisOf = [](char c) -> int { return c == 'x' ? 0 : c == 'y' ? 1 : c == 'z' ? 2 : -1; };
                // "localPos.y" gives axis 1 and stem "localPos", while "alpha" gives -1. A name
                // like "field:Class.name.x" also yields an axis, but its stem matches no
                // transform, so it goes to the property binder under its full name.
                int axis = p.size() > 2 && p[p.size() - 2] == '.' ? axisOf(p.back()) : -1;
                const std::string_view stem = axis >= 0 ? p.substr(0, p.size() - 2) : p;
                if (p == "localRot") {
                    s.kind = SlotKind::Rot;
                } else if (axis >= 0 && stem == "localPos") {
                    s.kind = SlotKind::Pos;
                } else if (axis >= 0 && stem == "localScale") {
                    s.kind = SlotKind::Scale;
                } else if (axis >= 0 && stem == "localEuler") {
                    s.kind = SlotKind::Euler;
                } else {
                    s.kind = SlotKind::Prop;
                    s.prop = PropertyBinders::bind(*target, ch.property);
                    // Leaves before a slot is stored or recorded, so the slots that do exist have
                    // a usable binding, and another clip with the same property tries the bind
                    // again.
                    if (!s.prop) {
                        ++unbound_;
                        Log::once("clip-prop:" + target->path() + ":" + ch.property,
                                  "clip \"" + clip.name + "\": property \"" + ch.property + "\" cannot be animated on " +
                                      target->path());
                        continue;
                    }
                }
                // Property slots write through their own binder and need no group. Rotation has no
                // axis and uses 0 as a filler.
                if (s.kind != SlotKind::Prop) {
                    s.axis = static_cast<uint8_t>(axis < 0 ? 0 : axis);
                    s.group = groupFor(target);
                }
                slotIdx = static_cast<int>(slots_.size());
                slots_.push_back(std::move(s));
                slotOf.emplace(std::move(key), slotIdx);
            }
            // The binding keeps a raw pointer into the clip's channels, which is why changing a
            // state's clip must set bindDirty_. The value at time 0 is stored as the reference
            // that additive states measure from.
            Bound b{slotIdx, &ch, 0.f, identityRot(), true};
            if (ch.isRotation()) b.q0 = ch.rot.evaluate(0.f);
            else b.v0 = ch.curve.evaluate(0.f);
            bound_[si].push_back(b);
        }
    }
}

// Caches whether the state reaches each node, so the loops in evaluate test a flag. It reads
// slots_, so it must run after doBind.
void ClipPlayer::refreshReach() {
    reachDirty_ = false;
    for (size_t si = 0; si < states_.size(); ++si) {
        const ClipState& st = *states_[si];
        for (Bound& b : bound_[si]) b.reach = st.reaches(slots_[static_cast<size_t>(b.slot)].node.get());
    }
}

// Sorts indices and leaves states_ alone, since byName_ and bound_ refer to its order. Layers 0,
// 2, 0 give the order 1, 0, 2; the stable sort keeps states of one layer in the order they were
// added.
void ClipPlayer::refreshOrder() {
    orderDirty_ = false;
    byLayerDesc_.resize(states_.size());
    for (size_t i = 0; i < states_.size(); ++i) byLayerDesc_[i] = i;
    std::stable_sort(byLayerDesc_.begin(), byLayerDesc_.end(),
                     [&](size_t a, size_t b) { return states_[a]->layer_ > states_[b]->layer_; });
}

// Reads what the node holds now, as the starting value for an additive state on a slot that no
// blend state drives. A dead node or binding reads as 0.
float ClipPlayer::current(const Slot& s) const {
    if (s.kind == SlotKind::Prop) return s.prop && s.prop->alive() ? s.prop->get() : 0.f;
    Node* n = s.node.get();
    if (!n) return 0.f;
    switch (s.kind) {
        case SlotKind::Pos: return n->localPos()[s.axis];
        case SlotKind::Scale: return n->localScale()[s.axis];
        case SlotKind::Euler: return toEuler(n->localRot())[s.axis];
        default: return 0.f;
    }
}

// --- evaluation ---------------------------------------------------------------------------------------

void ClipPlayer::update(float dt, float realDt) {
    const float d = realTime ? realDt : dt;
    for (auto& sp : states_) {
        ClipState& s = *sp;
        if (!s.enabled_) continue;
        s.time_ += d * s.speed_;
        if (s.fading_) {
            // The fade step uses d without speed_, so playback speed does not enter here: a rate
            // of 4 with d = 0.1 moves the weight by 0.4.
            s.weight_ = moveTowards(s.weight_, s.fadeTarget_, s.fadeRate_ * d);
            if (s.weight_ == s.fadeTarget_) {
                s.fading_ = false;
                if (s.fadeTarget_ <= 0.f) {
                    stopState(s);
                    continue;
                }
            }
        }
        // Only marks the ending. Stopping here would disable the state before evaluate could show
        // its last pose.
        if (s.wrap_ == ClipWrap::Once && s.time_ >= s.length()) s.endedThisFrame_ = true;
    }
    // A property write in evaluate can destroy this player. The Ref turns null in that case, and
    // states_ must not be touched afterwards.
    Ref<ClipPlayer> self(this);
    evaluate();
    if (!self) return;
    // A Once state shows its end pose in the frame it passes the end, then stops.
    for (auto& sp : states_)
        if (sp->endedThisFrame_) stopState(*sp);
}

// Applies the current pose without advancing time or fades. evaluate does not load clips itself,
// so the paths are resolved first.
void ClipPlayer::sample() {
    ensureClips();
    evaluate();
}

void ClipPlayer::evaluate() {
    // Binding comes first because it marks reach as dirty and creates the slots that refreshReach
    // reads.
    if (bindDirty_) doBind();
    if (reachDirty_) refreshReach();
    if (orderDirty_) refreshOrder();

    // Each slot starts with a weight budget of 1. remaining is what lower layers may still use,
    // and taken is what has been handed out so far.
    for (Slot& s : slots_) {
        s.remaining = 1.f;
        s.taken = 0.f;
        s.sum = 0.f;
        s.qsum = vec4(0.f);
        s.layerW = 0.f;
        s.write = false;
    }

    // Blend states, layer by layer from the highest: each layer takes what is left of the weight.
    size_t i = 0;
    // If the top layer puts a total weight of 0.25 on a slot, the layers below share at most 0.75;
    // at 1 or more they get nothing on that slot.
    while (i < byLayerDesc_.size()) {
        const int layer = states_[byLayerDesc_[i]]->layer_;
        size_t end = i;
        while (end < byLayerDesc_.size() && states_[byLayerDesc_[end]]->layer_ == layer) ++end;

        layerSlots_.clear();
        for (size_t k = i; k < end; ++k) {
            const ClipState& st = *states_[byLayerDesc_[k]];
            if (!st.enabled_ || st.blend_ != ClipBlend::Blend || st.weight_ <= 0.f) continue;
            for (const Bound& b : bound_[byLayerDesc_[k]]) {
                if (!b.reach) continue;
                Slot& s = slots_[static_cast<size_t>(b.slot)];
                // A layerW of zero means this layer has not touched the slot yet, so it is listed
                // once. That relies on skipping states without weight above and on resetting
                // layerW after each layer.
                if (s.layerW == 0.f) layerSlots_.push_back(b.slot);
                s.layerW += st.weight_;
            }
        }
        if (!layerSlots_.empty()) {
            for (int si : layerSlots_) {
                Slot& s = slots_[static_cast<size_t>(si)];
                // Weights 0.5 and 0.25 take 0.75 and leave 0.25 for lower layers, while 1 and 1
                // are capped at the 1 that is available.
                s.take = std::min(s.layerW, s.remaining);
            }
            for (size_t k = i; k < end; ++k) {
                const ClipState& st = *states_[byLayerDesc_[k]];
                if (!st.enabled_ || st.blend_ != ClipBlend::Blend || st.weight_ <= 0.f) continue;
                const float t = st.sampleTime();
                for (const Bound& b : bound_[byLayerDesc_[k]]) {
                    if (!b.reach) continue;
                    Slot& s = slots_[static_cast<size_t>(b.slot)];
                    if (s.take <= 0.f) continue;
                    // Splits the layer's take in proportion to weight: weights 1 and 3 with a take
                    // of 1 give shares of 0.25 and 0.75.
                    const float share = st.weight_ / s.layerW * s.take;
                    if (s.kind == SlotKind::Rot) {
                        const quat q = b.ch->rot.evaluate(t);
                        vec4 v(q.x, q.y, q.z, q.w);
                        // Keep every contribution on the same hemisphere as the first.
                        if (glm::dot(v, s.qsum) < 0.f) v = -v;
                        // The first contribution meets a zero qsum, so its dot product is 0 and
                        // its sign is kept as the reference for the others.
                        s.qsum += share * v;
                    } else {
                        s.sum += share * b.ch->curve.evaluate(t);
                    }
                }
            }
            for (int si : layerSlots_) {
                Slot& s = slots_[static_cast<size_t>(si)];
                s.remaining -= s.take;
                s.taken += s.take;
                s.layerW = 0.f;
                s.take = 0.f;
            }
        }
        i = end;
    }

    for (Slot& s : slots_) {
        if (s.taken <= 0.f) continue;
        s.write = true;
        if (s.kind == SlotKind::Rot) {
            // Normalising removes the total weight, so taken is not needed here. If the
            // contributions nearly cancel there is no direction left, and identity stands in.
            const float len = glm::length(s.qsum);
            s.qvalue = len > 1e-8f ? quat(s.qsum.w / len, s.qsum.x / len, s.qsum.y / len, s.qsum.z / len)
                                   : identityRot();
        } else {
            // Dividing by the weight handed out means a lone state at weight 0.3 with value 10
            // still yields 10, since 3 / 0.3 is 10. Partial weights matter only against other
            // states.
            s.value = s.sum / s.taken;
        }
    }

    // Additive states on top, from the lowest layer up, relative to their clip's first frame.
    for (size_t k = byLayerDesc_.size(); k-- > 0;) {
        const size_t si = byLayerDesc_[k];
        const ClipState& st = *states_[si];
        if (!st.enabled_ || st.blend_ != ClipBlend::Add || st.weight_ <= 0.f) continue;
        const float t = st.sampleTime();
        for (const Bound& b : bound_[si]) {
            if (!b.reach) continue;
            Slot& s = slots_[static_cast<size_t>(b.slot)];
            // No blend state drove this slot, so the offset starts from the node's present value.
            // Setting write makes further additive states stack on this result instead of reading
            // the node again.
            if (!s.write) {
                Node* n = s.node.get();
                if (!n) continue;
                if (s.kind == SlotKind::Rot) s.qvalue = n->localRot();
                else s.value = current(s);
                s.write = true;
            }
            if (s.kind == SlotKind::Rot) {
                // delta is the turn away from the clip's first frame, and slerping from identity
                // scales it: a 40 degree turn at weight 0.5 adds 20 degrees.
                const quat delta = b.ch->rot.evaluate(t) * inverse(b.q0);
                s.qvalue = normalize(s.qvalue * slerp(identityRot(), delta, st.weight_));
            } else {
                // With a first value of 1.0, a present value of 1.4 and weight 0.5, this adds 0.2.
                s.value += st.weight_ * (b.ch->curve.evaluate(t) - b.v0);
            }
        }
    }

    // Write what was driven: properties at once, transforms staged per node.
    Ref<ClipPlayer> self(this);
    for (Slot& s : slots_) {
        if (!s.write) continue;
        if (s.kind == SlotKind::Prop) {
            if (s.prop && s.prop->alive()) s.prop->set(s.value);
            // An "active" channel can run lifecycle steps that destroy this player.
            if (!self) return;
            continue;
        }
        Group& g = groups_[static_cast<size_t>(s.group)];
        // x, y and z become bits 1, 2 and 4, so a mask of 7 means all three axes are driven.
        const uint8_t bit = static_cast<uint8_t>(1u << s.axis);
        switch (s.kind) {
            case SlotKind::Pos: g.pos[s.axis] = s.value; g.posMask |= bit; break;
            case SlotKind::Scale: g.scale[s.axis] = s.value; g.scaleMask |= bit; break;
            case SlotKind::Euler: g.euler[s.axis] = s.value; g.eulerMask |= bit; break;
            case SlotKind::Rot: g.rot = s.qvalue; g.rotSet = true; break;
            default: break;
        }
    }
    for (Group& g : groups_) {
        Node* n = g.node.get();
        // A bone destroyed under the player: bind again next time, dropping its channels.
        if (!n) bindDirty_ = true;
        if (n) {
            if (g.posMask) {
                // Starting from the node's own vector keeps the axes that no channel drives: with
                // posMask 2, only y changes.
                vec3 p = n->localPos();
                for (int a = 0; a < 3; ++a)
                    if (g.posMask & (1 << a)) p[a] = g.pos[a];
                n->setLocalPos(p);
            }
            if (g.scaleMask) {
                vec3 sc = n->localScale();
                for (int a = 0; a < 3; ++a)
                    if (g.scaleMask & (1 << a)) sc[a] = g.scale[a];
                n->setLocalScale(sc);
            }
            if (g.rotSet) {
                // Rotation and Euler channels both end in setLocalRot, so when a node has both,
                // the quaternion wins and the angles are ignored.
                n->setLocalRot(g.rot);
            } else if (g.eulerMask) {
                // Angles not driven come from the current rotation, decomposed once.
                vec3 e = g.eulerMask == 7 ? vec3(0.f) : toEuler(n->localRot());
                // With all three bits set each component is overwritten here, which is why the
                // zero start above can replace the decomposition.
                for (int a = 0; a < 3; ++a)
                    if (g.eulerMask & (1 << a)) e[a] = g.euler[a];
                n->setLocalRot(fromEuler(e));
            }
        }
        // Groups outlive this pass, so the masks are cleared; otherwise a node no longer driven
        // would keep receiving its last staged values.
        g.posMask = g.scaleMask = g.eulerMask = 0;
        g.rotSet = false;
    }
}

}  // namespace eng
