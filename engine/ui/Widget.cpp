/*
 * Keeps a widget's size and pivot, derives its local rectangle from them and gathers its alpha
 * from the tree above. Each setter here clamps or compares first, then stores, bumps the shape
 * version and calls onShapeChanged(), so the hook sees the new values.
 */
#include "engine/ui/Widget.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/ClipPanel.h"
#include "engine/ui/UiEnums.h"
#include "engine/ui/UiRoot.h"

namespace eng {

ENG_REGISTER(Widget)

void Widget::reflect(Reflect<Widget>& r) {
    r.field("width", &Widget::width_)
        .field("height", &Widget::height_)
        .field("pivot", &Widget::pivot_)
        .field("depth", &Widget::depth_)
        .field("colour", &Widget::colour_, true);
}

void Widget::setWidth(int w) {
    w = std::max(w, kMinSize);
    // Compared after clamping, so setWidth(1) on a widget 2 wide changes nothing and bumps no
    // version.
    if (w == width_) return;
    width_ = w;
    markShape();
    onShapeChanged();
}

void Widget::setHeight(int h) {
    h = std::max(h, kMinSize);
    if (h == height_) return;
    height_ = h;
    markShape();
    onShapeChanged();
}

void Widget::setSize(int w, int h) {
    w = std::max(w, kMinSize);
    h = std::max(h, kMinSize);
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    // One bump and one callback cover both dimensions.
    markShape();
    onShapeChanged();
}

void Widget::setPivot(Pivot p) {
    if (p == pivot_) return;
    pivot_ = p;
    markShape();
    onShapeChanged();
}

UiRect Widget::localRect() const {
    const vec2 f = pivotFraction(pivot_);
    // Sizes read from a file may be below the minimum.
    const vec2 size(static_cast<float>(std::max(width_, kMinSize)),
                    static_cast<float>(std::max(height_, kMinSize)));
    // Puts the pivot on the local origin: 200 x 100 with Pivot::Left spans (0, -50) to (200, 50).
    const vec2 min = -f * size;
    return UiRect{min, min + size};
}

float Widget::cascadedAlpha() const {
    float a = colour_.a;
    for (const Node* n = node() ? node()->parent() : nullptr; n; n = n->parent()) {
        if (const Widget* w = n->find<Widget>()) a *= w->alpha();
        if (const ClipPanel* p = n->find<ClipPanel>()) a *= p->alpha();
        // Tested after the multiplications, so a widget or panel on the root's own node still
        // counts.
        if (n->find<UiRoot>()) break;  // a root starts a tree of its own
    }
    // The loop began at the parent, so a panel sharing this widget's node is counted here.
    if (node())
        if (const ClipPanel* p = node()->find<ClipPanel>()) a *= p->alpha();
    return a;
}

}  // namespace eng
