/*
 * Shows a list of items on three page objects by moving its own node between x = +P, 0 and -P,
 * which bring the left, middle and right slot into view. Arrow calls and drags only set flags or
 * move the node; onFrame turns them into one StepNext or StepPrevious, reports through onResetBtn
 * and lets Ease finish the move. Inside the list the view rests on the middle slot, and a step
 * moves the far page round to the other side. The outer slots are rested on only at the first and
 * last item. maxIndex, viewResource and onInitPage must be set before Init.
 */
#include "game/menu/MyUIScrollView.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Spawn.h"
#include "game/foundation/GlobalDefine.h"
#include "game/menu/ItemPageController.h"

namespace city {

void MyUIScrollView::reflect(eng::Reflect<MyUIScrollView>& r) {
    r.field("leftItem", &MyUIScrollView::leftItem)
        .field("middleItem", &MyUIScrollView::middleItem)
        .field("rightItem", &MyUIScrollView::rightItem)
        .field("curIndex", &MyUIScrollView::curIndex)
        .field("maxIndex", &MyUIScrollView::maxIndex)
        .field("speed", &MyUIScrollView::speed)
        .field("viewResource", &MyUIScrollView::viewResource);
}

float MyUIScrollView::Pitch() {
    return 700.f * GlobalDefine::screenWidthFit;
}

void MyUIScrollView::Place(const eng::Ref<ItemPageController>& page, eng::Node* slot) {
    if (!page || !slot) return;
    page->node()->attach(slot);
    page->node()->setLocalPos(eng::vec3(0.f));
    page->node()->setLocalScale(eng::vec3(1.f));
}

bool MyUIScrollView::Init() {
    // Init fills items 0, 1 and 2, so maxIndex must be at least 2; with fewer items nothing is
    // created and the result is false.
    if (maxIndex < 2) {
        eng::Log::error("carousel " + node()->path() + ": needs at least three items, has " +
                        std::to_string(maxIndex + 1));
        return false;
    }
    eng::Ref<eng::Template> t = eng::res().tmpl(viewResource + "0");
    eng::Node* first = t ? eng::spawn(world(), t, leftItem.get()) : nullptr;
    if (!first) {
        eng::Log::error("carousel " + node()->path() + ": no page object \"" + viewResource + "0\"");
        return false;
    }
    // Spawned from the page before it, ahead of the onInitPage calls, so the copies start from a
    // page not yet filled with an item.
    eng::Node* second = eng::spawn(first, middleItem.get());
    eng::Node* third = eng::spawn(second, rightItem.get());
    leftItemPage = first->find<ItemPageController>();
    middleItemPage = second ? second->find<ItemPageController>() : nullptr;
    rightItemPage = third ? third->find<ItemPageController>() : nullptr;
    Place(leftItemPage, leftItem.get());
    Place(middleItemPage, middleItem.get());
    Place(rightItemPage, rightItem.get());
    if (onInitPage) {
        onInitPage(leftItemPage.get(), 0);
        onInitPage(middleItemPage.get(), 1);
        onInitPage(rightItemPage.get(), 2);
    }
    const float p = Pitch();
    if (auto* l = leftItem.get()) l->setLocalPos({-p, 0.f, 0.f});
    if (auto* r = rightItem.get()) r->setLocalPos({p, 0.f, 0.f});
    curItemPage = leftItemPage;
    return true;
}

// Only requests the step. Clearing switchDoneFlag lets a new press during an ease pick another
// step, which goes on from the view's present position.
void MyUIScrollView::OnChangeLeft() {
    switchFlag = true;
    leftFlag = true;
    switchDoneFlag = false;
}

void MyUIScrollView::OnChangeRight() {
    switchFlag = true;
    leftFlag = false;
    switchDoneFlag = false;
}

// Moves the left page round to the right slot. The other two pages each shift one slot left, so
// the view moves right by one pitch to keep them still on screen; the ease then starts from there.
// It must run before curIndex changes: at item 3 the pages hold 2, 3, 4 and become 3, 4, 5, the
// new one being curIndex + 2.
void MyUIScrollView::RightCreatePage() {
    tempItemPage = leftItemPage;
    leftItemPage = middleItemPage;
    middleItemPage = rightItemPage;
    Place(leftItemPage, leftItem.get());
    Place(middleItemPage, middleItem.get());
    Place(tempItemPage, rightItem.get());
    eng::vec3 p = node()->localPos();
    node()->setLocalPos({p.x + Pitch(), p.y, p.z});
    rightItemPage = tempItemPage;
    if (onInitPage) onInitPage(rightItemPage.get(), curIndex + 2);
}

void MyUIScrollView::LeftCreatePage() {
    tempItemPage = rightItemPage;
    rightItemPage = middleItemPage;
    middleItemPage = leftItemPage;
    Place(rightItemPage, rightItem.get());
    Place(middleItemPage, middleItem.get());
    Place(tempItemPage, leftItem.get());
    eng::vec3 p = node()->localPos();
    node()->setLocalPos({p.x - Pitch(), p.y, p.z});
    leftItemPage = tempItemPage;
    if (onInitPage) onInitPage(leftItemPage.get(), curIndex - 2);
}

// Pages are recycled only between two inner items. With maxIndex 4, going 0 to 1 or 3 to 4 just
// slides to a page already filled, while 1 to 2 and 2 to 3 recycle. At the last item the target is
// its own slot again, so the list does not wrap.
void MyUIScrollView::StepNext() {
    const float p = Pitch();
    if (curIndex >= maxIndex) {
        targetPos = static_cast<int>(-p);
    } else {
        if (curIndex != 0 && curIndex != maxIndex - 1) RightCreatePage();
        curIndex += 1;
        if (curIndex == maxIndex) {
            curItemPage = rightItemPage;
            targetPos = static_cast<int>(-p);
        } else {
            curItemPage = middleItemPage;
            targetPos = 0;
        }
    }
}

// Mirrors StepNext. Leaving the last item or arriving at the first needs no recycling, because the
// neighbour is already in the middle or left slot.
void MyUIScrollView::StepPrevious() {
    const float p = Pitch();
    if (curIndex <= 0) {
        targetPos = static_cast<int>(p);
    } else if (curIndex == 1) {
        curIndex = 0;
        curItemPage = leftItemPage;
        targetPos = static_cast<int>(p);
    } else {
        if (curIndex != maxIndex) LeftCreatePage();
        curIndex -= 1;
        if (curIndex == 0) {
            curItemPage = leftItemPage;
            targetPos = static_cast<int>(p);
        } else {
            curItemPage = middleItemPage;
            targetPos = 0;
        }
    }
}

// Moves by a share of the remaining distance, so the view slows as it nears the target. Positions
// are cut to whole numbers for the test and the view is not snapped at the end: it can rest just
// under two units away.
bool MyUIScrollView::Ease(float dt) {
    eng::vec3 pos = node()->localPos();
    const int x = static_cast<int>(pos.x);
    const float t = static_cast<float>(targetPos);
    const float step = speed * dt * std::fabs(pos.x - t) / 100.f;
    if (x < targetPos - 1) {
        pos.x += step;
    } else if (x > targetPos + 1) {
        pos.x -= step;
    } else {
        return true;
    }
    node()->setLocalPos(pos);
    return false;
}

void MyUIScrollView::onFrame() {
    const float dt = time().dt();
    if (switchFlag) {
        if (!switchDoneFlag) {
            // The step runs once per request; later frames only ease. onResetBtn follows it so
            // that the buttons see the new curIndex.
            leftFlag ? StepPrevious() : StepNext();
            switchDoneFlag = true;
            if (onResetBtn) onResetBtn();
        }
        if (Ease(dt)) switchFlag = false;
        return;
    }
    if (!freeFlag || switchDoneFlag) return;
    // A released drag: pick the step from where the view was dropped.
    const float x = node()->localPos().x;
    // Measured from the middle slot, not from where the drag began. With a pitch of 700, item 0
    // rests at 700: dropped at 300 it returns to item 0, at 50 it settles on item 1, and at -150
    // StepNext also leads to item 1.
    if (x > 100.f) {
        StepPrevious();
    } else if (x < -100.f) {
        StepNext();
    } else {
        // The view was dropped near the middle slot, which holds item 1 when coming from the first
        // item and maxIndex - 1 when coming from the last.
        if (curIndex == 0) curIndex = 1;
        if (curIndex == maxIndex) curIndex = maxIndex - 1;
        curItemPage = middleItemPage;
        targetPos = 0;
    }
    switchDoneFlag = true;
    if (onResetBtn) onResetBtn();
    switchFlag = true;  // the settle eases like an arrow step
}

void MyUIScrollView::OnDragItem(eng::Node*, eng::vec2 delta) {
    eng::vec3 p = node()->localPos();
    node()->setLocalPos({p.x + delta.x, p.y, p.z});
}

// Called for both press and release. A press allows a new choice of step and the release lets
// onFrame make it; during an ease switchDoneFlag is left alone, so the drag cannot add a second
// step.
void MyUIScrollView::OnDropItem(eng::Node*, bool isPress) {
    if (isPress) {
        freeFlag = false;
        if (!switchFlag) switchDoneFlag = false;
    } else {
        freeFlag = true;
    }
}

// With maxIndex 9, asking for 12 gives item 9 on pages 7, 8, 9, while 4 gives 3, 4, 5. onResetBtn
// is not called here, so the caller has to refresh its buttons.
void MyUIScrollView::ShowAt(int c) {
    curIndex = c < 0 ? 0 : (c > maxIndex ? maxIndex : c);
    int first = curIndex - 1;
    if (curIndex == 0) first = 0;
    if (curIndex == maxIndex) first = maxIndex - 2;
    if (first < 0) first = 0;
    // An arrow step may be under way: the new index settles at once.
    switchFlag = false;
    switchDoneFlag = false;
    if (onInitPage) {
        onInitPage(leftItemPage.get(), first);
        onInitPage(middleItemPage.get(), first + 1);
        onInitPage(rightItemPage.get(), first + 2);
    }
    Position();
}

void MyUIScrollView::onEnabled() {
    Position();
}

// The view moves opposite to the slot: the left slot lies at -P, so the node goes to +P to show
// it.
void MyUIScrollView::Position() {
    const float p = Pitch();
    eng::vec3 pos = node()->localPos();
    if (curIndex == 0) {
        pos.x = p;
        curItemPage = leftItemPage;
    } else if (curIndex == maxIndex) {
        pos.x = -p;
        curItemPage = rightItemPage;
    } else {
        pos.x = 0.f;
        curItemPage = middleItemPage;
    }
    node()->setLocalPos(pos);
}

ENG_REGISTER(MyUIScrollView)

}  // namespace city
