/*
 * Slides a content node along one axis, driven by a finger, a centring spring, momentum or a
 * spring back into bounds. dragPress and dragMove record the finger and its speed, and centreOn
 * sets a target; onFrame then lets one of these move the content, in that order of priority. All
 * of them go through moveBy, which changes the content's local position, so distances are measured
 * in this node's units and added to it directly.
 */
#include "engine/ui/ScrollList.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/CentreOnChild.h"
#include "engine/ui/ClipPanel.h"
#include "engine/ui/TouchRecord.h"
#include "engine/ui/UiEnums.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/Widget.h"

namespace eng {

ENG_REGISTER(ScrollList)

void ScrollList::reflect(Reflect<ScrollList>& r) {
    r.field("axis", &ScrollList::axis).field("content", &ScrollList::content);
}

Node* ScrollList::contentNode() const {
    if (Node* c = content.get()) return c;
    return node()->childCount() > 0 ? node()->child(0) : nullptr;
}

ClipPanel* ScrollList::clipPanel() const {
    return node()->findAbove<ClipPanel>();
}

float ScrollList::offset() const {
    const Node* c = contentNode();
    if (!c) return 0.f;
    return axis == ScrollAxis::Horizontal ? c->localPos().x : c->localPos().y;
}

void ScrollList::moveBy(float d) {
    Node* c = contentNode();
    if (!c || d == 0.f) return;
    vec3 p = c->localPos();
    (axis == ScrollAxis::Horizontal ? p.x : p.y) += d;
    c->setLocalPos(p);
}

vec2 ScrollList::centrePoint() const {
    const ClipPanel* p = clipPanel();
    // Without a clipping panel entries are centred on this node's own origin.
    if (!p || !p->clips()) return vec2(0.f);
    if (p->node() == node()) return p->clipCentre();
    // The panel sits on another node, so its centre goes through world space into this node's
    // units.
    const vec4 w = p->node()->worldMatrix() * vec4(p->clipCentre(), 0.f, 1.f);
    const vec3 l = node()->toLocal(vec3(w));
    return {l.x, l.y};
}

float ScrollList::offsetFromCentre(Node* child) const {
    const vec3 l = node()->toLocal(child->pos());
    const vec2 c = centrePoint();
    return axis == ScrollAxis::Horizontal ? l.x - c.x : l.y - c.y;
}

float ScrollList::boundsShift() const {
    Node* c = contentNode();
    const ClipPanel* p = clipPanel();
    if (!c || !p || !p->clips()) return 0.f;
    // Content and clip in this node's local units.
    const mat4 toList = glm::inverse(node()->worldMatrix());
    // Starts inside out, so the first widget's bounds replace both corners; any tells an empty
    // content apart, which has nothing to shift.
    UiRect content{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    bool any = false;
    for (const Widget* w : c->findAllBelow<Widget>()) {
        const UiRect r = transformBounds(toList * w->node()->worldMatrix(), w->localRect());
        content.min = glm::min(content.min, r.min);
        content.max = glm::max(content.max, r.max);
        any = true;
    }
    if (!any) return 0.f;
    const UiRect clip = transformBounds(toList * p->node()->worldMatrix(), p->localClipRect());
    const int a = axis == ScrollAxis::Horizontal ? 0 : 1;
    const float cmin = content.min[a], cmax = content.max[a], lo = clip.min[a], hi = clip.max[a];
    if (cmax - cmin <= hi - lo) {
        // Short content rests at the start: the left edge, or the top for a vertical list.
        return a == 0 ? lo - cmin : hi - cmax;
    }
    // A gap before the start is closed first: content from 30 to 500 in a clip from 0 to 200 gives
    // -30. Content that covers the clip at both ends gives 0.
    if (cmin > lo) return lo - cmin;
    if (cmax < hi) return hi - cmax;
    return 0.f;
}

void ScrollList::dragPress(bool on, const TouchRecord& r) {
    if (on) {
        if (dragFinger_ >= 0) return;  // one finger drives the list
        dragFinger_ = r.fingerId;
        dragged_ = false;
        // Touching a coasting list stops it.
        velocity_ = 0.f;
        return;
    }
    // Also ignores a release that arrives after onDisabled let go of the finger.
    if (r.fingerId != dragFinger_) return;
    dragFinger_ = -1;
    // A tap on an entry is that entry's business; only a drag re-centres the list.
    if (!dragged_) return;
    if (CentreOnChild* c = node()->find<CentreOnChild>(); c && c->isLive()) {
        velocity_ = 0.f;
        c->recentre();
    }
}

void ScrollList::dragMove(vec2 deltaPx, const TouchRecord& r) {
    if (r.fingerId != dragFinger_) return;
    const UiRoot* root = UiRoot::of(node());
    const float k = root ? 1.f / root->pixelsPerUnit() : 1.f;
    const float d = (axis == ScrollAxis::Horizontal ? deltaPx.x : deltaPx.y) * k;
    if (d != 0.f) {
        dragged_ = true;
        // The finger takes over from a centring still under way.
        centring_ = false;
    }
    moveBy(d);
    const float dt = time().realDt();
    // Averages with the earlier speed so one uneven frame does not decide the coast: from rest, 10
    // units in 0.02 s is 500 per second and stores 250. A move of 0 halves what is there.
    if (dt > 0.f) velocity_ = 0.5f * velocity_ + 0.5f * (d / dt);
}

bool ScrollList::centreOn(Node* child) {
    Node* c = contentNode();
    if (!child || !c || child->parent() != c) {
        Log::warn("scroll list \"" + node()->path() + "\": centreOn target is not one of its entries");
        return false;
    }
    // onFrame leaves momentum untouched while centring, so any left here would push the entry off
    // centre afterwards.
    velocity_ = 0.f;
    const bool changed = centreTarget_.get() != child;
    centreTarget_ = child;
    centring_ = true;
    // Raised after the state is set, so a listener already sees the new target. Centring the same
    // child again raises nothing.
    if (changed)
        if (CentreOnChild* cc = node()->find<CentreOnChild>()) cc->onCentre.raise(child);
    return true;
}

void ScrollList::onDisabled() {
    dragFinger_ = -1;
    velocity_ = 0.f;
}

void ScrollList::onFrame() {
    // The finger alone places the content while it drags; velocity_ waits for the release. A
    // finger that only rests on the list does not stop a spring.
    if (dragFinger_ >= 0 && dragged_) return;
    const float dt = time().realDt();
    if (dt <= 0.f) return;
    // The share of the remaining way covered this frame, the same per second at any frame rate:
    // about 0.125 at 1/60 s.
    const float spring = 1.f - std::exp(-kSpringRate * dt);
    if (centring_) {
        Node* t = centreTarget_.get();
        if (!t || !t->isActive()) {
            centring_ = false;
            return;
        }
        // An entry 40 units past the centre needs -40, of which a 1/60 s frame moves about -5.
        // Under half a unit it snaps, since the spring alone would never quite arrive.
        const float rest = -offsetFromCentre(t);
        if (std::fabs(rest) < 0.5f) {
            moveBy(rest);
            centring_ = false;
        } else {
            moveBy(rest * spring);
        }
        return;
    }
    if (velocity_ != 0.f) {
        moveBy(velocity_ * dt);
        velocity_ *= std::exp(-kMomentumDecay * dt);
        if (std::fabs(velocity_) < 1.f) velocity_ = 0.f;
    }
    // A centring list rests on its entries, wherever they leave the content.
    if (const CentreOnChild* cc = node()->find<CentreOnChild>(); cc && cc->isLive()) return;
    const float shift = boundsShift();
    if (shift != 0.f) {
        // Past an end the spring wins over what momentum is left.
        velocity_ = 0.f;
        moveBy(std::fabs(shift) < 0.5f ? shift : shift * spring);
    }
}

}  // namespace eng
