// The store's carousel and pack pager on a 1280 x 720 screen (P = 746.67), and the screen-relative mover.
#include <gtest/gtest.h>

#include <vector>

#include "game/menu/ItemPageController.h"
#include "game/menu/MyPackPageScrollView.h"
#include "game/menu/MyUIScrollView.h"
#include "game/menu/MyUIScrollViewPageRoot.h"
#include "game/menu/VexuAnimaTool.h"
#include "game/menu/tests/MenuFixture.h"

namespace city::test {
namespace {

const char* kItemPage =
    R"({"format":1,"kind":"template","name":"ItemPage0","nodes":[{"id":1,"name":"ItemPage",
  "comps":[{"id":2,"type":"ItemPageController"}]}]})";

class CarouselTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The name is the carousel's viewResource with a 0 added.
        writeTemplate("UI/StoreItemPage0", kItemPage);
    }
    // The view stays suspended until its slots, range and callbacks are set and Init has filled
    // the slots; releasing it then enables it at index 0.
    MyUIScrollView* carousel(int items) {
        eng::Node* v = w().createSuspended("view");
        view = v->add<MyUIScrollView>();
        view->leftItem = make("left", v);
        view->middleItem = make("middle", v);
        view->rightItem = make("right", v);
        view->viewResource = "UI/StoreItemPage";
        view->maxIndex = items - 1;
        view->speed = 500.f;
        // Logs each fill of a slot and marks the page with its item, so inits shows the order of
        // the loads and slots() what the three pages hold now.
        view->onInitPage = [this](ItemPageController* p, int i) {
            inits.push_back(i);
            p->index = i;
        };
        view->onResetBtn = [this] { ++resets; };
        EXPECT_TRUE(view->Init());
        w().release(v);
        frame();
        return view;
    }
    void step(bool next) {
        next ? view->OnChangeRight() : view->OnChangeLeft();
        // At most 400 frames, or 8 seconds, so an easing that never ends fails the checks instead
        // of hanging the test.
        for (int i = 0; i < 400 && view->switchFlag; ++i) frame(0.02);
    }
    std::vector<int> slots() {
        return {view->leftItemPage->index, view->middleItemPage->index, view->rightItemPage->index};
    }
    float x() { return view->node()->localPos().x; }

    MyUIScrollView* view = nullptr;
    std::vector<int> inits;
    int resets = 0;
};

TEST_F(CarouselTest, FiveItemsThereAndBack) {
    const float p = MyUIScrollView::Pitch();
    EXPECT_NEAR(p, 746.67f, 0.01f);
    carousel(5);
    EXPECT_EQ(inits, (std::vector<int>{0, 1, 2}));
    EXPECT_NEAR(x(), p, 0.01f) << "enabled at 0: the left slot on screen";
    // Four steps load just items 3 and 4: at either end the view shifts onto an outer slot instead
    // of refilling the middle one. The way back loads 1 and 0 in the same manner.
    for (int i = 0; i < 4; ++i) step(true);
    EXPECT_EQ(inits, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(view->curIndex, 4);
    EXPECT_EQ(slots(), (std::vector<int>{2, 3, 4}));
    // The target is a whole number, so the pitch of 746.67 is cut to 746 and x gets a wider
    // tolerance.
    EXPECT_EQ(view->targetPos, -746);
    EXPECT_NEAR(x(), -746.f, 1.f);
    EXPECT_EQ(view->curItemPage.get(), view->rightItemPage.get());

    for (int i = 0; i < 4; ++i) step(false);
    EXPECT_EQ(inits, (std::vector<int>{0, 1, 2, 3, 4, 1, 0}));
    EXPECT_EQ(view->curIndex, 0);
    EXPECT_EQ(slots(), (std::vector<int>{0, 1, 2}));

    resets = 0;
    step(false);
    EXPECT_EQ(view->curIndex, 0);
    EXPECT_EQ(view->targetPos, 746);
    EXPECT_EQ(resets, 1) << "the refresh runs at the ends too";
}

TEST_F(CarouselTest, ThreeItemsNeverRecycle) {
    carousel(3);
    // The three slots hold all three items from the start, so neither the steps nor the extra
    // press at each end loads anything.
    for (bool next : {true, true, true, false, false, false}) step(next);
    EXPECT_EQ(inits, (std::vector<int>{0, 1, 2}));
}

TEST_F(CarouselTest, TooFewItemsRefuse) {
    eng::Node* v = make("view", nullptr);
    auto* c = v->add<MyUIScrollView>();
    // Two items cannot fill three slots.
    c->maxIndex = 1;
    EXPECT_FALSE(c->Init());
}

TEST_F(CarouselTest, EasingLawAndEnablingAtTheEnd) {
    carousel(5);
    view->node()->setLocalPos({700.f, 0.f, 0.f});
    view->curIndex = 1;  // the step from 1 back to 0 targets +P
    view->targetPos = 0;
    view->switchFlag = true;
    view->switchDoneFlag = true;
    frame(0.02);
    // One frame of 0.02 s closes a tenth of the 700 units to targetPos 0: 700 - 70 = 630.
    EXPECT_NEAR(x(), 630.f, 1e-3f);

    view->switchFlag = false;
    view->curIndex = 4;
    // Switching the node off and on runs the enabling again, now at the last index, which places
    // the view by the uncut pitch.
    view->node()->setOwnActive(false);
    view->node()->setOwnActive(true);
    EXPECT_NEAR(x(), -MyUIScrollView::Pitch(), 1e-3f) << "at once, no easing";
}

TEST_F(CarouselTest, PackPagerAndScreenRelativeMover) {
    eng::Node* v = w().createSuspended("pager");
    auto* pager = v->add<MyPackPageScrollView>();
    for (int i = 0; i < 3; ++i)
        pager->page.push_back(make("pack" + std::to_string(i), v)->add<MyUIScrollViewPageRoot>());
    pager->Init();
    w().release(v);
    const float p = MyUIScrollView::Pitch();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(pager->page[static_cast<size_t>(i)]->node()->localPos().x, p * i, 1e-3f);

    auto* tool = make("mover", nullptr)->add<VexuAnimaTool>();
    tool->flag = true;
    // The UI is 853.33 wide here: 0.5 of it is 426.67, and 0.25 of 480 is 120. The 9 in z must be
    // dropped.
    tool->pos = {0.5f, 0.25f, 9.f};
    frame();
    const eng::vec3 at = tool->node()->localPos();
    EXPECT_NEAR(at.x, 426.67f, 0.01f);
    EXPECT_FLOAT_EQ(at.y, 120.f);
    EXPECT_FLOAT_EQ(at.z, 0.f);
}

}  // namespace
}  // namespace city::test
