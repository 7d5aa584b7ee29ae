// The store and progression pages: opening the hand-gun tab, a purchase with its saves, and the
// achievements page's order and fill of its fifteen rows.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/store/KvStore.h"
#include "engine/ui/PushButton.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/menu/AchievementItem.h"
#include "game/menu/AchievementPageController.h"
#include "game/menu/HandGunPageController.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/MyUIScrollView.h"
#include "game/menu/StoreMenuController.h"

namespace {

using namespace city;
namespace fs = std::filesystem;

// The ref values are component ids, not node ids: itemPic's 4 is the SpriteWidget on "pic",
// animaObj's 6 the tool on "stamp", lockPic's 8 the SpriteWidget on "lock". Renumbering a
// component means changing its ref as well.
const char* kItemPage =
    R"({"format":1,"kind":"template","name":"StoreItemPage0","nodes":[{"id":1,"name":"ItemPage",
  "comps":[{"id":2,"type":"ItemPageController","f":{"itemPic":{"ref":4},"animaObj":{"ref":6},"lockPic":{"ref":8}}}],
  "children":[{"id":3,"name":"pic","comps":[{"id":4,"type":"SpriteWidget"}]},
              {"id":5,"name":"stamp","comps":[{"id":6,"type":"VexuAnimaTool"}]},
              {"id":7,"name":"lock","comps":[{"id":8,"type":"SpriteWidget"}]}]}]})";

// The gold price is an integer division, so 600 gives 6 and 3600 gives 36, while a price below 100
// would give 0. Each level list has three entries and upgradeGunNum has two, one fewer than the
// levels. Keep those lengths in step when adding a level.
ItemGunInfo gun(int price) {
    ItemGunInfo g;
    g.gunName = "gun";
    g.gunPrise = price;
    g.gunGoldPrise = price / 100;
    g.upgradeGunNum = {1000, 1000};
    g.damageLevelList = {35.f, 40.f, 45.f};
    g.bulletNumLevelList = {12, 14, 16};
    g.shotIntervalLevelList = {0.5f, 0.4f, 0.3f};
    g.accuracyLevelList = {0.7f, 0.8f, 0.9f};
    g.reloadLevelList = {1.5f, 1.4f, 1.3f};
    g.gunInfo.maxBulletNum = 300;
    g.gunInfo.bulletPrise = 2;
    return g;
}

// Holds the whole fixture for one benchmark. The engine gets a raw pointer to kv, so kv is
// declared first and outlives it. The directory name carries the process id, which keeps parallel
// runs apart, but two Stores alive in one process would share the directory and the global state,
// so each benchmark makes a single local one.
struct Store {
    fs::path res = fs::temp_directory_path() / ("store_bench_" + std::to_string(::getpid()));
    std::unique_ptr<eng::KvStore> kv = eng::makeMemoryKv();
    std::unique_ptr<eng::Engine> engine;
    MenuSenceController* root = nullptr;
    HandGunPageController* hand = nullptr;
    AchievementPageController* achievements = nullptr;

    eng::Node* make(const std::string& n, eng::Node* parent) { return engine->world().create(n, parent); }
    template <class W>
    W* widget(const std::string& n, eng::Node* parent) {
        return make(n, parent)->add<W>();
    }

    // The order matters: the globals are reset before initFrom sets the screen values, the engine
    // is bound before any component is added, and the nodes are wired under a suspended scene that
    // is released once its references are filled in.
    Store() {
        eng::Log::setEcho(false);
        GlobalInf::resetForTest();
        GlobalDefine::resetForTest();
        StoreDateController::resetForTest();
        GlobalDefine::initFrom(1280, 720, 2048);
        fs::create_directories(res / "templates/UI");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything can load the template.
        std::ofstream(res / "templates/UI/StoreItemPage0.json") << kItemPage;
        eng::res().setRoots({res.string()});
        eng::EngineConfig cfg;
        cfg.store = kv.get();
        engine = std::make_unique<eng::Engine>(cfg);
        GameContext::bind(engine.get());
        // Written before any component exists, so a controller that reads the store as it starts
        // finds a count of 1 for gun 0 and index 0 as the hand gun.
        kv->setInt("handGunNum_0", 1);
        kv->setInt("handgunIndex", 0);
        eng::World& w = engine->world();
        eng::Node* scene = w.createSuspended("MenuSence");
        eng::Node* rn = make("MenuRoot", scene);
        rn->add<MenuSenceBackBtnCtl>();
        root = rn->add<MenuSenceController>();
        eng::Node* st = make("StoreMenu", scene);
        auto* store = st->add<StoreMenuController>();
        root->storeMenu = store;
        eng::Node* pn = make("HandGunPage", st);
        hand = pn->add<HandGunPageController>();
        store->handGunPageController = hand;
        hand->weaponPageObj = make("obj", pn);
        eng::Node* v = make("view", pn);
        auto* view = v->add<MyUIScrollView>();
        view->leftItem = make("l", v);
        view->middleItem = make("m", v);
        view->rightItem = make("r", v);
        view->viewResource = "UI/StoreItemPage";
        hand->myUIScrollView = view;
        // Puts both components on one node. The tap listener goes out through the reference
        // argument and the push button is the return value, so a single call fills two fields of
        // the page.
        auto button = [&](const char* n, eng::Ref<eng::TapListener>& tap) {
            eng::Node* b = make(n, pn);
            tap = b->add<eng::TapListener>();
            return b->add<eng::PushButton>();
        };
        hand->cashBuyUIBtn = button("cash", hand->cashBuyBtn);
        hand->goldBuyUIBtn = button("gold", hand->goldBuyBtn);
        hand->equipUIBtn = button("equip", hand->equipBtn);
        hand->ammoUIBtn = button("ammo", hand->ammoBtn);
        hand->upgradeBtn = widget<eng::TapListener>("up", pn);
        // The three lists grow together, so index i names the bar, the red bar and the label of
        // the same attribute.
        for (int i = 0; i < 3; ++i) {
            hand->attributeLine.push_back(widget<eng::SpriteWidget>("a", pn));
            hand->attributeRedLine.push_back(widget<eng::SpriteWidget>("r", pn));
            hand->attributeLabel.push_back(widget<eng::TextWidget>("t", pn));
        }
        hand->bulletLine = widget<eng::SpriteWidget>("b", pn);
        hand->bulletRedLine = widget<eng::SpriteWidget>("br", pn);
        // The braces form an initializer list of field addresses, which needs them all to have the
        // same type; a field of another type would not compile here.
        for (auto* l : {&hand->equipLabel, &hand->gunCashPrise, &hand->gunGoldPrise, &hand->bulletPrise,
                        &hand->bulletLabel, &hand->gunName, &hand->gunLevel, &hand->ownedNum})
            *l = widget<eng::TextWidget>("label", pn);
        hand->buyBtnSignal = make("dot", pn);
        hand->upGradeBtnSignal = make("updot", pn);
        // Prices run 600, 1200 and so on to 3600, so index 1, the one the purchase benchmark
        // shows, is the gun at 1200 cash or 12 gold.
        for (int i = 0; i < 6; ++i) hand->itemHandGunList.push_back(gun(600 * (i + 1)));
        // Left inactive before the release, so setup does not open the page itself and each
        // benchmark chooses when to do so.
        pn->setOwnActive(false);

        eng::Node* an = make("Achievements", scene);
        achievements = an->add<AchievementPageController>();
        // Fifteen rows with the same three thresholds. Each gets its own widgets, so filling one
        // row cannot overwrite what another shows.
        for (int i = 0; i < 15; ++i) {
            eng::Node* r = make("row", an);
            auto* row = r->add<AchievementItem>();
            row->level = {50, 200, 1000};
            row->btn = widget<eng::TapListener>("btn", r);
            row->valLine = widget<eng::SpriteWidget>("bar", r);
            row->golPic = widget<eng::SpriteWidget>("medal", r);
            row->percentLabel = widget<eng::TextWidget>("pct", r);
            row->detialLabel = widget<eng::TextWidget>("detail", r);
            row->cashNum = widget<eng::TextWidget>("num", r);
            row->cashPic = make("cash", r);
            row->goldPic = make("gold", r);
            row->boxPic = make("box", r);
            achievements->items.push_back(row);
        }
        an->setOwnActive(false);
        w.release(scene);
        // One frame runs here so that start-up work falls outside the timed loops.
        engine->runFrame(1.0 / 60);
    }
    // The context is unbound first, so it never points at a dead engine. The engine goes next
    // while kv is still alive, then the roots and cache are cleared so nothing from this directory
    // carries over to the next Store, and the files are removed last.
    ~Store() {
        GameContext::bind(nullptr);
        engine.reset();
        eng::res().setRoots({});
        eng::res().clearCache();
        fs::remove_all(res);
    }
};

// Times the activation alone. The page is closed again with the clock stopped, since without that
// the next pass would find it already active and measure no opening.
void BM_OpenHandGunTab(benchmark::State& state) {
    Store s;
    for (auto _ : state) {
        s.hand->node()->setOwnActive(true);
        state.PauseTiming();
        s.hand->node()->setOwnActive(false);
        state.ResumeTiming();
    }
    state.SetLabel("budget: under 1 ms");
}
BENCHMARK(BM_OpenHandGunTab)->Unit(benchmark::kMicrosecond);

void BM_CashPurchaseWithItsSaves(benchmark::State& state) {
    Store s;
    s.hand->node()->setOwnActive(true);
    s.hand->myUIScrollView->ShowAt(1);
    for (auto _ : state) {
        // Set afresh on each pass, so what one purchase spends cannot leave a later one short of
        // cash, however many passes the library chooses to run.
        GlobalInf::cash = 1000000;
        s.hand->OnClickCashPurchaseBtn(nullptr);
    }
    state.SetLabel("budget: under 2 ms");
}
BENCHMARK(BM_CashPurchaseWithItsSaves)->Unit(benchmark::kMicrosecond);

void BM_AchievementOrderAndFill(benchmark::State& state) {
    Store s;
    // Against the rows' thresholds of 50, 200 and 1000, 120 lies between the first two and 3000 is
    // past the last.
    GlobalInf::totalKillNum = 120;
    GlobalInf::totalCashEarned = 3000;
    for (auto _ : state) {
        // Both calls are timed as a pair. The totals do not change between passes, so from the
        // second pass on they work on the state the previous one left.
        s.achievements->InitPage();
        s.achievements->ResetPageIndex();
    }
    state.SetLabel("budget: under 0.2 ms");
}
BENCHMARK(BM_AchievementOrderAndFill)->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines main, so this source has to be linked as a program of its own.
BENCHMARK_MAIN();
