/*
 * Slides a fixed row of pages by moving its own node to -pageDistance times curIndex. Init must
 * run first, since it sets pageDistance and spaces the pages. The arrow methods only raise flags;
 * onFrame then picks the new index once, guarded by switchDoneFlag, and eases towards targetPos
 * until switchFlag drops.
 */
#include "game/menu/MyPackPageScrollView.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "game/menu/MyUIScrollView.h"
#include "game/menu/MyUIScrollViewPageRoot.h"

namespace city {

void MyPackPageScrollView::reflect(eng::Reflect<MyPackPageScrollView>& r) {
    r.field("page", &MyPackPageScrollView::page)
        .field("curIndex", &MyPackPageScrollView::curIndex)
        .field("speed", &MyPackPageScrollView::speed);
}

void MyPackPageScrollView::Init() {
    curItemPage = page.empty() ? eng::Ref<MyUIScrollViewPageRoot>() : page[0];
    pageDistance = MyUIScrollView::Pitch();
    for (size_t i = 0; i < page.size(); ++i)
        if (auto* p = page[i].get()) p->node()->setLocalPos({pageDistance * static_cast<float>(i), 0.f, 0.f});
}

// Jumps straight to the current page without easing. Before Init pageDistance is 0, so x becomes 0
// whatever the index.
void MyPackPageScrollView::onEnabled() {
    eng::vec3 p = node()->localPos();
    node()->setLocalPos({-pageDistance * static_cast<float>(curIndex), p.y, p.z});
}

void MyPackPageScrollView::OnChangeLeft() {
    switchFlag = true;
    leftFlag = true;
    switchDoneFlag = false;
}

void MyPackPageScrollView::OnChangeRight() {
    switchFlag = true;
    leftFlag = false;
    switchDoneFlag = false;
}

void MyPackPageScrollView::onFrame() {
    if (!switchFlag) return;
    if (!switchDoneFlag) {
        // An empty list gives -1, so a step to the right leaves curIndex alone.
        const int last = static_cast<int>(page.size()) - 1;
        if (leftFlag) {
            if (curIndex > 0) curIndex -= 1;
            if (curIndex >= 0 && curIndex < static_cast<int>(page.size()))
                curItemPage = page[static_cast<size_t>(curIndex)];
        } else if (curIndex < last) {
            curIndex += 1;
        }
        // With a pitch of 700, page 2 has its target at -1400. At either end the index does not
        // move, so the view eases back to the page it was on.
        targetPos = static_cast<int>(-pageDistance * static_cast<float>(curIndex));
        switchDoneFlag = true;
    }
    eng::vec3 pos = node()->localPos();
    const int x = static_cast<int>(pos.x);
    // The step shrinks with the distance left: at speed 500 a frame of 0.02 s covers a tenth of
    // it, 70 units out of 700.
    const float step = speed * time().dt() * std::fabs(pos.x - static_cast<float>(targetPos)) / 100.f;
    if (x < targetPos - 1)
        pos.x += step;
    else if (x > targetPos + 1)
        pos.x -= step;
    else
        switchFlag = false;
    node()->setLocalPos(pos);
}

void MyPackPageScrollView::OnDragItem(eng::Node*, eng::vec2 delta) {
    eng::vec3 p = node()->localPos();
    node()->setLocalPos({p.x + delta.x, p.y, p.z});
}

void MyPackPageScrollView::OnDropItem(eng::Node*, bool isPress) {
    if (isPress) {
        freeFlag = false;
        if (!switchFlag) switchDoneFlag = false;
    } else {
        freeFlag = true;
    }
}

ENG_REGISTER(MyPackPageScrollView)

}  // namespace city
