/*
 * Gives each menu test an empty resource folder, a scriptable host and a complete menu node tree.
 * SetUp prepares the engine, resource root, screen size and input; a test then calls installHost()
 * if it needs host answers or call counts, and buildMenu() to create the tree. buildMenu() joins
 * the nodes while the scene is suspended and releases it last, so creation steps find their
 * references set. After that, frame(), runFor() and pressBack() move time and input along.
 * TearDown undoes the static state, which would otherwise carry over into the next test.
 */
#pragma once
// A menu scene built in code: the root with its page stack, the start menu, the store with its five pages,
// the currency bar, the character menu and the quit dialog, wired as the shipped scene wires them. The
// engine, store and static layers are fresh per test (the foundation's fixture).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/Resources.h"
#include "engine/ui/CheckToggle.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "game/foundation/tests/FoundationFixture.h"
#include "game/menu/CarPageControllor.h"
#include "game/menu/CharacterMenuController.h"
#include "game/menu/CharacterPageController.h"
#include "game/menu/DailyTaskController.h"
#include "game/menu/ExitUIController.h"
#include "game/menu/GetItemPageController.h"
#include "game/menu/HandGunPageController.h"
#include "game/menu/MachineGunPageController.h"
#include "game/menu/MenuPages.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/PackPageController.h"
#include "game/menu/StartMenuController.h"
#include "game/menu/StoreMenuController.h"
#include "game/menu/SupplyPageController.h"
#include "game/menu/TopLineController.h"
#include "game/menu/WeaponPageController.h"

namespace city::test {

class MenuTest : public FoundationTest {
  protected:
    eng::World& w() { return engine->world(); }
    eng::Node* make(const std::string& name, eng::Node* parent) { return w().create(name, parent); }
    eng::TapListener* button(const std::string& name, eng::Node* parent) {
        return make(name, parent)->add<eng::TapListener>();
    }
    eng::TextWidget* label(const std::string& name, eng::Node* parent) {
        return make(name, parent)->add<eng::TextWidget>();
    }
    // The node starts inactive, so a page does not run until the store opens its tab. P needs
    // uiType and weaponPageObj; state is what the back-key stack later holds for this page.
    template <class P>
    P* page(const std::string& name, MENUUISTATE state, eng::Node* parent) {
        eng::Node* n = make(name, parent);
        auto* p = n->add<P>();
        p->uiType = state;
        p->weaponPageObj = make(name + "Obj", n);
        n->setOwnActive(false);
        return p;
    }

    /// Writes a template file under this process's resource root ("UI/MenuVideo" and the like).
    void writeTemplate(const std::string& path, const std::string& json) {
        // path may contain folders, so the parents are created first; an ofstream would fail to
        // open a file in a folder that does not exist.
        const std::filesystem::path file = resRoot / "templates" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }

    void SetUp() override {
        FoundationTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's files;
        // within one process the name repeats, so TearDown has to empty it.
        resRoot = std::filesystem::temp_directory_path() / ("menu_" + std::to_string(::getpid()));
        std::filesystem::create_directories(resRoot);
        eng::res().setRoots({resRoot.string()});
        MenuPages::resetForTest();
        // Fixes the screen size, so the positions that tests compare as plain numbers do not
        // depend on the machine.
        GlobalDefine::initFrom(1280, 720, 2048);
        input = engine->addModule(std::make_unique<eng::Input>());
    }
    void TearDown() override {
        // The bridge points at the host member of this fixture, so it is cleared before that
        // object is destroyed.
        eng::HostBridge::install(nullptr);
        // These statics refer to components of the world that is about to go away.
        MenuSenceController::instance = nullptr;
        MenuSenceBackBtnCtl::instance = nullptr;
        TopLineController::instance = nullptr;
        eng::res().setRoots({});
        eng::res().clearCache();
        FoundationTest::TearDown();
        // Removed last, when the resource layer no longer has this folder as a root.
        std::filesystem::remove_all(resRoot);
    }
    // Installs the host before Platform::init() so that init talks to it, then drops the calls
    // init made, so counts start at 0. Answers that start-up depends on are set before this or
    // before buildMenu().
    void installHost() {
        eng::HostBridge::install(&host);
        Platform::init();
        host.calls.clear();
    }

    /// Builds the scene; the root's creation steps run when it is released. Call frame() for the first frame.
    void buildMenu(const std::function<void()>& beforeRelease = {}) {
        // Suspended, so adding a component does not run its creation steps while its fields are
        // still null.
        eng::Node* scene = w().createSuspended("MenuSence");
        rootNode = make("MenuRoot", scene);
        stack = rootNode->add<MenuSenceBackBtnCtl>();
        root = rootNode->add<MenuSenceController>();
        root->menuSenceObj = rootNode;

        eng::Node* s = make("StartMenu", scene);
        start = s->add<StartMenuController>();
        start->startMenuObj = make("startMenuObj", s);
        start->startBackGroundObj = make("startBackGroundObj", s);
        start->playBtn = button("playBtn", start->startMenuObj.get());
        start->storeBtn = button("storeBtn", start->startMenuObj.get());
        start->settingBtn = button("settingBtn", start->startMenuObj.get());
        start->saleRoot = make("saleRoot", start->startMenuObj.get());
        start->remainTimeLabel = label("remainTimeLabel", start->saleRoot.get());
        start->hartCountLabel = label("hartCountLabel", start->startMenuObj.get());
        start->hartCountTimeLabel = label("hartCountTimeLabel", start->startMenuObj.get());
        start->dailyBounseDisableObj = make("dailyBounseDisableObj", start->startMenuObj.get());
        start->dailyBonuseSignal = make("dailyBonuseSignal", start->startMenuObj.get());
        eng::Node* tasks = make("DailyTaskPage", start->startMenuObj.get());
        start->dailyTaskPage = tasks->add<DailyTaskController>();
        tasks->setOwnActive(false);

        eng::Node* st = make("StoreMenu", scene);
        shop = st->add<StoreMenuController>();
        shop->storeMenuObj = make("storeMenuObj", st);
        shop->backBtn = button("backBtn", st);
        eng::Node* bar = make("bottomLine", st);
        shop->bottomLine = bar;
        shop->saleBtn = button("saleBtn", bar);
        shop->handGunBtn = button("handGunBtn", bar);
        shop->machineGunBtn = button("machineGunBtn", bar);
        shop->carBtn = button("carBtn", bar);
        shop->suppliesBtn = button("suppliesBtn", bar);
        // The toggles must be in the same order as the tabs: sale, hand guns, machine guns, cars,
        // supplies. Each sits on its button's node.
        for (auto* b : {shop->saleBtn.get(), shop->handGunBtn.get(), shop->machineGunBtn.get(),
                        shop->carBtn.get(), shop->suppliesBtn.get()})
            shop->bottomLineUIBtn.push_back(b->node()->add<eng::CheckToggle>());
        eng::Node* pages = make("shopPageRoot", st);
        shop->shopPageRoot = pages;
        shop->packPageController = page<PackPageController>("PackPage", MENUUISTATE::PACKSPAGE, pages);
        hand = page<HandGunPageController>("HandGunPage", MENUUISTATE::HANDGUNPAGE, pages);
        shop->handGunPageController = hand;
        shop->machineGunPageController =
            page<MachineGunPageController>("MachineGunPage", MENUUISTATE::MACHINEGUNPAGE, pages);
        car = page<CarPageControllor>("CarPage", MENUUISTATE::VECHICLESPAGE, pages);
        shop->carPageController = car;
        shop->supplyPageController = page<SupplyPageController>("SupplyPage", MENUUISTATE::ITEMSPAGE, pages);
        // The store, the character menu, the quit dialog and the daily task page start closed; the
        // start menu and the currency bar stay active.
        st->setOwnActive(false);

        eng::Node* tl = make("TopLine", scene);
        topLine = tl->add<TopLineController>();
        topLine->topLineObj = make("topLineObj", tl);
        topLine->cashBtn = button("cashBtn", topLine->topLineObj.get());
        topLine->goldBtn = button("goldBtn", topLine->topLineObj.get());
        topLine->cashLabel = label("cashLabel", topLine->topLineObj.get());
        topLine->goldLabel = label("goldLabel", topLine->topLineObj.get());
        topLine->rechargeRoot = make("rechargeRoot", tl);
        topLine->adsEnableBtn = button("adsEnableBtn", topLine->topLineObj.get());
        topLine->adsDisableBtn = make("adsDisableBtn", topLine->topLineObj.get());

        eng::Node* cmn = make("CharacterMenu", scene);
        characterMenu = cmn->add<CharacterMenuController>();
        characterMenu->backBtn = button("characterBackBtn", cmn);
        characterMenu->characterPageController = make("CharacterPage", cmn)->add<CharacterPageController>();
        cmn->setOwnActive(false);

        eng::Node* ex = make("ExitUI", scene);
        exit = ex->add<ExitUIController>();
        exit->exitUIObj = make("exitUIObj", ex);
        exit->okBtn = button("okBtn", exit->exitUIObj.get());
        exit->cancelBtn = button("cancelBtn", exit->exitUIObj.get());
        exit->moreGamesBtn = button("moreGamesBtn", exit->exitUIObj.get());
        exit->topLabel = make("topLabel", exit->exitUIObj.get());
        ex->setOwnActive(false);

        root->startMenu = start;
        root->storeMenu = shop;
        root->topLineUI = topLine;
        root->characterMenu = characterMenu;
        root->exitUI = exit;
        root->menuTutorialController = make("MenuTutorial", scene);
        root->getItemPage = make("GetItemPage", scene)->add<GetItemPageController>();
        // The last chance to fill item lists or change flags that the creation steps read.
        if (beforeRelease) beforeRelease();
        // Creation steps run here, before any frame, so a test can check what they set without
        // calling frame().
        w().release(scene);
    }

    void frame(double dt = 1.0 / 60) { engine->runFrame(dt); }
    /// Runs frames until the scaled clock has advanced by seconds.
    void runFor(double seconds) {
        // The small allowance absorbs rounding: 0.6 seconds is 36 frames of 1/60, and a sum that
        // fell just short would otherwise cost a 37th. If the scaled clock stands still, the loop
        // does not end.
        const double end = engine->time().now() + seconds - 1e-9;
        while (engine->time().now() < end) frame();
    }
    // Down and up get a frame each, so the press is seen and the key is free again for the next
    // call.
    void pressBack() {
        input->push(eng::InputEvent::keyDown(eng::Key::Back));
        frame();
        input->push(eng::InputEvent::keyUp(eng::Key::Back));
        frame();
    }

    std::filesystem::path resRoot;
    // answers holds replies by method name and calls the recorded calls in order; both last for
    // one test.
    ScriptedHost host;
    eng::Input* input = nullptr;
    // These pointers stay null until buildMenu() and do not own anything: the world owns the
    // nodes, so they must not be used after TearDown.
    eng::Node* rootNode = nullptr;
    MenuSenceBackBtnCtl* stack = nullptr;
    MenuSenceController* root = nullptr;
    StartMenuController* start = nullptr;
    StoreMenuController* shop = nullptr;
    HandGunPageController* hand = nullptr;
    CarPageControllor* car = nullptr;
    TopLineController* topLine = nullptr;
    CharacterMenuController* characterMenu = nullptr;
    ExitUIController* exit = nullptr;
};

}  // namespace city::test
