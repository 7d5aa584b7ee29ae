// The city's HUD and pages drawn offscreen at 800 x 480 from the shipped scene, the baked page templates and
// the baked atlas; each writes build/test/screenshots/<page>.png and checks a few pixel facts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Image.h"
#include "engine/render/LineDraw.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shading.h"
#include "engine/render/View.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Spawn.h"
#include "engine/store/KvStore.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiBox.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiRoot.h"
#include "game/city/Controller.h"
#include "game/city/GameController.h"
#include "game/city/tests/CityFixture.h"
#include "game/foundation/GameContext.h"
#include "game/gameui/BlackScreen.h"
#include "game/gameui/BuyHartPageController.h"
#include "game/gameui/BuyKitPageController.h"
#include "game/gameui/CityPages.h"
#include "game/gameui/DialogUIController.h"
#include "game/gameui/GameSenceBackBtnCtl.h"
#include "game/gameui/GameStateController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MapDrawPath.h"
#include "game/gameui/MiniMapController.h"
#include "game/gameui/MinimapTaskLabelController.h"
#include "game/gameui/OnClickMapEnter.h"
#include "game/gameui/PauseUIControllor.h"
#include "game/gameui/SlotUIController.h"
#include "game/gameui/StateUIController.h"
#include "game/gameui/TaskBoardController.h"
#include "game/gameui/TaskEndUIController.h"
#include "game/gameui/tests/HudFixture.h"
#include "game/gameui/tests/OffscreenCity.h"
#include "game/missions/DeadUIControllor.h"
#include "game/missions/TaskBoxUIController.h"
#include "game/missions/TaskLabelController.h"
#include "game/missions/TaskLabelUIController.h"
#include "game/player/PlayerController.h"

namespace city::test {
namespace {

// The shipped city with its renderer; the HUD of the scene, not a fixture.
struct CityShot : OffscreenCity {
    GameUIController* hud = nullptr;

    void SetUp() override {
        // A returning player, past the guidance, so nothing but the HUD shows.
        OpenCity("hud", [] { GlobalInf::gameState = GameStateController::MAXSTATENUM; });
        ASSERT_FALSE(HasFatalFailure());
        hud = GameUIController::instance.get();
        ASSERT_NE(hud, nullptr);
    }
    static bool dark(glm::u8vec4 p) { return p.r + p.g + p.b < 30; }
    template <class T>
    T* find(const char* name) {
        eng::Node* n = engine->world().findNode(name);
        return n ? n->find<T>() : nullptr;
    }
};

TEST_F(CityShot, HudOnFoot) {
    hud->bulletNumLabel->setText("9/33");
    hud->bulletNumLabel->node()->setOwnActive(true);
    const eng::Image img = shoot("hud_on_foot");
    // The stick's ring at the bottom left (ring width 151 around (130, 110) of the bottom-left corner).
    const glm::u8vec4 ring = at(img, -400 + 130 - 70, -240 + 110);
    EXPECT_FALSE(dark(ring)) << "stick ring";
    EXPECT_FALSE(dark(at(img, 370 - 9, 210))) << "pause button";
    EXPECT_GT(bright(img, 250, 138, 80, 24), 10) << "ammunition text";
}

TEST_F(CityShot, HudDriving) {
    eng::Node* car = engine->world().create("TestCar");
    auto* v = car->add<VechicleController>();
    v->carType = CARTYPE::NORMAILCAR;
    eng::Node* p = engine->world().create("TestPlayer");
    auto* pc = p->add<PlayerController>();
    pc->car = v;
    pc->curState = PLAYERSTATE::CAR;
    hud->playerCtl = pc;
    GlobalInf::carCtrlType = CARCTRLTYPE::BUTTON;
    hud->OnChangCarUI();
    const eng::Image img = shoot("hud_driving");
    EXPECT_FALSE(dark(at(img, 320, -76.8f))) << "accelerate pedal";
    EXPECT_FALSE(dark(at(img, -320, -150))) << "steer left";
}

TEST_F(CityShot, PausePage) {
    GlobalInf::curDistance = 1.5f;
    hud->OnClickPauseBtn(nullptr);
    const eng::Image img = shoot("pause");
    EXPECT_FALSE(dark(at(img, 0, -120))) << "panel at the centre";
    EXPECT_EQ(hud->pauseUIControllor->curDistance->text(), "1.50km");
    EXPECT_GT(bright(img, 150, 100, 90, 26), 20) << "1.50km drawn";
}

TEST_F(CityShot, LevelUpPopup) {
    eng::Node* page = CityPages::Open(engine->world(), "UI/LevelUpUI", hud->rootContainner.get());
    ASSERT_NE(page, nullptr);
    const eng::Image img = shoot("levelup");
    EXPECT_FALSE(dark(at(img, 0, -120))) << "panel";
    EXPECT_GT(bright(img, 0, -75, 60, 30), 10) << "OK caption";
}

TEST_F(CityShot, TaskBoxAndBriefing) {
    hud->taskLabelUI->node()->setActiveTree(true);
    eng::Image img = shoot("taskbox");
    EXPECT_FALSE(dark(at(img, 0, 20 + 100))) << "task box panel";
    EXPECT_GT(bright(img, 0, 20 - 70, 50, 30), 10) << "OK caption";
    hud->gameMode = GAMEMODE::DELIVER;
    hud->OnClickTaskLabelBtn(nullptr);
    img = shoot("briefing");
    EXPECT_FALSE(dark(at(img, 0, 170))) << "briefing panel";
    EXPECT_GT(bright(img, 110, -130, 50, 30), 10) << "OK caption";
}

TEST_F(CityShot, DeathScreen) {
    GlobalInf::curDistance = 2.25f;
    GlobalInf::curKill = 4;
    hud->OnDieUIEnable();
    const eng::Image img = shoot("death");
    EXPECT_GT(bright(img, 90, 40, 90, 26), 15) << "distance";
    EXPECT_GT(bright(img, 90, 0, 60, 26), 10) << "time";
    EXPECT_GT(bright(img, 90, -40, 40, 26), 5) << "kills";
}

TEST_F(CityShot, HeartsPageAtThreeOfFive) {
    GlobalInf::gameLevel = 2;
    GlobalInf::hartCount = 3;
    eng::Node* page = CityPages::Open(engine->world(), "UI/BuyHartUI", hud->rootContainner.get());
    ASSERT_NE(page, nullptr);
    const eng::Image img = shoot("hearts");
    // The bar is 300 wide at (0, 40): 3 of 5 fills it to 60 %.
    const glm::u8vec4 filled = at(img, -150 + 0.5f * 300 - 30, 40 + 8),
                      empty = at(img, -150 + 0.7f * 300, 40 + 8);
    EXPECT_GT(filled.r, empty.r + 40) << "fill colour at 50 %, none at 70 %";
    EXPECT_EQ(BuyHartPageController::instance->hartValLabel->text(), "3/5");
    EXPECT_GT(bright(img, 0, 40, 50, 24), 10) << "3/5 drawn";
}

TEST_F(CityShot, KitPageWithAndWithoutTheVideo) {
    BuyKitPageController* kit = hud->buyKitPage.get();
    kit->node()->setActiveTree(true);
    kit->ResetPage(true);
    eng::Image img = shoot("kit");
    EXPECT_FALSE(dark(at(img, 0, 100))) << "panel at the centre";
    GlobalInf::adsHealthKitFlag = true;
    Platform::isLowAPILevel = false;
    // Without a host no video is offered: the offer is shown here directly as the page would place it.
    kit->videoRoot->setActiveTree(true);
    kit->videoRoot->setLocalPos(eng::vec3(80.f, 0.f, 0.f));
    kit->pageRoot->setLocalPos(eng::vec3(80.f, 0.f, 0.f));
    img = shoot("kit_video");
    EXPECT_FALSE(dark(at(img, -220, 0))) << "the video offer beside the page";
}

TEST_F(CityShot, RatingPage) {
    eng::Node* page = CityPages::Open(engine->world(), "UI/RatePage", hud->rootContainner.get());
    ASSERT_NE(page, nullptr);
    const eng::Image img = shoot("rate");
    EXPECT_GT(bright(img, 0, 75, 300, 30), 40) << "the question";
}

TEST_F(CityShot, Dialog) {
    GlobalInf::gameState = 3;
    hud->dialogUIController->Reset();
    frames(30);
    const eng::Image img = shoot("dialog");
    EXPECT_EQ(hud->dialogUIController->titleLabel->text(), "SECRET ITEM");
    EXPECT_GT(bright(img, 0, 110, 200, 30), 30) << "title drawn";
}

// The upgrade dialog comes up over a won mission's result page and is its only way on: it must be drawn
// above the page's dim backdrop and take the tap on its OK.
TEST_F(CityShot, TheUpgradeDialogOverTheResultPageIsSeenAndTakesItsTap) {
    auto* tasks = TaskLabelController::instance.get();
    ASSERT_NE(tasks, nullptr);
    if (tasks->gunKillingTaskInfo.empty()) tasks->gunKillingTaskInfo.resize(1);
    tasks->gunKillingTaskInfo[0].taskMode = GAMEMODE::GUNKILLING;
    tasks->gunKillingTaskInfo[0].starScore = {10, 20, 30};
    TaskRewardInfoList* rewards = TaskRewardInfoList::instance.get();
    if (rewards && rewards->taskRewardList.empty()) rewards->taskRewardList.resize(1);
    GlobalInf::upgradeTutorialFlag = true;
    eng::Node* page = CityPages::Open(engine->world(), "UI/TaskEndUI", hud->uiRoot->node());
    ASSERT_NE(page, nullptr);
    page->find<TaskEndUIController>()->Reset(false, GAMEMODE::GUNKILLING, 0, 12, 0);
    frames(300);
    DialogUIController* dialog = hud->dialogUIController.get();
    ASSERT_TRUE(dialog && dialog->node()->isActive()) << "the dialog is up";
    eng::Node* ok = dialog->okBtn->node();
    const eng::vec2 c = ok->find<eng::UiBox>() ? ok->find<eng::UiBox>()->centre() : eng::vec2(0.f);
    const eng::vec4 u = hud->uiRoot->toUi(*ok) * eng::vec4(c.x, c.y, 0.f, 1.f);
    const eng::vec2 px = hud->uiRoot->uiToPixel(eng::vec2(u.x, u.y));
    eng::Node* hit = engine->get<eng::Ui>()->hitTest(px);
    EXPECT_EQ(hit, ok) << "the tap lands on " << (hit ? hit->path() : std::string("nothing"));
    const eng::Image img = shoot("result_with_upgrade_dialog");
    EXPECT_GT(bright(img, 0, 110, 200, 30), 30) << "the dialog's title drawn over the dim page";
    GlobalInf::upgradeTutorialFlag = false;
}

TEST_F(CityShot, GuidedLabelAndBoardAt105) {
    StateUIController* label = hud->stateUIController.get();
    label->node()->setActiveTree(true);
    label->label->setText("Follow The Map To The First Mission");
    hud->timeCountFlag = true;
    hud->taskBoardController->ResetTaskBoardUI();
    hud->taskBoardController->SetTime(65.f);
    const eng::Image img = shoot("guidance");
    EXPECT_GT(bright(img, 0, -200, 300, 24), 40) << "guided label";
    EXPECT_GT(bright(img, -36, 190, 24, 36), 20) << "minute digit";
}

TEST_F(CityShot, BlackScreenAfterFadeAndReveal) {
    BlackScreen* black = BlackScreen::instance.get();
    ASSERT_NE(black, nullptr);
    black->TurnOffScreen();
    frames(40);
    eng::Image img = shoot("black_fade");
    EXPECT_TRUE(dark(at(img, 370 - 9, 210))) << "frame black over the pause button";
    EXPECT_TRUE(dark(at(img, 0, 0)));
    black->TurnOnScreen();
    frames(40);
    img = shoot("black_reveal");
    EXPECT_FALSE(dark(at(img, 370 - 9, 210))) << "HUD visible again";
}

TEST_F(CityShot, Minimap) {
    // The minimap in the HUD: the picture inside the top-left circle, the arrow at its centre. The mission
    // markers cover much of the district at the minimap's scale: this shot is of the picture.
    find<MinimapTaskLabelController>("MapWorld")->labelRoot->setOwnActive(false);
    eng::Image img = shoot("minimap");
    const float cx = -320.f, cy = 160.f;
    const glm::u8vec4 centre = at(img, cx, cy);
    EXPECT_GT(centre.r, 200);  // the arrow (yellow)
    EXPECT_GT(centre.g, 150);
    EXPECT_LT(centre.b, 120);
    // Around it the map picture: colours of the map's recipe (grass, paving, parking, sidewalk, asphalt,
    // buildings), not the city seen behind the HUD.
    const glm::u8vec4 palette[] = {{92, 153, 77, 0},   {184, 173, 148, 0}, {140, 140, 148, 0},
                                   {199, 199, 189, 0}, {107, 107, 115, 0}, {41, 41, 51, 0}};
    int onPicture = 0;
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * 0.785398f;
        const glm::u8vec4 p = at(img, cx + 40.f * std::cos(a), cy + 40.f * std::sin(a));
        bool near = false;
        for (const glm::u8vec4& c : palette)
            near = near || std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b) < 25;
        onPicture += near;
    }
    EXPECT_GE(onPicture, 4);
}

TEST_F(CityShot, MinimapIsRoundAndHoldsFarMarkersOnItsRim) {
    // A far target: its marker is held on the circle of the nearest 25 map units, inside the round view.
    MapDrawPath* path = find<MapDrawPath>("MapWorld");
    ASSERT_NE(path, nullptr);
    const eng::vec3 far = MapDrawPath::CityToMap(eng::vec3(300.f, 0.f, -300.f));
    path->targetFlag = true;
    path->targetPos = eng::vec3(far.x + 1000.f, MiniMapController::kMarkerHeight, far.z);
    eng::Image img = shoot("minimap_round");
    eng::View* mini = find<eng::View>("MiniMapCamera");
    ASSERT_NE(mini, nullptr);
    ASSERT_TRUE(mini->round);
    const eng::vec4 rect = mini->pixelRect();
    const float cx = rect.x + rect.z / 2, cy = rect.y + rect.w / 2, r = std::min(rect.z, rect.w) / 2;
    const eng::vec3 marker = mini->worldToPixel(path->targetLabel->pos());
    EXPECT_LT(std::hypot(marker.x - cx, marker.y - cy), r - 4.f);
    const glm::u8vec4 red = img.at(static_cast<int>(marker.x), static_cast<int>(marker.y));
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 90);
    // The rect's corners, outside the circle, show what the HUD shows without the minimap; inside the rim the
    // picture differs from it.
    mini->setEnabled(false);
    const eng::Image under = shoot("minimap_off");
    mini->setEnabled(true);
    const float out = r * 0.85f;  // along both axes: 1.2 r from the centre
    int rimDiffers = 0;
    for (float sx : {-1.f, 1.f})
        for (float sy : {-1.f, 1.f}) {
            const int x = static_cast<int>(cx + sx * out), y = static_cast<int>(cy + sy * out);
            EXPECT_TRUE(same(img.at(x, y), under.at(x, y))) << x << "," << y;
        }
    for (auto [dx, dy] : {std::pair{0.9f, 0.f}, {-0.9f, 0.f}, {0.f, 0.9f}, {0.f, -0.9f}}) {
        const int x = static_cast<int>(cx + dx * r), y = static_cast<int>(cy + dy * r);
        rimDiffers += !same(img.at(x, y), under.at(x, y));
    }
    EXPECT_GE(rimDiffers, 3);
}

TEST_F(CityShot, FullMap) {
    auto* open = hud->MiniMapEnterBtn->find<OnClickMapEnter>();
    ASSERT_NE(open, nullptr);
    // A fixture marker: car robbery 2 at city (-100, 100), as the wiring tools place the shipped ones.
    eng::Node* robCarRoot = engine->world().findNode("RobCarRoot");
    ASSERT_NE(robCarRoot, nullptr);
    eng::Node* marker = eng::spawn(engine->world(), eng::res().tmpl("Authoring/Marker/RobCar"), robCarRoot);
    ASSERT_NE(marker, nullptr);
    marker->setName("2");
    marker->setOwnActive(true);
    marker->setLocalPos(eng::vec3((-100.f + 1000.f) / 5.f, 5.f, (100.f + 1000.f) / 5.f));
    if (Controller* ctl = Controller::instance.get()) ctl->sumStarNum = 21;
    PlayerController::instance->node()->setPos(eng::vec3(-119.5f, 0.f, 41.f));
    frames(2);
    GlobalInf::firstOpenGameFlag = false;
    open->OnClick(nullptr);
    frames(45);  // 0.5 s of game time, then the map opens frozen
    ASSERT_TRUE(GlobalInf::mapMode);
    frames(40);  // its reveal, on the real clock
    MiniMapController* map = hud->minimapController.get();
    ASSERT_NE(map, nullptr);
    eng::Image img = shoot("fullmap");
    // The picture fills the screen: no sky colour at the corners.
    const glm::u8vec4 corner = at(img, -380.f, -220.f);
    EXPECT_FALSE(corner.r > 120 && corner.g > 160 && corner.b > 200);
    // The back control and the star counter are drawn.
    EXPECT_GT(bright(img, 340.f, 190.f, 40.f, 40.f), 10);
    EXPECT_EQ(map->starNumLabel->text(), "21/30");
    EXPECT_GT(bright(img, -270.f, 195.f, 60.f, 24.f), 20);
    // Through the map camera: the road at city (0, -50) in the picture's road grey, the marker's icon in its
    // kind's colour.
    eng::View* cam = map->mapCam.get();
    const eng::vec3 origin = map->mapLeftDownAnchor->pos();
    auto onMap = [&](float x, float z, float y) {
        const eng::vec3 px = cam->worldToPixel(origin + eng::vec3((x + 1000.f) / 5.f, y, (z + 1000.f) / 5.f));
        return img.at(static_cast<int>(px.x), static_cast<int>(px.y));
    };
    const glm::u8vec4 road = onMap(0.f, -50.f, 0.f);
    EXPECT_NEAR(road.r, 107, 12);
    EXPECT_NEAR(road.b, 115, 12);
    const glm::u8vec4 icon = onMap(-100.f, 100.f, 5.f);
    EXPECT_LT(icon.r, 60);
    EXPECT_GT(icon.g, 120);
    EXPECT_GT(icon.g, icon.b);
    // A route to a road point: the line's colour at one of its middle points.
    map->FindWay(eng::vec3(80.5f, 0.f, -41.f));
    img = shoot("fullmap_route");
    MapDrawPath* line = map->mapDrawPath.get();
    ASSERT_GE(line->tempList.size(), 3u);
    const eng::vec3 mid = cam->worldToPixel(line->tempList[line->tempList.size() / 2]);
    const glm::u8vec4 green = img.at(static_cast<int>(mid.x), static_cast<int>(mid.y));
    EXPECT_GT(green.g, 180);
    EXPECT_LT(green.r, 120);
    // Only the map is drawn while it covers the screen: the city's view stays off through a lost and regained
    // focus, and draws again once the map has closed.
    eng::View* cityView = OnClickMapEnter::HiddenCityView();
    ASSERT_NE(cityView, nullptr);
    EXPECT_TRUE(cityView->main);
    engine->simulateFocus(false);
    engine->simulateFocus(true);
    frames(2);
    EXPECT_TRUE(GlobalInf::mapMode);
    EXPECT_FALSE(cityView->isLive());
    const int openCalls = render->stats().drawCalls;
    EXPECT_LT(openCalls, 60);
    map->DisableTargetPos();
    hud->exitMapBtn->OnClick(nullptr);
    frames(40);
    EXPECT_FALSE(GlobalInf::mapMode);
    EXPECT_EQ(eng::View::primary(), cityView);
    EXPECT_EQ(OnClickMapEnter::HiddenCityView(), nullptr);
    EXPECT_GT(render->stats().drawCalls, openCalls + 20);
}

TEST_F(CityShot, FullMapLevelAreasFollowTheLevelAndItsUnlock) {
    // At level 1 the first band's lock is gone, the other two stand.
    Controller* ctl = Controller::instance.get();
    ASSERT_NE(ctl, nullptr);
    ASSERT_EQ(ctl->levelObj.size(), 3u);
    GlobalInf::gameLevel = 1;
    ctl->InitLevleObj();
    auto shown = [](const auto& ref) { return ref && ref->isActive(); };
    EXPECT_FALSE(shown(ctl->levelObj[0]));
    EXPECT_TRUE(shown(ctl->levelObj[1]));
    EXPECT_TRUE(shown(ctl->levelObj[2]));
    // 60 stars reach level 2: the unlock is pending when the map opens.
    ctl->sumStarNum = 60;
    ctl->CountLevel();
    ASSERT_TRUE(ctl->unLockLevelFlag);
    GlobalInf::firstOpenGameFlag = false;
    hud->MiniMapEnterBtn->find<OnClickMapEnter>()->OnClick(nullptr);
    frames(45);
    ASSERT_TRUE(GlobalInf::mapMode);
    MiniMapController* map = hud->minimapController.get();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->levelMaskObj.size(), 3u);
    ASSERT_EQ(map->levelLine.size(), 6u);
    ASSERT_EQ(map->normalUnlockLevelBtn.size(), 3u);
    EXPECT_TRUE(shown(map->levelMaskObj[1]));
    EXPECT_TRUE(shown(map->levelLine[2]));
    EXPECT_TRUE(shown(map->levelLine[3]));
    EXPECT_EQ(map->starNumLabel->text(), "60/60");
    EXPECT_FALSE(shown(map->mapLevelInfoRoot[0]));
    EXPECT_TRUE(shown(map->mapLevelInfoRoot[1]));
    EXPECT_TRUE(shown(map->mapLevelInfoRoot[2]));
    auto face = [&](int i) { return map->normalUnlockLevelBtn[static_cast<size_t>(i)]->node(); };
    EXPECT_EQ(face(1)->find<eng::SpriteWidget>()->spriteName(), "play");
    EXPECT_TRUE(face(1)->find<eng::UiBox>()->enabled());
    EXPECT_EQ(face(2)->find<eng::SpriteWidget>()->spriteName(), "huidu");
    EXPECT_FALSE(face(2)->find<eng::UiBox>()->enabled());
    EXPECT_FALSE(shown(map->unlockLevelBtn->node()));  // enough stars: nothing to buy
    // The flight to the band, then the wait for the tap.
    frames(150);
    EXPECT_EQ(map->unLockStape, 7);
    eng::Image img = shoot("fullmap_unlock");
    EXPECT_GT(bright(img, 0.f, 130.f, 180.f, 90.f), 20);  // the panel of level 2 and its words
    auto* mask = map->levelMaskObj[1]->find<eng::MeshDraw>();
    EXPECT_EQ(mask->shading.get(), map->unlockMat.get());
    face(1)->find<eng::TapListener>()->onClick.raise(nullptr);
    EXPECT_EQ(map->unLockStape, 2);
    frames(70);
    EXPECT_EQ(map->unLockStape, 4);
    EXPECT_EQ(GlobalInf::gameLevel, 2);
    EXPECT_FALSE(shown(ctl->levelObj[1]));
    EXPECT_TRUE(shown(ctl->levelObj[2]));
    EXPECT_NEAR(map->unlockMat->colour().a, 0.f, 1e-3f);
}

TEST_F(CityShot, SlotPageRowMarkers) {
    eng::Node* page = CityPages::Open(engine->world(), "UI/SlotUI", hud->uiRoot->node());
    ASSERT_NE(page, nullptr);
    auto* slot = page->find<SlotUIController>();
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(slot->betLinePos.size(), 3u);
    const float F = GlobalDefine::screenWidthFit;
    auto gold = [](glm::u8vec4 p) {
        return std::abs(p.r - 255) + std::abs(p.g - 214) + std::abs(p.b - 77) < 45;
    };
    for (int i = 0; i < 3; ++i) {
        slot->SetBetLine(i);
        const eng::Image img = shoot("slot_page_" + std::to_string(i));
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(gold(at(img, slot->betLinePos[static_cast<size_t>(j)] * F, 47.83f)), i == j) << i << j;
    }
    slot->SetWinPriseLine(3);
    const eng::Image img = shoot("slot_page_win");
    const glm::u8vec4 row = at(img, slot->betLinePos[2] * F, slot->priseLinePos[3]);
    EXPECT_GT(row.g, 200);
    EXPECT_LT(row.r, 120);
    engine->world().destroyNow(page);
}

TEST_F(CityShot, GuidanceDrawsTheRouteToTheNextMissionStart) {
    // A new player at state 9 is guided to the motorbike robbery's start at (80.5, -41).
    auto* tasks = TaskLabelController::instance.get();
    ASSERT_NE(tasks, nullptr);
    if (tasks->robMotorTaskInfo.empty()) tasks->robMotorTaskInfo.resize(1);
    const eng::vec3 start(80.5f, 0.f, -41.f);
    tasks->robMotorTaskInfo[0].startPos = start;
    PlayerController::instance->node()->setPos(eng::vec3(-119.5f, 0.f, 41.f));
    frames(2);
    GlobalInf::newUserFlag = true;
    GlobalInf::gameState = 9;
    GameStateController* guide = GameStateController::instance.get();
    ASSERT_NE(guide, nullptr);
    guide->CheckGameState();
    frames(2);
    ASSERT_TRUE(GlobalInf::isDrawPathInfo);
    MapDrawPath* line = hud->minimapController->mapDrawPath.get();
    ASSERT_GE(line->tempList.size(), 2u);
    const eng::vec3 o = line->node()->pos();
    const eng::vec3 m = MapDrawPath::CityToMap(start);
    EXPECT_LT(eng::distance(line->tempList.back(), eng::vec3(m.x + o.x, o.y - 397.f, m.z + o.z)), 3.f);
    shoot("guidance_route");
}

TEST_F(CityShot, ABriefingFromAMarkerBacksOutToTheMapAndItsOkEntersTheMission) {
    auto* tasks = TaskLabelController::instance.get();
    ASSERT_TRUE(tasks && !tasks->robbingCarTaskInfo.empty());
    eng::Node* root = engine->world().findNode("RobCarRoot");
    ASSERT_NE(root, nullptr);
    eng::Node* marker = eng::spawn(engine->world(), eng::res().tmpl("Authoring/Marker/RobCar"), root);
    ASSERT_NE(marker, nullptr);
    marker->setName("0");
    marker->setOwnActive(true);
    GlobalInf::firstOpenGameFlag = false;
    hud->MiniMapEnterBtn->find<OnClickMapEnter>()->OnClick(nullptr);
    frames(90);
    ASSERT_TRUE(GlobalInf::mapMode);
    MiniMapController* map = hud->minimapController.get();
    GameSenceBackBtnCtl* pages = GameSenceBackBtnCtl::instance.get();
    ASSERT_TRUE(map && pages);
    map->OnEnableTaskUI(marker);
    EXPECT_TRUE(hud->taskCheckUI->node()->isActive());
    EXPECT_EQ(pages->curState, GAMEUISTATE::TASKCHECK);
    EXPECT_EQ(hud->gameMode, GAMEMODE::ROBCAR);
    // The back key closes the briefing onto the map, still frozen.
    pages->TaskCheckStateBack();
    frames(2);
    EXPECT_FALSE(hud->taskCheckUI->node()->isActive());
    EXPECT_EQ(pages->curState, GAMEUISTATE::MAP);
    EXPECT_TRUE(GlobalInf::mapMode);
    EXPECT_EQ(engine->time().scale(), 0.f);
    // Again, and OK: 0.5 s later the map closes without its reveal and the mission's mode runs.
    map->OnEnableTaskUI(marker);
    hud->OnClickTaskCheckBtn(nullptr);
    frames(20);
    EXPECT_TRUE(GlobalInf::mapMode);
    frames(60);
    EXPECT_FALSE(GlobalInf::mapMode);
    EXPECT_FALSE(hud->exitMapBtn->entermissionFlag);
    EXPECT_EQ(GameController::instance->curGameMode, GAMEMODE::ROBCAR);
    // The mission is played in the city's view, switched off while the map was up.
    EXPECT_NE(eng::View::primary(), nullptr);
}

TEST_F(CityShot, ResultPageWonAndLost) {
    auto* tasks = TaskLabelController::instance.get();
    ASSERT_NE(tasks, nullptr);
    if (tasks->gunKillingTaskInfo.empty()) tasks->gunKillingTaskInfo.resize(1);
    TaskInfo& t = tasks->gunKillingTaskInfo[0];
    t.taskMode = GAMEMODE::GUNKILLING;
    t.starScore = {10, 20, 30};
    t.highestScore = 40;
    t.starNum = 3;
    TaskRewardInfoList* rewards = TaskRewardInfoList::instance.get();
    if (rewards && rewards->taskRewardList.empty()) rewards->taskRewardList.resize(1);
    for (bool won : {true, false}) {
        eng::Node* page = CityPages::Open(engine->world(), "UI/TaskEndUI", hud->uiRoot->node());
        ASSERT_NE(page, nullptr);
        auto* end = page->find<TaskEndUIController>();
        ASSERT_NE(end, nullptr);
        end->Reset(!won, GAMEMODE::GUNKILLING, 0, won ? 35 : 5, 0);
        frames(160);  // past the verdict on the real clock
        EXPECT_TRUE(end->enableBtn);
        eng::Image img = shoot(won ? "result_won" : "result_lost");
        const float w = GlobalDefine::screenRatioWidth;
        const float x = (won ? 0.1f : 0.16f) * w;
        // OK and restart at +-x, -149.
        EXPECT_NEAR(end->okBtn->node()->localPos().x, x, 0.01f);
        const glm::u8vec4 banner = at(img, -150.f, 185.f);
        if (won)
            EXPECT_GT(banner.g, banner.r);
        else
            EXPECT_GT(banner.r, banner.g);
        if (won) {
            // the three stars at their places
            for (float sx : {-70.f, 0.f, 70.f}) {
                const glm::u8vec4 s = at(img, sx, sx == 0.f ? 105.f : 95.f);
                EXPECT_GT(s.r, 180) << sx;
                EXPECT_GT(s.g, 140) << sx;
            }
        }
        engine->world().destroyNow(page);
        frames(2);
    }
}

TEST_F(CityShot, FullMapRouteAcrossTheDistrict) {
    // The player on the west street; a target on a road across the district: the line runs from the player's
    // projection through the network's points to the target's projection.
    PlayerController* player = PlayerController::instance.get();
    ASSERT_NE(player, nullptr);
    player->node()->setPos(eng::vec3(-119.5f, 0.f, 41.f));
    frames(2);
    MiniMapController* map = hud->minimapController.get();
    ASSERT_NE(map, nullptr);
    MapDrawPath* line = map->mapDrawPath.get();
    ASSERT_NE(line, nullptr);
    const eng::vec3 target(80.5f, 0.f, -41.f);
    map->FindWay(target);
    ASSERT_TRUE(GlobalInf::isDrawPathInfo);
    frames(2);
    ASSERT_GE(line->tempList.size(), 3u);
    const eng::vec3 o = line->node()->pos();
    auto mapped = [&](eng::vec3 c) {
        const eng::vec3 m = MapDrawPath::CityToMap(c);
        return eng::vec3(m.x + o.x, o.y - 397.f, m.z + o.z);
    };
    // Ends: the projections (within a road's half width of the points asked for).
    EXPECT_LT(eng::distance(line->tempList.front(), mapped(eng::vec3(-119.5f, 0.f, 41.f))), 3.f);
    EXPECT_LT(eng::distance(line->tempList.back(), mapped(target)), 3.f);
    EXPECT_EQ(line->linerenderer->count(), static_cast<int>(line->tempList.size()));
    // Consecutive points are at least a map unit apart (the close ones dropped), the last excepted.
    for (size_t i = 1; i + 1 < line->tempList.size(); ++i)
        EXPECT_GE(eng::distance(line->tempList[i], line->tempList[i - 1]), 1.f - 1e-3f) << i;
    map->DisableTargetPos();
    EXPECT_FALSE(GlobalInf::isDrawPathInfo);
    EXPECT_EQ(line->linerenderer->count(), 0);
}

}  // namespace
}  // namespace city::test
