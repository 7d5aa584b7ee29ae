/*
 * Builds a store with enough nodes and widgets for the gun and vehicle pages to run without the
 * shipped scene. SetUp writes the item page template and installs a host; a test then passes a
 * page to one of the wiring methods, which create the nodes under the page and store them in its
 * fields. The wiring belongs in the buildMenu callback, so that the fields are set before the
 * page's first frame. After that, showItem moves the carousel and refreshes the buttons, and the
 * small static readers turn what the page shows into values to compare.
 */
#pragma once
// The menu fixture with the store's gun and vehicle pages wired as the shipped scene wires them: a carousel
// on the item page template, the five action buttons, the labels, the bars and the dots.
#include <string>
#include <vector>

#include "engine/render/Emitter.h"
#include "engine/ui/PushButton.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TweenColour.h"
#include "game/menu/GunPageController.h"
#include "game/menu/MyUIScrollView.h"
#include "game/menu/tests/MenuFixture.h"

namespace city::test {

// Each ref gives the id of a component, not of the node that carries it: 4 is the sprite on node
// 3. The template is saved under a name ending in 0, while the carousels are given the path
// without it, so the two names must be changed together.
inline const char* kStoreItemPage =
    R"({"format":1,"kind":"template","name":"StoreItemPage0","nodes":[{"id":1,"name":"ItemPage",
  "comps":[{"id":2,"type":"ItemPageController","f":{"itemPic":{"ref":4},"animaObj":{"ref":6},"lockPic":{"ref":8}}}],
  "children":[{"id":3,"name":"pic","comps":[{"id":4,"type":"SpriteWidget"}]},
              {"id":5,"name":"stamp","comps":[{"id":6,"type":"VexuAnimaTool"}]},
              {"id":7,"name":"lock","comps":[{"id":8,"type":"SpriteWidget"}]}]}]})";

/// A gun with three levels: damage 35/40/45, magazine 12/14/16, interval 0.5/0.4/0.3, reserve 300 full.
inline ItemGunInfo makeGun(const std::string& name, int cash, int gold, std::vector<int> need,
                           int unlockByLevel) {
    // Fills in what the game's data would supply. The reserve held is not set, since it is read
    // from the saved records when the gun list is loaded.
    ItemGunInfo g;
    g.gunName = name;
    g.gunPrise = cash;
    g.gunGoldPrise = gold;
    // The list was taken by value, so it can be moved in without a second copy.
    g.upgradeGunNum = std::move(need);
    g.unlockByLevel = unlockByLevel;
    // The five lists are parallel, one entry per level. They must keep the same length, or a level
    // would have no value in one of them.
    g.damageLevelList = {35.f, 40.f, 45.f};
    g.bulletNumLevelList = {12, 14, 16};
    g.shotIntervalLevelList = {0.5f, 0.4f, 0.3f};
    g.accuracyLevelList = {0.7f, 0.8f, 0.9f};
    g.reloadLevelList = {1.5f, 1.4f, 1.3f};
    g.gunInfo.maxBulletNum = 300;
    g.gunInfo.bulletPrise = 2;
    return g;
}

class StorePageTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        writeTemplate("UI/StoreItemPage0", kStoreItemPage);
        // The host is installed for each test of this fixture, so tests can count its calls
        // without doing so themselves.
        installHost();
    }

    // Puts a tap listener and a push button on one node. The listener goes out through the
    // reference and the button is returned, so one statement fills both of the page's fields, as
    // with cashBuyBtn and cashBuyUIBtn.
    eng::PushButton* uiButton(const std::string& name, eng::Node* parent, eng::Ref<eng::TapListener>& tap) {
        eng::Node* n = make(name, parent);
        tap = n->add<eng::TapListener>();
        return n->add<eng::PushButton>();
    }

    /// Wires a gun page's carousel, buttons, labels, bars and dots.
    void wireGunPage(GunPageController* p) {
        // Call it once per page: the attribute lists are appended to, so a second call would leave
        // six entries in each where three are meant.
        eng::Node* pn = p->node();
        eng::Node* v = make("view", pn);
        auto* view = v->add<MyUIScrollView>();
        // The three slots are children of the view's node, so they move and hide with it.
        view->leftItem = make("left", v);
        view->middleItem = make("middle", v);
        view->rightItem = make("right", v);
        view->viewResource = "UI/StoreItemPage";
        p->myUIScrollView = view;
        p->cashBuyUIBtn = uiButton("cashBuy", pn, p->cashBuyBtn);
        p->goldBuyUIBtn = uiButton("goldBuy", pn, p->goldBuyBtn);
        p->equipUIBtn = uiButton("equip", pn, p->equipBtn);
        p->ammoUIBtn = uiButton("ammo", pn, p->ammoBtn);
        p->upgradeBtn = button("upgrade", pn);
        p->equipLabel = label("equipLabel", pn);
        p->gunCashPrise = label("cashPrise", pn);
        p->gunGoldPrise = label("goldPrise", pn);
        p->bulletPrise = label("bulletPrise", pn);
        // Index i stands for the same attribute in all three lists, so its bar, red bar and label
        // must be added together.
        for (int i = 0; i < 3; ++i) {
            p->attributeLine.push_back(make("attr" + std::to_string(i), pn)->add<eng::SpriteWidget>());
            p->attributeRedLine.push_back(make("attrRed" + std::to_string(i), pn)->add<eng::SpriteWidget>());
            p->attributeLabel.push_back(label("attrLabel" + std::to_string(i), pn));
        }
        p->bulletLine = make("copies", pn)->add<eng::SpriteWidget>();
        p->bulletRedLine = make("copiesRed", pn)->add<eng::SpriteWidget>();
        p->bulletLabel = label("bulletLabel", pn);
        p->gunName = label("gunName", pn);
        // This label is reached through a method that returns a reference, unlike the plain fields
        // around it, which is why a call stands on the left of the assignment.
        p->UnlockTipLabel() = label("unlockTip", pn);
        p->gunLevel = label("gunLevel", pn);
        // The root comes first because the owned count and the upgrade picture are made under it;
        // hiding the root then hides both.
        p->upgradeLineRoot = make("upgradeLineRoot", pn);
        p->ownedNum = label("ownedNum", p->upgradeLineRoot.get());
        p->upgradePic = make("upgradePic", p->upgradeLineRoot.get());
        p->buyBtnSignal = make("buyDot", pn);
        p->upGradeBtnSignal = make("upDot", pn);
        p->gunBackParticle = make("particle", pn)->add<eng::Emitter>();
        p->gunBackLight = make("light", pn)->add<eng::TweenColour>();
    }

    /// Wires the vehicle page like a gun page.
    void wireCarPage(CarPageControllor* p) {
        // Follows the same steps as the gun page, but the vehicle page has its own field names,
        // such as equipBtnLabel and carPriseLabel, so the two cannot share one function.
        eng::Node* pn = p->node();
        eng::Node* v = make("carView", pn);
        auto* view = v->add<MyUIScrollView>();
        view->leftItem = make("left", v);
        view->middleItem = make("middle", v);
        view->rightItem = make("right", v);
        view->viewResource = "UI/StoreItemPage";
        p->myUIScrollView = view;
        p->cashBuyUIBtn = uiButton("cashBuy", pn, p->cashBuyBtn);
        p->goldBuyUIBtn = uiButton("goldBuy", pn, p->goldBuyBtn);
        p->equipUIBtn = uiButton("equip", pn, p->equipBtn);
        // The vehicle page keeps its repair button in the fields that hold the ammo button on a
        // gun page.
        p->ammoUIBtn = uiButton("repair", pn, p->ammoBtn);
        p->upgradeBtn = button("upgrade", pn);
        p->equipBtnLabel = label("equipLabel", pn);
        p->carPriseLabel = label("cashPrise", pn);
        p->carGoldPrise = label("goldPrise", pn);
        p->repairePriseLabel = label("repairPrise", pn);
        for (int i = 0; i < 3; ++i) {
            p->attributeLine.push_back(make("attr" + std::to_string(i), pn)->add<eng::SpriteWidget>());
            p->attributeRedLine.push_back(make("attrRed" + std::to_string(i), pn)->add<eng::SpriteWidget>());
            p->attributeLabel.push_back(label("attrLabel" + std::to_string(i), pn));
        }
        // Health takes the place that the copies bar has on a gun page; the node names are kept
        // the same.
        p->healthLine = make("copies", pn)->add<eng::SpriteWidget>();
        p->healthRedLine = make("copiesRed", pn)->add<eng::SpriteWidget>();
        p->healthLabel = label("healthLabel", pn);
        p->carName = label("carName", pn);
        p->gunLevelLabel = label("level", pn);
        p->unLockTipsLabel = label("unlockTip", pn);
        // Made before its two children, as on the gun page.
        p->upGradeLineRoot = make("upGradeLineRoot", pn);
        p->ownedNum = label("ownedNum", p->upGradeLineRoot.get());
        p->upgradePic = make("upgradePic", p->upGradeLineRoot.get());
        p->buyBtnSignal = make("buyDot", pn);
        p->upGradeBtnSignal = make("upDot", pn);
    }

    /// Shows item c on a page's carousel and refreshes its buttons, as an arrow step does.
    void showItem(GunPageController* p, int c) {
        p->myUIScrollView->ShowAt(c);
        p->OnResetBtn();
    }

    void showItem(CarPageControllor* p, int c) {
        p->myUIScrollView->ShowAt(c);
        p->OnResetBtn();
    }

    // Reads the node's own switch, which is what a page sets on its buttons. An unwired button
    // counts as not shown.
    static bool shown(const eng::Ref<eng::PushButton>& b) { return b && b->node()->ownActive(); }
    static bool shown(const eng::Ref<eng::TapListener>& b) { return b && b->node()->ownActive(); }
    // The fallback text makes an unwired label differ from one that is empty.
    static std::string text(const eng::Ref<eng::TextWidget>& l) { return l ? l->text() : "<none>"; }
};

}  // namespace city::test
