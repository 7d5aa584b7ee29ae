/*
 * Turns input touches into press, drag and click calls on nodes, and turns the live roots into a
 * sorted list of quads. Both jobs rest on one tree walk, which collect starts afresh for a single
 * root and which fills either boxes_ for hit tests or draws_ for drawing, so each list holds just
 * the root collected last. A finger's record carries the pressed node from press to release.
 * Handlers may destroy nodes, so the senders hold a Ref and check it again before they go on.
 */
#include "engine/ui/Ui.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/scene/Resources.h"
#include "engine/ui/CheckToggle.h"
#include "engine/ui/ClipPanel.h"
#include "engine/ui/GlyphFont.h"
#include "engine/ui/PushButton.h"
#include "engine/ui/ScreenAnchor.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/SizeStretch.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/UiBox.h"
#include "engine/ui/UiFill.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/Widget.h"

namespace eng {

// The panel state a node inherits. The walk copies it at each node, so a panel changes it for its
// own subtree and not for its siblings.
struct Ui::PanelCtx {
    int depth = 0;
    int order = 0;
    float alpha = 1.f;
    bool clipped = false;
    UiRect clipUi;      // intersected clip in root units
    UiScissor scissor;  // the same in pixels
};

struct Ui::DrawItem {
    int panelDepth;
    int panelOrder;
    int depth;
    int tree;
    Widget* w;
    float alpha;
    UiScissor scissor;
    mat4 toUi;
};

struct Ui::BoxItem {
    int panelDepth;
    int depth;
    int panelOrder;
    int tree;
    UiBox* box;
    bool clipped;
    UiRect clipUi;
    mat4 toUi;
};

Ui::Ui(Engine& e) : engine_(e), lastScreenW_(e.screenW()), lastScreenH_(e.screenH()) {
    // Roots enabled before the service existed could not register themselves.
    for (Node* n : e.world().allNodes())
        if (UiRoot* r = n->find<UiRoot>(); r && r->isLive()) addRoot(r);
}

Ui::~Ui() {
    // Records hold pointers game code may keep; the static current one must not outlive us.
    for (auto& [id, r] : records_)
        if (current_ == &r) current_ = nullptr;
}

TouchRecord* Ui::record(int fingerId) {
    auto it = records_.find(fingerId);
    return it == records_.end() ? nullptr : &it->second;
}

// --- assets ------------------------------------------------------------------------------------

void Ui::addAtlas(std::shared_ptr<const SpriteAtlas> atlas) {
    if (!atlas) return;
    // An atlas added under a name already present replaces the earlier one. The key can still be
    // read from the pointer because std::move is just a cast until the assignment runs.
    atlases_[atlas->name()] = std::move(atlas);
}

// Looks in the loaded atlases first, so one added after a failed read is still found.
const SpriteAtlas* Ui::atlas(std::string_view name) {
    auto it = atlases_.find(name);
    if (it != atlases_.end()) return it->second.get();
    // Atlases are baked: painting the stock one at start-up cost most of the first frame.
    if (atlasTried_.contains(name)) return nullptr;
    // Marked before the attempt, so a bad name, a missing table or a failed read is not tried and
    // logged again on later calls.
    atlasTried_.emplace(name);
    std::string why;
    if (!Resources::validPath(name, &why)) {
        Log::error("UI atlas \"" + std::string(name) + "\": " + why);
        return nullptr;
    }
    std::error_code ec;
    std::string looked;
    // The first root that has the table wins. If that table exists but cannot be read, the search
    // ends with null and later roots are not tried.
    for (const std::string& root : res().roots()) {
        const std::string table = root + "/" + kAtlasFolder + "/" + std::string(name) + ".json";
        if (!std::filesystem::exists(table, ec)) {
            looked += (looked.empty() ? "" : ", ") + table;
            continue;
        }
        std::shared_ptr<const SpriteAtlas> a = SpriteAtlas::readFiles(table);
        if (!a) return nullptr;
        // Taken before the move, which leaves a empty.
        const SpriteAtlas* raw = a.get();
        atlases_[std::string(name)] = std::move(a);
        return raw;
    }
    Log::error("UI atlas \"" + std::string(name) + "\" is not in the baked tree (" +
               (looked.empty() ? std::string("no asset roots are set") : "looked for " + looked) +
               "); \"citybake assets\" makes it");
    return nullptr;
}

const GlyphFont* Ui::font() {
    // The flag, not the pointer, records the attempt, so a font that failed to load is not looked
    // for again.
    if (!fontTried_) {
        fontTried_ = true;
        font_ = GlyphFont::stock();
    }
    return font_.get();
}

// --- roots and trees ---------------------------------------------------------------------------

void Ui::addRoot(UiRoot* r) {
    for (auto& x : roots_)
        if (x.get() == r) return;
    roots_.emplace_back(r);
}

// Also sweeps out references whose root is already gone.
void Ui::removeRoot(UiRoot* r) {
    std::erase_if(roots_, [r](const Ref<UiRoot>& x) { return !x || x.get() == r; });
}

std::vector<UiRoot*> Ui::roots() const {
    std::vector<UiRoot*> out;
    for (auto& r : roots_)
        if (UiRoot* p = r.get(); p && p->isLive()) out.push_back(p);
    // Equal depths fall back to the node's sequence number, which keeps draw and hit order the
    // same from call to call.
    std::stable_sort(out.begin(), out.end(), [](const UiRoot* a, const UiRoot* b) {
        if (a->depth() != b->depth()) return a->depth() < b->depth();
        return a->node()->seq() < b->node()->seq();
    });
    return out;
}

namespace {

// A live but disabled button takes its box out of hit testing, so the touch can reach a box
// beneath it. A button that is not live has no say.
bool boxTakesTouches(const UiBox* b) {
    if (!b->isLive()) return false;
    const PushButton* pb = b->node()->find<PushButton>();
    return !pb || !pb->isLive() || pb->isEnabled();
}

}  // namespace

// Visits the subtree parent first and records either draw items or boxes. tree and panelCounter
// are shared by reference across the whole walk, while panel and alpha go down by value or copy.
// An inactive node hides its whole subtree.
void Ui::walk(UiRoot& root, Node* n, const PanelCtx& parentPanel, float alpha, const mat4& rootInv, int& tree,
              int& panelCounter, bool wantDraw) {
    if (!n->isActive()) return;
    if (n != root.node() && n->find<UiRoot>()) return;  // a nested root draws as its own tree
    // Numbered in visiting order, so on equal depths a child ranks above its parent and a later
    // sibling above an earlier one.
    const int myTree = tree++;
    PanelCtx panel = parentPanel;
    const ClipPanel* cp = n->find<ClipPanel>();
    // The matrix product is skipped for plain grouping nodes, whose toUi is not read.
    const bool hasMatrix = cp || n->find<Widget>() || n->find<UiBox>();
    const mat4 toUi = hasMatrix ? rootInv * n->worldMatrix() : mat4(1.f);
    if (cp && cp->isLive()) {
        panel.depth = cp->depth();
        // Counts from 1, which leaves 0 for nodes outside any live panel.
        panel.order = ++panelCounter;
        alpha *= cp->alpha();
        if (cp->clips()) {
            const UiRect c = transformBounds(toUi, cp->localClipRect());
            // Nested clips can only shrink: the new rectangle is cut by the inherited one, even
            // when the inner panel has a different depth.
            panel.clipUi = panel.clipped ? panel.clipUi.intersect(c) : c;
            panel.clipped = true;
            const float k = root.pixelsPerUnit();
            const vec2 o(root.screenRatioWidth() * 0.5f, UiRoot::kHeight * 0.5f);
            const vec2 a = (panel.clipUi.min + o) * k;
            const vec2 b = (panel.clipUi.max + o) * k;
            panel.scissor.x = floorToInt(a.x);
            panel.scissor.y = floorToInt(a.y);
            // -floorToInt(-v) rounds up, so the scissor covers each pixel the clip touches: edges
            // at 10.7 and 100.2 give x = 10 and w = 101 - 10 = 91. The max turns an empty
            // intersection into zero width.
            panel.scissor.w = std::max(0, -floorToInt(-b.x) - panel.scissor.x);
            panel.scissor.h = std::max(0, -floorToInt(-b.y) - panel.scissor.y);
        }
    }
    if (Widget* w = n->find<Widget>()) {
        // The quad colour carries the widget's own alpha; the fill multiplies in everything above it.
        if (wantDraw && w->isLive())
            draws_.push_back(
                DrawItem{panel.depth, panel.order, w->depth(), myTree, w, alpha, panel.scissor, toUi});
        alpha *= w->alpha();
    }
    if (!wantDraw)
        if (UiBox* b = n->find<UiBox>(); b && boxTakesTouches(b))
            boxes_.push_back(BoxItem{panel.depth, b->hitDepth(), panel.order, myTree, b, panel.clipped,
                                     panel.clipUi, toUi});
    for (int i = 0; i < n->childCount(); ++i)
        walk(root, n->child(i), panel, alpha, rootInv, tree, panelCounter, wantDraw);
}

void Ui::collect(UiRoot& root, bool wantDraw) {
    if (wantDraw)
        draws_.clear();
    else
        boxes_.clear();
    // Undoing the root's own transform puts the collected matrices in root units, wherever the
    // root stands in the world.
    const mat4 rootInv = glm::inverse(root.node()->worldMatrix());
    int tree = 0;
    int panels = 0;
    walk(root, root.node(), PanelCtx{}, 1.f, rootInv, tree, panels, wantDraw);
}

// Goes through the roots from the highest down and stops at the first with a hit, so a box in a
// lower root cannot win over one in a higher root, whatever their depths.
Node* Ui::hitTest(vec2 px) {
    const std::vector<UiRoot*> rs = roots();
    for (auto it = rs.rbegin(); it != rs.rend(); ++it) {
        UiRoot& root = **it;
        collect(root, false);
        const vec2 p = root.pixelToUi(px);
        const BoxItem* best = nullptr;
        for (const BoxItem& b : boxes_) {
            if (b.clipped && !b.clipUi.contains(p)) continue;
            // The point is taken into the box's own space, so rotated and scaled boxes are tested
            // exactly and not by their bounds.
            const vec4 local = glm::inverse(b.toUi) * vec4(p.x, p.y, 0.f, 1.f);
            if (!b.box->localRect().contains({local.x, local.y})) continue;
            // Here widget depth counts before panel order, while the draw sort has them the other
            // way round. With two panels of equal depth, a box of depth 5 in the first beats one
            // of depth 3 in the second.
            if (!best || std::tie(b.panelDepth, b.depth, b.panelOrder, b.tree) >
                             std::tie(best->panelDepth, best->depth, best->panelOrder, best->tree))
                best = &b;
        }
        if (best) return best->box->node();
    }
    return nullptr;
}

// Tests this one box and ignores whatever covers it. The answer is also false when the walk did
// not collect the box, as under an inactive ancestor or with a disabled button.
bool Ui::overBox(Node* n, vec2 px) {
    if (!n || !n->isActive()) return false;
    UiRoot* root = UiRoot::of(n);
    UiBox* box = n->find<UiBox>();
    if (!root || !box || !box->isLive()) return false;
    collect(*root, false);
    const vec2 p = root->pixelToUi(px);
    for (const BoxItem& b : boxes_) {
        if (b.box != box) continue;
        if (b.clipped && !b.clipUi.contains(p)) return false;
        const vec4 local = glm::inverse(b.toUi) * vec4(p.x, p.y, 0.f, 1.f);
        return box->localRect().contains({local.x, local.y});
    }
    return false;
}

std::vector<CheckToggle*> Ui::togglesInGroup(int group) {
    std::vector<CheckToggle*> out;
    // Group 0 means no group, so ungrouped toggles are not returned as each other's partners.
    if (group == 0) return out;
    for (UiRoot* r : roots())
        for (CheckToggle* t : r->node()->findAllBelow<CheckToggle>())
            if (t->group == group && t->isLive()) out.push_back(t);
    return out;
}

void Ui::relayout() {
    for (UiRoot* r : roots()) {
        // Running a stretch may destroy the root, so the reference is checked before the anchors
        // are looked up. Stretches go first so that anchors run after the sizes have changed.
        Ref<Node> keep(r->node());
        for (SizeStretch* s : r->node()->findAllBelow<SizeStretch>())
            if (s->isLive()) s->run();
        if (!keep) continue;
        for (ScreenAnchor* a : r->node()->findAllBelow<ScreenAnchor>())
            if (a->isLive()) a->run();
    }
}

// --- routing -----------------------------------------------------------------------------------

void Ui::uiDispatch(Engine& e) {
    // Anchors run when they are enabled; only a change of the screen needs them again.
    if (e.screenW() != lastScreenW_ || e.screenH() != lastScreenH_) {
        // Stored before relayout, and done ahead of routing so that this frame's touches meet the
        // new layout.
        lastScreenW_ = e.screenW();
        lastScreenH_ = e.screenH();
        relayout();
    }
    Input* in = input_ ? input_ : e.get<Input>();
    if (!in) return;
    // Copy: handlers may load pages, and the snapshot must not shift under us.
    const std::vector<Touch> touches = in->touches();
    for (const Touch& t : touches) route(t);
}

void Ui::route(const Touch& t) {
    // Creates the record on a finger's first touch and keeps it afterwards. Map entries do not
    // move when others are inserted, so r and current_ stay valid while handlers run.
    TouchRecord& r = records_[t.fingerId];
    r.fingerId = t.fingerId;
    // A new press starts from its own position, so its delta is zero and not the jump from where
    // the finger last lifted.
    r.lastPos = t.phase == TouchPhase::Began ? t.pos : r.pos;
    r.pos = t.pos;
    r.delta = r.pos - r.lastPos;
    current_ = &r;
    switch (t.phase) {
        case TouchPhase::Began: {
            // A release we never saw: let the old control go before the new press.
            if (r.down)
                if (Node* old = r.pressed.get()) sendPress(old, false, r);
            r.down = true;
            r.pressPos = t.pos;
            r.travel = 0.f;
            // The node hit here gets the later drags and the release too, even if the finger
            // slides off it.
            r.pressed = hitTest(t.pos);
            if (Node* n = r.pressed.get()) sendPress(n, true, r);
            break;
        }
        case TouchPhase::Moved:
            if (!r.down) break;
            // Keeps the furthest distance from the press point, not the path length: a finger that
            // goes 80 pixels out and comes back still has a travel of 80.
            r.travel = std::max(r.travel, glm::length(r.pos - r.pressPos));
            if (Node* n = r.pressed.get(); n && (r.delta.x != 0.f || r.delta.y != 0.f))
                sendDrag(n, r.delta, r);
            break;
        case TouchPhase::Stationary:
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled: {
            if (!r.down) break;
            r.down = false;
            r.travel = std::max(r.travel, glm::length(r.pos - r.pressPos));
            // A copy, because the release handlers may destroy the node; it is checked again
            // before any click.
            Ref<Node> n = r.pressed;
            if (!n) break;
            sendPress(n.get(), false, r);
            // A cancelled touch was taken away by the system: it never clicks.
            if (t.phase == TouchPhase::Cancelled || !n) break;
            // On a screen 1000 pixels high the limit is 50 pixels. The release must also still lie
            // over the pressed box.
            const float limit = kClickTravel * static_cast<float>(engine_.screenH());
            if (r.travel <= limit && overBox(n.get(), r.pos)) sendClick(n.get());
            break;
        }
    }
}

// Tells the button, then the listener, then the nearest scroll list above, which therefore sees
// the press even when the node handles it itself.
void Ui::sendPress(Node* n, bool on, TouchRecord& r) {
    Ref<Node> keep(n);
    if (PushButton* b = n->find<PushButton>()) b->setPressed(on);
    if (TapListener* l = n->find<TapListener>(); l && l->isLive()) l->onPress.raise(n, on);
    if (!keep) return;
    if (ScrollList* s = n->findAbove<ScrollList>(); s && s->isLive()) s->dragPress(on, r);
}

void Ui::sendDrag(Node* n, vec2 delta, TouchRecord& r) {
    Ref<Node> keep(n);
    if (TapListener* l = n->find<TapListener>(); l && l->isLive()) l->onDrag.raise(n, delta);
    if (!keep) return;
    if (ScrollList* s = n->findAbove<ScrollList>(); s && s->isLive()) s->dragMove(delta, r);
}

void Ui::sendClick(Node* n) {
    Ref<Node> keep(n);
    // A live, disabled button stops the click before the double-click state is touched.
    if (const PushButton* b = n->find<PushButton>(); b && b->isLive() && !b->isEnabled()) return;
    const double now = engine_.time().realNow();
    // Clicks on one node at 1.0, 1.2 and 1.3 seconds: the second is a double click (0.2 apart) and
    // clears the pair, so the third counts as a first click again.
    const bool doubleClick =
        lastClick_.get() == n && lastClickTime_ >= 0.0 && now - lastClickTime_ <= kDoubleClickTime;
    // A double click ends the pair; a third tap starts a new one.
    lastClick_ = doubleClick ? Ref<Node>() : Ref<Node>(n);
    lastClickTime_ = doubleClick ? -1.0 : now;

    if (CheckToggle* t = n->find<CheckToggle>(); t && t->isLive()) t->tap();
    if (!keep) return;
    TapListener* l = n->find<TapListener>();
    if (!l || !l->isLive()) return;
    // These are read before the handlers run, since a handler may destroy the listener or the
    // button.
    const bool bound = !l->onClick.empty();
    const PushButton* b = n->find<PushButton>();
    const int sound = b ? b->soundId : PushButton::kNoSound;
    l->onClick.raise(n);
    if (bound && clickSound_ && sound != PushButton::kNoSound) clickSound_(sound);
    // The listener is looked up again because onClick may have removed it. A double click
    // therefore raises onClick first and onDoubleClick after it.
    if (doubleClick && keep)
        if (TapListener* l2 = n->find<TapListener>(); l2 && l2->isLive()) l2->onDoubleClick.raise(n);
}

// --- drawing -----------------------------------------------------------------------------------

void Ui::frameEnd(Engine&) {
    buildDrawList();
}

const UiDrawList& Ui::buildDrawList() {
    drawList_.clear();
    drawList_.screenW = engine_.screenW();
    drawList_.screenH = engine_.screenH();
    // Glyph sheets of sizes no label has shown for a while go (a scale tween leaves one per size it passed).
    if (font_) font_->trim(kGlyphSheetRounds);
    UiFill fill;
    fill.out = &drawList_.quads;
    for (UiRoot* root : roots()) {
        collect(*root, true);
        // Sorted back to front within one root. Roots are handled one by one, so all quads of a
        // higher root follow those of the lower ones.
        std::stable_sort(draws_.begin(), draws_.end(), [](const DrawItem& a, const DrawItem& b) {
            return std::tie(a.panelDepth, a.panelOrder, a.depth, a.tree) <
                   std::tie(b.panelDepth, b.panelOrder, b.depth, b.tree);
        });
        fill.uiOrigin = vec2(root->screenRatioWidth() * 0.5f, UiRoot::kHeight * 0.5f);
        fill.pxPerUnit = root->pixelsPerUnit();
        for (const DrawItem& d : draws_) {
            fill.toUi = d.toUi;
            fill.alpha = d.alpha;
            fill.scissor = d.scissor;
            d.w->fill(fill);
        }
    }
    return drawList_;
}

}  // namespace eng
