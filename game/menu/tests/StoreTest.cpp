// The store shell: opening on a tab, the tab lock, the stack kept in step, back, re-entry, the tab dots, the
// arrows and the model orbit.
#include <gtest/gtest.h>

#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TweenAlpha.h"
#include "game/menu/MenuNodes.h"
#include "game/menu/MyUIScrollView.h"
#include "game/menu/WeaponPage3DCamController.h"
#include "game/menu/tests/MenuFixture.h"

namespace city::test {
namespace {

using S = MENUUISTATE;

// Opens the store as a player does, from the start menu's button, and then steps time to look at
// the locks that opening and changing tabs put on the buttons.
class StoreTest : public MenuTest {
  protected:
    // The frame before the click lets the menu start; the one after it lets the store's page start
    // before a test looks at it.
    void openStore() {
        buildMenu();
        frame();
        start->OnClickStoreBtn(nullptr);
        frame();
    }
    // The result can be null, which is why the tab test asserts it before reading through it.
    WeaponPageController* shown() { return shop->curPageController.get(); }
};

TEST_F(StoreTest, TabLockAndTheStack) {
    openStore();
    EXPECT_EQ(shown()->uiType, S::HANDGUNPAGE);
    EXPECT_EQ(stack->curState, S::HANDGUNPAGE);
    // Longer than the 1.1 s for which the opening locks the store's buttons.
    runFor(1.2);
    shop->OnClickCarBtn(shop->carBtn->node());
    EXPECT_EQ(shown()->uiType, S::VECHICLESPAGE);
    // Half a second after the change of tab both presses fall within the lock: neither the shown
    // tab nor another one may react.
    runFor(0.5);
    shop->OnClickCarBtn(shop->carBtn->node());
    shop->OnClickMachineGunBtn(shop->machineGunBtn->node());
    EXPECT_EQ(shown()->uiType, S::VECHICLESPAGE) << "locked for 1.1 s";
    EXPECT_TRUE(shop->bottomLineUIBtn[0]->tempDisableFlag) << "the late step locks the toggles";
    // 0.5 + 0.7 = 1.2 s since the change, so the lock of 1.1 s has run out.
    runFor(0.7);
    EXPECT_FALSE(shop->bottomLineUIBtn[0]->tempDisableFlag);
    // Pressing the tab already shown must not start a new lock, or the machine gun press right
    // after it would be ignored.
    shop->OnClickCarBtn(shop->carBtn->node());
    EXPECT_TRUE(shop->enableBtnFlag) << "the shown tab does nothing";
    shop->OnClickMachineGunBtn(shop->machineGunBtn->node());
    EXPECT_EQ(shown()->uiType, S::MACHINEGUNPAGE);
    EXPECT_EQ(stack->curState, S::MACHINEGUNPAGE);
    // Changing tabs replaces the current state and adds no entry, so a single back leaves the
    // store whichever tabs were visited.
    EXPECT_EQ(stack->preState.Count, 1) << "one entry per open menu";
    runFor(1.1);
    EXPECT_FALSE(shop->carPageController->node()->isActive()) << "the page left goes after its exit";
}

// One opening of the store: the prePage it is given, the tab expected, and whether that tab's page
// is moved back to x = 0.
struct PreCase {
    S pre;
    S tab;
    bool posReset;
};

class PrePageTest : public StoreTest, public ::testing::WithParamInterface<PreCase> {};

TEST_P(PrePageTest, ChoosesTheTab) {
    const PreCase c = GetParam();
    buildMenu();
    frame();
    shop->prePage = c.pre;
    // The pages are shifted to x = 50 first, so a reset to 0 can be told from a page that was left
    // alone. The cast on the last one is needed because a braced list must hold a single type.
    for (WeaponPageController* p : {shop->packPageController.get(), shop->supplyPageController.get(),
                                    static_cast<WeaponPageController*>(hand)})
        p->weaponPageObj->setLocalPos({50.f, 0.f, 0.f});
    root->OnChangeStore();
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->uiType, c.tab);
    EXPECT_EQ(shown()->weaponPageObj->localPos().x, c.posReset ? 0.f : 50.f);
}

// SALEPAGE has no tab of its own and opens the packs. The supplies page is the one here that keeps
// its shifted position.
INSTANTIATE_TEST_SUITE_P(Tabs, PrePageTest,
                         ::testing::Values(PreCase{S::SALEPAGE, S::PACKSPAGE, true},
                                           PreCase{S::ITEMSPAGE, S::ITEMSPAGE, false},
                                           PreCase{S::HANDGUNPAGE, S::HANDGUNPAGE, true}));

// Times in the comments count from the opening. The re-entry at 1.8 s starts a new lock of 1.1 s,
// which ends at 2.9 s: back is ignored at 2.5 s and works at 3.0 s.
TEST_F(StoreTest, BackWaitsForTheOpeningAndReentryRunsItAgain) {
    openStore();
    runFor(1.0);
    shop->OnClickBackBtn(nullptr);
    EXPECT_EQ(stack->curState, S::HANDGUNPAGE) << "back within 1.1 s of opening is ignored";
    runFor(0.5);  // 1.5 s
    shop->OnClickBackBtn(nullptr);
    EXPECT_EQ(stack->curState, S::MAINPAGE);
    runFor(0.3);  // 1.8 s: the store is still shown while its exit plays
    // Fatal, because the rest of the test is about opening a store whose exit is still playing.
    ASSERT_TRUE(shop->node()->isActive());
    start->OnClickStoreBtn(nullptr);
    EXPECT_FALSE(shop->backEnableFlag) << "the opening ran again";
    runFor(0.7);  // 2.5 s
    shop->OnClickBackBtn(nullptr);
    EXPECT_EQ(stack->curState, S::HANDGUNPAGE);
    runFor(0.5);  // 3.0 s
    shop->OnClickBackBtn(nullptr);
    EXPECT_EQ(stack->curState, S::MAINPAGE);
    // Long enough for the exit to finish, after which the store is hidden and the start menu is
    // back.
    runFor(1.2);
    EXPECT_TRUE(start->node()->isActive());
    EXPECT_FALSE(shop->node()->isActive());
    GlobalInf::hartCount = 1;
    start->OnClickPlayBtn(nullptr);
    EXPECT_EQ(GlobalInf::nextSence, "Trivanes");
    EXPECT_EQ(GlobalInf::hartCount, 1) << "Play spends no heart";
}

TEST_F(StoreTest, OnlyTheOpenTabsPageIsShown) {
    openStore();
    // The four pages behind the other tabs; the node's name in the message tells which one was
    // left showing.
    for (WeaponPageController* p : {shop->packPageController.get(), shop->machineGunPageController.get(),
                                    shop->carPageController.get(), shop->supplyPageController.get()})
        EXPECT_FALSE(p->node()->isActive()) << p->node()->name();
    EXPECT_TRUE(hand->node()->isActive());
}

TEST_F(StoreTest, TabDots) {
    buildMenu();
    frame();
    shop->handGunBtnSignal = make("hgUp", nullptr);
    shop->handGunBtnNewSignal = make("hgNew", nullptr);
    struct Case {
        bool up, fresh, showUp, showNew;
    };
    // With both flags set the first dot wins and the "new" dot stays hidden, the same precedence
    // as on the start menu's store badge.
    for (Case c :
         {Case{true, true, true, false}, Case{false, true, false, true}, Case{false, false, false, false}}) {
        root->handGunBtnSignal = c.up;
        root->handGunBtnNewSignal = c.fresh;
        shop->CheckSignal();
        EXPECT_EQ(shop->handGunBtnSignal->isActive(), c.showUp);
        EXPECT_EQ(shop->handGunBtnNewSignal->isActive(), c.showNew);
    }
}

TEST_F(StoreTest, Arrows) {
    MyUIScrollView* view = nullptr;
    eng::Node* pageNode = nullptr;
    // The view and arrows are wired inside the callback, so that they are in place before the
    // page's first frame.
    buildMenu([&] {
        pageNode = hand->node();
        view = make("view", pageNode)->add<MyUIScrollView>();
        // Five empty guns give the indices 0 to 4, so 4 is the right-hand end in the steps below.
        hand->itemHandGunList.resize(5);
        hand->myUIScrollView = view;
        hand->leftBtn = button("left", pageNode);
        hand->rightBtn = button("right", pageNode);
        hand->leftBtnSprite = make("ls", hand->leftBtn->node())->add<eng::SpriteWidget>();
        hand->rightBtnSprite = make("rs", hand->rightBtn->node())->add<eng::SpriteWidget>();
        // The pulse acts on the arrow's sprite, so both sit on one node.
        hand->rightBtnAnima = hand->rightBtnSprite->node()->add<eng::TweenAlpha>();
        hand->leftBtnAnima = hand->leftBtnSprite->node()->add<eng::TweenAlpha>();
    });
    frame();
    start->OnClickStoreBtn(nullptr);
    frame();
    ASSERT_TRUE(pageNode->isActive());
    auto leftShown = [&] { return hand->leftBtn->node()->ownActive(); };
    auto rightShown = [&] { return hand->rightBtn->node()->ownActive(); };

    // The step goes from 1 to 0, the first item: there is nothing further left, so that arrow is
    // hidden.
    view->curIndex = 1;
    hand->OnClickLeftBtn(nullptr);
    EXPECT_FALSE(leftShown());
    EXPECT_TRUE(hand->rightBtnAnima->enabled()) << "the right arrow pulses";

    // Stepping from 4 to 3 leaves the right-hand end, so the right arrow returns without its
    // pulse. The left sprite is dimmed to 0.3 beforehand to show that the step restores it to
    // full.
    view->curIndex = 4;
    hand->leftBtnSprite->setAlpha(0.3f);
    hand->OnClickLeftBtn(nullptr);
    EXPECT_TRUE(rightShown());
    EXPECT_FALSE(hand->rightBtnAnima->enabled());
    EXPECT_FLOAT_EQ(hand->leftBtnSprite->alpha(), 1.f);

    // From 3 to 4, the last item, where the right arrow goes.
    view->curIndex = 3;
    hand->OnClickRightBtn(nullptr);
    EXPECT_FALSE(rightShown());

    // Left at index 0, then reopened at the last index: the left arrow is back.
    view->curIndex = 1;
    hand->OnClickLeftBtn(nullptr);
    GlobalInf::handgunIndex = 4;  // the page opens on the equipped gun
    // Switching the page's node off and on stands for leaving and reopening the tab, which sets
    // the arrows afresh for the equipped gun's index.
    pageNode->setOwnActive(false);
    pageNode->setOwnActive(true);
    EXPECT_TRUE(leftShown());
    EXPECT_FALSE(rightShown());
}

TEST_F(StoreTest, ModelOrbit) {
    auto* cam = make("cam", nullptr)->add<WeaponPage3DCamController>();
    cam->target = make("model", nullptr);
    const eng::vec2 none{0.f};
    // One full turn is added to bring the yaw back into range: -370 + 360 = -10.
    cam->rotationX = -370.f;
    cam->Step(0.02f, false, none, false, false, false, none);
    EXPECT_FLOAT_EQ(cam->rotationX, -10.f);

    // The pitch moves against the drag, so -30 would turn it upwards past its limit of 10.
    cam->Step(0.02f, true, {0.f, -30.f}, false, false, false, none);
    EXPECT_FLOAT_EQ(cam->rotationY, 10.f) << "pitch clamped";

    cam->rotationX = 0.f;
    cam->Step(0.02f, true, {-10.f, 0.f}, false, false, false, none);  // speed +10
    const float x0 = cam->rotationX;
    float prev = x0;
    // The drag ends in this step, and the model turns on by its last speed of 10.
    cam->Step(0.02f, false, none, true, false, false, none);
    // The speed falls to 0.95 of itself per step: 10, then 9.5, then 9.025. The first value
    // belongs to the step already taken above, so the loop takes no step for it.
    for (float expect : {10.f, 9.5f, 9.025f}) {
        if (expect != 10.f) cam->Step(0.02f, false, none, false, false, false, none);
        EXPECT_NEAR(cam->rotationX - prev, expect, 1e-3f);
        prev = cam->rotationX;
    }

    cam->lockCamera = true;
    cam->lerpRotationX = 100.f;
    cam->lerpRotationY = 0.f;
    cam->rotationX = 100.f;
    cam->lerpPercent = 0.5f;
    cam->Step(0.02f, false, none, false, false, false, none);
    EXPECT_FLOAT_EQ(cam->rotationX, 123.75f);

    // The mouse pitch turns the other way while the model faces away.
    cam->lockCamera = false;
    // Yaw and pitch are set again for each case, so one result does not add to the next. The same
    // mouse movement of 2 gives +2 at a yaw of 100 or -100, and -2 at 30.
    for (auto [yaw, sign] : {std::pair{100.f, 1.f}, std::pair{30.f, -1.f}, std::pair{-100.f, 1.f}}) {
        cam->rotationX = yaw;
        cam->rotationY = 0.f;
        cam->Step(0.02f, false, none, false, true, false, {0.f, 2.f});
        EXPECT_FLOAT_EQ(cam->rotationY, 2.f * sign) << yaw;
    }
}

}  // namespace
}  // namespace city::test
