// The minimap's drawer, the map control, and the full-screen map: markers by distance zone, the route's
// ends and line, the opening and closing behind the fade, the camera limits, pan and pinch, taps, marker
// taps and the level unlock.
#include "engine/core/Rnd.h"
#include "engine/physics/BoxShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineDraw.h"
#include "engine/render/View.h"
#include "game/city/Controller.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/city/RoadInfoNew.h"
#include "game/city/VirtualminiMapController.h"
#include "game/gameui/MapDrawPath.h"
#include "game/gameui/MapLabelStarController.h"
#include "game/gameui/MiniMapController.h"
#include "game/gameui/MinimapLightLabelController.h"
#include "game/gameui/OnClickMapEnter.h"
#include "game/gameui/tests/HudFixture.h"

namespace city::test {
namespace {

// Fixture for the map tests. It adds to the HUD fixture a small hand-built scene with the minimap
// drawer, an orthographic map camera, a 400 x 400 map picture, two markers and the two buttons
// that open and close the map. Tests move it by pushing touches and advancing time, then read the
// public fields of the controllers.
class MapTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        // The singletons are static and outlive a test, so they are cleared before the new objects
        // are built and again in TearDown, where the pointers would otherwise refer to nodes of a
        // finished test.
        MiniMapController::instance = nullptr;
        MinimapLightLabelController::instance = nullptr;
        phys = &eng::installPhysics(*engine);
        // buildHud has to come before buildMap, which hangs the map UI under the HUD's node and
        // puts the opening control on the HUD's own enter button.
        buildHud();
        bar->backLine = node("backLine", bar->node());
        ctl = node("Controller", nullptr)->add<Controller>();
        // Star totals by level. With gameLevel 0 the next threshold is entry 1, so 21 stars show
        // as "21/30".
        ctl->levelUnlockStarNum = {0, 30, 60, 90};
        buildMap();
        frame();
    }
    void TearDown() override {
        MiniMapController::instance = nullptr;
        MinimapLightLabelController::instance = nullptr;
        // MarkerTaps raises this static police level. If an assertion stopped that test early, the
        // level would carry over and block marker taps in the next one.
        PoliceLevelCtl::level = 0;
        HudTest::TearDown();
    }

    void buildMap() {
        // The scene is created suspended and released at the very end of this method, when the
        // references between the controllers have been filled in.
        eng::Node* scene = world().createSuspended("MapWorld");
        // The 1000 offset on x separates world positions from map positions: map point (200, 200)
        // lies at world x 1200, z 200. Code that forgot to add or subtract the anchor would be
        // wrong by 1000 and fail the tests.
        scene->setPos(eng::vec3(1000.f, 0.f, 0.f));
        draw = scene->add<MapDrawPath>();
        draw->dis = 2.f;
        draw->miniMapObj = node("MiniMapRig", scene);
        draw->playerMapLabel = node("PlayerArrow", scene);
        draw->playerCarPosLabel = node("CarMarker", scene);
        draw->targetLabel = node("TargetMarker", scene);
        draw->linerenderer = node("RouteLine", scene)->add<eng::LineDraw>();
        minimapRoot = draw->miniMapObj.get();
        eng::Node* mapSpace = node("MapSpace", scene);
        // The map picture: 400 x 400 map units on the map's layer, its low corner at map point (0, 0).
        eng::Node* pic = node("MapPic", mapSpace);
        // The position is the picture's centre, so with a 400 wide box the low corner is 200 - 200
        // = 0, exactly where the anchor below stands.
        pic->setLocalPos(eng::vec3(200.f, -500.f, 200.f));
        pic->setLayer("MiniMap");
        pic->add<eng::BoxShape>()->setSize(eng::vec3(400.f, 1.f, 400.f));
        eng::Node* anchor = node("mapLeftDownAnchor", mapSpace);
        anchor->setLocalPos(eng::vec3(0.f, -500.f, 0.f));
        // Markers: a mission root with marker "2", and a stray root.
        eng::Node* rob = node("RobCarRoot", mapSpace);
        // Both names carry meaning when a marker is tapped: the parent's name selects the mission
        // type and the marker's own name gives the task index, here ROBCAR and 2.
        robMarker = node("2", rob);
        robMarker->setLocalPos(eng::vec3(300.f, -490.f, 300.f));
        robMarker->setLayer("MapUI");
        robMarker->add<eng::BoxShape>()->setSize(eng::vec3(8.f, 1.f, 8.f));
        eng::Node* stray = node("OtherRoot", mapSpace);
        // Same layer and box as the mission marker, so a tap does hit it. Its parent's name is the
        // difference, and MarkerTaps expects that such a hit opens nothing.
        strayMarker = node("1", stray);
        strayMarker->setLocalPos(eng::vec3(100.f, -490.f, 300.f));
        strayMarker->setLayer("MapUI");
        strayMarker->add<eng::BoxShape>()->setSize(eng::vec3(8.f, 1.f, 8.f));

        mapNode = node("MapController", scene);
        // The map starts closed, so its node is off before the controller is added.
        // CameraLimitsAtSixteenByNine turns it on and calls onCreate itself; the other tests that
        // need it open go through openMap.
        mapNode->setOwnActive(false);
        map = mapNode->add<MiniMapController>();
        eng::Node* camNode = node("MapCamera", mapNode);
        // Pitched by 90 degrees the camera looks straight down, so screen right is map x and
        // screen up is map z. Size 70 is half the visible height in map units.
        camNode->setLocalEuler(eng::vec3(90.f, 0.f, 0.f));
        camNode->setLocalPos(eng::vec3(200.f, 0.f, 200.f));
        cam = camNode->add<eng::View>();
        cam->orthographic = true;
        cam->size = 70.f;
        map->mapCam = cam;
        map->mapLeftDownAnchor = anchor;
        map->mapDrawPath = draw;
        map->starNumLabel = label("starNumLabel", mapNode);
        map->starRoot = node("starRoot", mapNode);
        for (int i = 0; i < 3; ++i) {
            eng::Node* info = node("levelInfo" + std::to_string(i), mapNode);
            info->add<eng::SpriteWidget>();
            map->mapLevelInfoRoot.push_back(info);
            eng::TapListener* b = button("unlock" + std::to_string(i), info);
            b->node()->add<eng::UiBox>();
            map->normalUnlockLevelBtn.push_back(b);
            map->levelMaskObj.push_back(node("mask" + std::to_string(i), mapNode));
            map->moveTarget.push_back(eng::vec3(150.f + 20.f * static_cast<float>(i), 0.f, 150.f));
        }
        for (int i = 0; i < 6; ++i) map->levelLine.push_back(node("line" + std::to_string(i), mapNode));
        map->unlockLevelBtn = button("unlockLevelBtn", mapNode);
        map->unLockLevelLabel = label("price", map->unlockLevelBtn->node());
        mapUI = node("MapUI", hud->node());
        mapUI->setOwnActive(false);
        // One control serves as both the map's back button and the HUD's exit button, so the back
        // key and the button share the same closing state.
        backCtl = mapUI->add<OnClickMapEnter>();
        map->mapBackBtn = backCtl;
        hud->exitMapBtn = backCtl;
        hud->minimapController = map;
        openCtl = hud->MiniMapEnterBtn->add<OnClickMapEnter>();
        // The same class opens and closes the map, and this flag makes this instance the opening
        // one. Both instances get the same three nodes below, because each direction has to switch
        // the map and the minimap the opposite way.
        openCtl->enterFlag = true;
        for (OnClickMapEnter* c : {openCtl, backCtl}) {
            c->mapController = mapNode;
            c->minimap = minimapRoot;
            c->mapUI = mapUI;
        }
        lights = node("Lights", scene)->add<MinimapLightLabelController>();
        lights->lightLabelRoot = node("lightLabelRoot", scene);
        for (int i = 0; i < 12; ++i) {
            eng::Node* n = node("light" + std::to_string(i), lights->lightLabelRoot.get());
            n->setOwnActive(false);
            lights->lightLabelNew.push_back(n);
            // The shorter list holds the same nodes as the first 8 of the longer one, not copies,
            // so a change made through either list shows in both.
            if (i < 8) lights->lightLabel.push_back(n);
        }
        world().release(scene);
    }
    // Opens the map through the real button path. The 0.52 s wait goes just past the switch behind
    // the fade, which OpeningAndClosing places between 0.48 and 0.52 s. The map's reveal is still
    // running on return, so tests that close the map wait another 0.6 s. A failed ASSERT here
    // leaves this helper, not the calling test.
    void openMap() {
        GlobalInf::gameState = 8;
        openCtl->OnClick(nullptr);
        advance(0.52f);
        ASSERT_TRUE(GlobalInf::mapMode);
        frame();
    }
    void touch(eng::InputEvent e) {
        // The event is queued first and the frame after it lets the controllers read it. Two
        // events pushed without a frame between them would arrive in the same frame.
        input->push(e);
        frame();
    }
    /// A finger down at a, held for held seconds of real time, lifted at b.
    void tapAt(eng::vec2 a, eng::vec2 b, float held = 0.1f) {
        // This touch runs a frame of its own, as does the one that lifts the finger, so the press
        // can last slightly longer than held. The limits tried in TapClassification leave room for
        // that.
        touch(eng::InputEvent::touchDown(0, a));
        advance(held);
        touch(eng::InputEvent::touchUp(0, b));
    }
    /// The pixel a map point shows at.
    eng::vec2 pixelOf(eng::vec3 mapPoint) {
        const eng::vec3 p = cam->worldToPixel(mapPoint);
        return eng::vec2(p.x, p.y);
    }

    eng::PhysicsWorld* phys = nullptr;
    Controller* ctl = nullptr;
    MapDrawPath* draw = nullptr;
    eng::Node* minimapRoot = nullptr;
    eng::Node* mapNode = nullptr;
    eng::Node* mapUI = nullptr;
    eng::Node* robMarker = nullptr;
    eng::Node* strayMarker = nullptr;
    MiniMapController* map = nullptr;
    eng::View* cam = nullptr;
    OnClickMapEnter* openCtl = nullptr;
    OnClickMapEnter* backCtl = nullptr;
    MinimapLightLabelController* lights = nullptr;
};

// The offsets show three zones for the car marker: near the arrow it lies at the arrow's height,
// farther out it is raised by 2, and past 25 units it is pulled back along the same direction, so
// 40 becomes 25. The target marker is raised by 2 even when near.
TEST_F(MapTest, MarkersByDistanceZone) {
    const eng::vec3 arrow = draw->playerMapLabel->pos();
    const eng::vec3 up(0.f, 1.f, 0.f);
    struct Row {
        float d;
        bool car;
        eng::vec3 expect;  // offset from the arrow
    } rows[] = {
        {5.f, true, {5.f, 0.f, 0.f}},
        {15.f, true, {15.f, 2.f, 0.f}},
        {40.f, true, {25.f, 2.f, 0.f}},
        {5.f, false, {5.f, 2.f, 0.f}},
    };
    for (const Row& r : rows) {
        draw->carFlag = r.car;
        // One flag at a time is on, so a row can't pass on the marker left by the row before.
        draw->targetFlag = !r.car;
        (r.car ? draw->carPos : draw->targetPos) = arrow + eng::vec3(r.d, 0.f, 0.f);
        frame();
        eng::Node* m = r.car ? draw->playerCarPosLabel.get() : draw->targetLabel.get();
        EXPECT_TRUE(m->isActive());
        const eng::vec3 got = m->pos() - draw->playerMapLabel->pos();
        EXPECT_NEAR(got.x, r.expect.x, 1e-3) << r.d;
        EXPECT_NEAR(got.y, r.expect.y, 1e-3) << r.d;
        (void)up;
    }
    draw->carFlag = false;
    frame();
    EXPECT_FALSE(draw->playerCarPosLabel->isActive());
}

TEST_F(MapTest, RouteEndsOnOneRoadAndTheLine) {
    auto* road = node("Road", nullptr)->add<RoadInfoNew>();
    road->roadPointList.resize(12);
    for (int i = 0; i < 12; ++i) {
        road->roadPointList[static_cast<size_t>(i)].position =
            eng::vec3(10.f * static_cast<float>(i), 0.f, 0.f);
        road->roadPointList[static_cast<size_t>(i)].forward = eng::vec3(1.f, 0.f, 0.f);
        road->roadPointList[static_cast<size_t>(i)].roadInfo = road;
    }
    auto p = [&](int i) { return road->PointAt(i); };
    struct Row {
        int c, d, e, f, start, end;
    } rows[] = {{5, 6, 2, 3, 5, 3}, {5, 6, 9, 10, 6, 9}, {5, 6, 6, 5, 5, 5}};
    // The route leaves from the point of the first pair that faces the second pair, and ends at
    // the facing point of the second. From 5, 6 to 2, 3 the way runs downwards, giving 5 and 3; to
    // 9, 10 it runs upwards, giving 6 and 9. When both pairs are the same stretch, in either
    // order, start and end are one point.
    for (const Row& r : rows) {
        RoadPointNew *s = nullptr, *e = nullptr;
        ASSERT_TRUE(MapDrawPath::RouteEnds(p(r.c), p(r.d), p(r.e), p(r.f), s, e));
        EXPECT_EQ(s, p(r.start));
        EXPECT_EQ(e, p(r.end));
    }
    // One point: the line is the two projections.
    draw->DrawPathLine(p(5), p(5), eng::vec3(52.f, 0.f, 0.f), eng::vec3(58.f, 0.f, 0.f));
    EXPECT_EQ(draw->linerenderer->count(), 2);
    // Route points closer than 1 map unit to the last kept one are dropped; the target always stays.
    // Map units are 5 city units: squared 0.5 is 3.54 city units, squared 2 is 7.07.
    RoadPointNew a, b;
    a.position = eng::vec3(std::sqrt(0.5f) * 5.f, 0.f, 0.f);
    b.position = eng::vec3(std::sqrt(2.f) * 5.f, 0.f, 0.f);
    draw->pathpoint = {&a, &b};
    draw->DrawPathLine(p(1), p(2), eng::vec3(0.f), b.position + eng::vec3(1.f, 0.f, 0.f));
    // The three entries are the start, b and the target. Point a is about 0.71 map units from the
    // start and is dropped. The target is a mere 0.2 map units from b, under the limit too, yet it
    // is kept so that the line reaches it.
    ASSERT_EQ(draw->tempList.size(), 3u);
    EXPECT_NEAR(draw->tempList[1].x - draw->tempList[0].x, std::sqrt(2.f), 1e-3);
    EXPECT_NEAR(draw->tempList[1].y, -397.f, 1e-3);
    draw->ClearLine();
    EXPECT_EQ(draw->linerenderer->count(), 0);
    EXPECT_FALSE(GlobalInf::isDrawPathInfo);
    // Exactly on P1 counts as in front.
    EXPECT_EQ(MapDrawPath::Project(p(3), p(3)->position, 4.f), eng::vec3(34.f, 0.f, 0.f));
    EXPECT_EQ(MapDrawPath::Project(p(3), eng::vec3(25.f, 0.f, 0.f), 4.f), eng::vec3(26.f, 0.f, 0.f));
}

TEST_F(MapTest, MinimapTurnsTowardTheCameraTheShortWay) {
    eng::Node* camRig = node("PlayerCam", nullptr);
    camRig->setEuler(eng::vec3(0.f, 350.f, 0.f));
    draw->playerCam = camRig;
    // A yaw of 350 is the same heading as -10. One step of a tenth gives -1 the short way, while
    // plain interpolation from 0 to 350 would give 35.
    frame(0.02f);
    EXPECT_NEAR(draw->MiniYaw(), -1.f, 1e-3);  // 5 x 0.02 of the 10 degrees, the short way
}

// Two separate refusals are tried before time moves: a running mission, then the first-launch
// flag. The 0.6 s wait is longer than an opening needs, so a fade started by either click would
// have switched to the map by then.
TEST_F(MapTest, MapButtonIgnoredInAMissionAndOnTheFirstLaunch) {
    loop->curGameMode = GAMEMODE::DELIVER;
    openCtl->OnClick(nullptr);
    loop->curGameMode = GAMEMODE::NORMAL;
    GlobalInf::firstOpenGameFlag = true;
    openCtl->OnClick(nullptr);
    advance(0.6f);
    EXPECT_FALSE(GlobalInf::mapMode);
    EXPECT_LT(black->PictureAlpha(), 0.01f);
}

TEST_F(MapTest, OpeningAndClosing) {
    GlobalInf::gameState = 8;
    openCtl->OnClick(nullptr);
    // The second click falls inside the fade of the first. If it started another opening, the
    // state stack would hold two entries and one press of back would no longer return to the game.
    openCtl->OnClick(nullptr);
    EXPECT_FALSE(GlobalInf::mapMode);
    // The two waits bracket the switch: still in the game at 0.48 s, in the map at 0.52 s. Closing
    // is bracketed the same way below, at 0.38 and 0.44 s, and has to run on real time because the
    // open map holds the time scale at 0.
    advance(0.48f);
    EXPECT_FALSE(GlobalInf::mapMode);
    advance(0.04f);
    EXPECT_TRUE(GlobalInf::mapMode);
    EXPECT_EQ(timeScale(), 0.f);
    EXPECT_EQ(stack->curState, GAMEUISTATE::MAP);
    EXPECT_EQ(stack->preState.Count, 1);  // one opening only
    EXPECT_TRUE(on(mapNode));
    EXPECT_FALSE(on(minimapRoot));
    EXPECT_TRUE(on(bar->topLineObj.get()));
    EXPECT_FALSE(bar->backLine->ownActive());
    frame();
    EXPECT_FLOAT_EQ(cam->size, 70.f);
    advance(0.6f);  // the map's own reveal; the back key waits for it

    // Closing is refused while an unlock is pending.
    ctl->unLockLevelFlag = true;
    pressBack();
    ctl->unLockLevelFlag = false;
    EXPECT_FALSE(backCtl->Closing());
    pressBack();
    EXPECT_TRUE(backCtl->Closing());
    advance(0.38f);
    EXPECT_TRUE(GlobalInf::mapMode);
    advance(0.06f);
    EXPECT_FALSE(GlobalInf::mapMode);
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_EQ(stack->curState, GAMEUISTATE::NORMAL);
    EXPECT_FALSE(on(mapNode));
    EXPECT_TRUE(on(minimapRoot));
}

TEST_F(MapTest, ClosingIntoAMissionKeepsTheScreenBlack) {
    openMap();
    advance(0.6f);
    // The briefing's confirm fades out, then closes the map for the mission.
    black->TurnOffScreen();
    // With this flag set, Execute closes the map at once, without a fade of its own, because the
    // screen is already going dark. Execute also clears the flag, so that the next closing is an
    // ordinary one.
    backCtl->entermissionFlag = true;
    backCtl->Execute();
    EXPECT_FALSE(backCtl->entermissionFlag);
    EXPECT_FALSE(GlobalInf::mapMode);
    // Long enough for a reveal to have finished if the closing had started one; the picture must
    // still be dark.
    advance(0.6f);
    EXPECT_GT(black->PictureAlpha(), 0.9f);
}

TEST_F(MapTest, StarRow) {
    auto* row = node("Marker", nullptr)->add<MapLabelStarController>();
    for (int i = 0; i < 3; ++i) {
        row->stars.push_back(node("star" + std::to_string(i), row->node()));
        row->starBacks.push_back(node("back" + std::to_string(i), row->node()));
    }
    // The two lists complement each other: a position shows either its star or its back. Two stars
    // light positions 0 and 1 and leave the back at 2, while DisableStars hides both kinds.
    row->EnableStars(2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(row->stars[i]->ownActive(), i < 2);
        EXPECT_EQ(row->starBacks[i]->ownActive(), i >= 2);
    }
    row->DisableStars();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(row->stars[i]->ownActive() || row->starBacks[i]->ownActive());
}

TEST_F(MapTest, CameraLimitsAtSixteenByNine) {
    screen(1280, 720);
    mapNode->setOwnActive(true);
    map->onCreate();
    frame();
    // Placed beyond the low x limit and the high z limit at once, so a single CheckCamPos call
    // shows the clamping on both axes.
    cam->node()->setLocalPos(eng::vec3(0.f, 0.f, 500.f));
    map->CheckCamPos();
    // The limits keep the view's edge 20 units inside the picture. At 16:9 half the view is 70 x
    // 16 / 9 = 124.44 wide and 70 high, so x runs from 144.44 to 400 - 144.44 = 255.56, and z from
    // 90 to 310. A wider screen or a larger camera size narrows the range.
    EXPECT_NEAR(map->leftDownBorder.x, 144.44f, 0.01f);
    EXPECT_NEAR(map->rightUpBorder.x, 255.56f, 0.01f);
    EXPECT_FLOAT_EQ(map->leftDownBorder.z, 90.f);
    EXPECT_FLOAT_EQ(map->rightUpBorder.z, 310.f);
    EXPECT_NEAR(cam->node()->localPos().x, 144.44f, 0.01f);
    EXPECT_FLOAT_EQ(cam->node()->localPos().z, 310.f);
    EXPECT_NEAR(100.f * map->m_ScaleFactor, 93.75f, 0.01f);
    // The map point of city (x, z) goes back to (x, 0, z).
    const eng::vec3 m = MapDrawPath::CityToMap(eng::vec3(-119.5f, 0.f, 41.f));
    const eng::vec3 anchor = map->mapLeftDownAnchor->pos();
    // The anchor is added because CityToMap gives a point relative to the map's low corner,
    // whereas ChangeToWorldPos takes a world position. The height of -493 must not leak into the
    // result, whose y is 0.
    const eng::vec3 back = map->ChangeToWorldPos(eng::vec3(m.x + anchor.x, -493.f, m.z + anchor.z));
    EXPECT_NEAR(back.x, -119.5f, 1e-3);
    EXPECT_NEAR(back.z, 41.f, 1e-3);
    EXPECT_EQ(back.y, 0.f);
}

TEST_F(MapTest, PanWithInertiaAndPinch) {
    openMap();
    const eng::vec3 start = cam->node()->localPos();
    touch(eng::InputEvent::touchDown(0, eng::vec2(400.f, 240.f)));
    touch(eng::InputEvent::touchMove(0, eng::vec2(410.f, 240.f)));
    // The sign is negative because the camera moves against the finger, which makes the map appear
    // to follow it.
    EXPECT_NEAR(map->touchDeltaPosition.x, -4.0625f, 1e-4);
    // The finger lifts; from now on frames of 0.05 s drift and slow down.
    input->push(eng::InputEvent::touchUp(0, eng::vec2(410.f, 240.f)));
    float x = cam->node()->localPos().x;
    // The drift loses a tenth of the original 4.0625 in each 0.05 s frame: 0.9, 0.8 and 0.7 of it
    // give these values. The fall is linear, so it reaches zero after about 0.5 s, and the check
    // further down finds the camera at rest.
    const float expect[] = {-3.656f, -3.25f, -2.844f};
    for (float e : expect) {
        frame(0.05f);
        EXPECT_NEAR(cam->node()->localPos().x - x, e, 0.02f);
        x = cam->node()->localPos().x;
    }
    advance(0.5f);
    x = cam->node()->localPos().x;
    frame(0.05f);
    EXPECT_FLOAT_EQ(cam->node()->localPos().x, x);
    EXPECT_LT(x, start.x);

    // Two fingers spreading zoom in by 1.5, not below 40; closing or still fingers zoom out.
    touch(eng::InputEvent::touchDown(0, eng::vec2(300.f, 240.f)));
    touch(eng::InputEvent::touchDown(1, eng::vec2(500.f, 240.f)));
    // The previous finger positions are set by hand so that the comparison starts from a known gap
    // of 200. Moving to 520 makes it 220 and zooms in; 519 makes it 219, which is closing, and
    // zooms back out by the same step.
    map->old1 = eng::vec2(300.f, 240.f);
    map->old2 = eng::vec2(500.f, 240.f);
    // Read after both fingers are down, since a frame with two still fingers changes the size as
    // well.
    const float size = cam->size;
    touch(eng::InputEvent::touchMove(1, eng::vec2(520.f, 240.f)));
    EXPECT_FLOAT_EQ(cam->size, size - 1.5f);
    touch(eng::InputEvent::touchMove(1, eng::vec2(519.f, 240.f)));
    EXPECT_FLOAT_EQ(cam->size, size);
    cam->size = 40.f;
    touch(eng::InputEvent::touchMove(1, eng::vec2(600.f, 240.f)));
    EXPECT_FLOAT_EQ(cam->size, 40.f);
}

TEST_F(MapTest, TapClassification) {
    openMap();
    eng::Node* ctlSprite = node("ctl", hud->node());
    auto* sp = ctlSprite->add<eng::SpriteWidget>();
    // A width of 40 around x = 100 covers 80 to 120, so 120 is the edge itself and 121 is outside.
    sp->setSize(40, 40);
    ctlSprite->setLocalPos(eng::vec3(-300.f, 100.f, 0.f));  // UI space centre (100, 340) at 800 x 480
    map->UIlist.push_back(sp);
    EXPECT_FALSE(map->IsRightPos(eng::vec2(100.f, 340.f)));
    EXPECT_TRUE(map->IsRightPos(eng::vec2(120.f, 340.f)));  // exactly on the edge counts as the map
    EXPECT_TRUE(map->IsRightPos(eng::vec2(121.f, 340.f)));

    const eng::vec2 p = pixelOf(eng::vec3(1200.f, -500.f, 200.f));
    // A tap must start off the controls, stay within 24 pixels and be short. The rows try both
    // sides of the limits: 24 pixels passes and 25 is a drag; 0.76 s passes and 0.82 s is a hold.
    // The last row starts on the control and is refused although it ends on the map.
    struct Row {
        eng::vec2 down, up;
        float held;
        bool tap;
    } rows[] = {
        {p, p + eng::vec2(24.f, 0.f), 0.76f, true},
        {p, p, 0.82f, false},
        {p, p + eng::vec2(25.f, 0.f), 0.1f, false},
        {eng::vec2(100.f, 340.f), p, 0.1f, false},
    };
    for (const Row& r : rows) {
        // Clears the marker and moves the remembered tap far away. Otherwise a row could count as
        // a repeat of an earlier tap within 5 map units, which removes the marker instead of
        // placing it.
        map->DisableTargetPos();
        map->preTargetClickPos = eng::vec3(-1e6f);
        tapAt(r.down, r.up, r.held);
        EXPECT_EQ(draw->targetFlag, r.tap) << r.held;
    }
}

TEST_F(MapTest, TapOnTheMapPlacesTheMarkerAndRepeatsRemoveIt) {
    openMap();
    const eng::vec2 p = pixelOf(eng::vec3(1200.f, -500.f, 200.f));
    tapAt(p, p);
    EXPECT_TRUE(draw->targetFlag);
    EXPECT_NEAR(draw->targetPos.x, 1200.f, 0.5f);
    EXPECT_FLOAT_EQ(draw->targetPos.y, -493.f);
    EXPECT_NEAR(draw->targetPos.z, 200.f, 0.5f);
    // This tolerance is in city units, 5 to a map unit, so the half map unit allowed above already
    // amounts to 2.5 here.
    EXPECT_NEAR(map->tempworldpos.x, 0.f, 3.f);  // map x 200 is city x 0
    // A second tap within 5 map units removes the marker (no route: no locators here).
    const eng::vec2 q = pixelOf(eng::vec3(1202.f, -500.f, 200.f));
    tapAt(q, q);
    EXPECT_FALSE(draw->targetFlag);
    // Routed, a tap within 30 pixels of the last routed tap only removes marker and route.
    tapAt(p, p);
    // The route flag and the last routed tap are set by hand, because there are no locators in
    // this scene to build a route from.
    GlobalInf::isDrawPathInfo = true;
    map->preClickPos = p;
    tapAt(p + eng::vec2(10.f, 0.f), p + eng::vec2(10.f, 0.f));
    EXPECT_FALSE(draw->targetFlag);
    EXPECT_FALSE(GlobalInf::isDrawPathInfo);
}

TEST_F(MapTest, RoutableAreaAndSmallPhone) {
    // The area is open at its edges: x must stay inside 800 and z inside 900 in both directions,
    // so a point exactly on a limit is refused.
    EXPECT_TRUE(MiniMapController::InRouteArea(eng::vec3(799.f, 0.f, 899.f)));
    EXPECT_FALSE(MiniMapController::InRouteArea(eng::vec3(800.f, 0.f, 0.f)));
    EXPECT_FALSE(MiniMapController::InRouteArea(eng::vec3(0.f, 0.f, -900.f)));
    GlobalDefine::smallPhoneFlag = true;
    // On a small phone the way search gives up at once, and FindWay must then leave the route flag
    // down.
    EXPECT_FALSE(map->Findclickwaypoint(eng::vec3(0.f)));
    map->FindWay(eng::vec3(0.f));
    EXPECT_FALSE(GlobalInf::isDrawPathInfo);
}

TEST_F(MapTest, MarkerTaps) {
    openMap();
    const eng::vec2 rob = pixelOf(robMarker->pos());
    // While the police are after the player a mission marker brings up a message instead of the
    // briefing. policeFlag stays up for about 2 s, bracketed by the checks at 1.9 and 2.1 s, and
    // counts real time since the open map stops game time.
    PoliceLevelCtl::level = 1;
    tapAt(rob, rob);
    EXPECT_TRUE(map->policeFlag);
    EXPECT_EQ(stack->curState, GAMEUISTATE::MAP);
    EXPECT_TRUE(on(hud->outOfAmmoLabel));
    advance(1.9f);
    EXPECT_TRUE(map->policeFlag);
    advance(0.2f);
    EXPECT_FALSE(map->policeFlag);
    PoliceLevelCtl::level = 0;

    const eng::vec2 stray = pixelOf(strayMarker->pos());
    tapAt(stray, stray);
    EXPECT_EQ(stack->curState, GAMEUISTATE::MAP);
    EXPECT_FALSE(map->mapUIFlag);

    tapAt(rob, rob);
    EXPECT_EQ(hud->gameMode, GAMEMODE::ROBCAR);
    EXPECT_EQ(hud->taskIndex, 2);
    EXPECT_EQ(stack->curState, GAMEUISTATE::TASKCHECK);
    EXPECT_TRUE(map->mapUIFlag);
    EXPECT_TRUE(on(brief->node()));
    // A count of one also proves that neither the refused tap nor the stray marker had asked for
    // the view before.
    EXPECT_EQ(host.count("internalShowFeatureView"), 1);
    // Taps and pans stop while the briefing is up.
    const eng::vec3 at = cam->node()->localPos();
    touch(eng::InputEvent::touchDown(0, eng::vec2(400.f, 240.f)));
    touch(eng::InputEvent::touchMove(0, eng::vec2(450.f, 240.f)));
    EXPECT_EQ(cam->node()->localPos(), at);
}

TEST_F(MapTest, OpeningShowsTheLevelState) {
    GlobalInf::gameLevel = 0;
    GlobalInf::gameState = 4;
    ctl->sumStarNum = 21;
    openMap();
    // With 21 of 30 stars the free unlock stays shut: its button gets the other sprite and loses
    // its box, so it can't be pressed. The single paid button moves under the info of the next
    // level, index 0 here, and shows 18 as the price for the 9 missing stars.
    EXPECT_EQ(map->starNumLabel->text(), "21/30");
    auto* free0 = map->normalUnlockLevelBtn[0]->node()->find<eng::SpriteWidget>();
    EXPECT_EQ(free0->spriteName(), "huidu");
    EXPECT_FALSE(map->normalUnlockLevelBtn[0]->node()->find<eng::UiBox>()->enabled());
    EXPECT_TRUE(on(map->unlockLevelBtn));
    EXPECT_EQ(map->unlockLevelBtn->node()->parent(), map->mapLevelInfoRoot[0].get());
    EXPECT_EQ(map->unlockLevelBtn->node()->localPos(), eng::vec3(0.f, -115.f, 0.f));
    EXPECT_EQ(map->unLockLevelLabel->text(), "18");
    EXPECT_EQ(map->unlockLevelPrise, 18);
}

TEST_F(MapTest, UnlockStepsOnTheRealClock) {
    GlobalInf::gameState = 8;
    ctl->sumStarNum = 30;
    ctl->unLockLevelFlag = true;
    openMap();
    // The unlock waits at step 0 for as long as the black picture is on, so its show doesn't run
    // unseen behind the fade. Turning the picture off lets the next frame go to step 1.
    black->blackPix->setOwnActive(true);
    frame();
    EXPECT_EQ(map->unLockStape, 0);
    black->blackPix->setOwnActive(false);
    frame(0.02f);
    EXPECT_EQ(map->unLockStape, 1);
    // Step 1 lasts a little over 1.88 s and then gives way to step 7, which waits for the player's
    // tap. The tap starts step 2, which takes about one second more.
    advance(1.88f);
    EXPECT_EQ(map->unLockStape, 1);
    advance(0.06f);
    EXPECT_EQ(map->unLockStape, 7);
    map->normalUnlockLevelBtn[0]->onClick.raise(nullptr);
    EXPECT_EQ(map->unLockStape, 2);
    advance(0.98f);
    EXPECT_EQ(map->unLockStape, 2);
    // The level rises when step 2 ends, not at the tap. At that moment the value in memory and the
    // stored one change together and the pending flag falls, which lets the map be closed again.
    EXPECT_EQ(GlobalInf::gameLevel, 0);
    advance(0.06f);
    EXPECT_EQ(map->unLockStape, 4);
    EXPECT_EQ(GlobalInf::gameLevel, 1);
    EXPECT_EQ(StoreDateController::GetGameLevel(), 1);
    EXPECT_FALSE(ctl->unLockLevelFlag);
    // A second unlock in the same visit starts from the last step and needs only the tap.
    ctl->unLockLevelFlag = true;
    frame();
    EXPECT_EQ(map->unLockStape, 4);
}

TEST_F(MapTest, PaidUnlock) {
    // 18 is the exact price and must be enough; 17 is one short. The fields are set again in each
    // pass because the successful purchase changes them, and the recorded host calls are cleared
    // so that the counts belong to one pass.
    for (int gold : {18, 17}) {
        GlobalInf::gameLevel = 0;
        GlobalInf::gameState = 4;
        GlobalInf::gold = gold;
        ctl->sumStarNum = 21;
        ctl->unLockLevelFlag = false;
        map->unLockStape = 4;
        host.calls.clear();
        map->unlockLevelPrise = 18;
        map->OnClickUnLockLevelBtn(nullptr);
        if (gold == 18) {
            EXPECT_EQ(GlobalInf::gold, 0);
            // Paying joins the same sequence as the free unlock at step 2, the step its tap leads
            // to, with the pending flag raised so that the map can't be closed meanwhile.
            EXPECT_EQ(map->unLockStape, 2);
            EXPECT_TRUE(ctl->unLockLevelFlag);
            EXPECT_EQ(GlobalInf::gameState, GameStateController::MAXSTATENUM);
            EXPECT_EQ(host.count("flurryEvent_onEquipmentLevelPurchase"), 1);
        } else {
            EXPECT_EQ(GlobalInf::gold, 17);
            EXPECT_EQ(map->unLockStape, 4);
            EXPECT_FALSE(ctl->unLockLevelFlag);
            // Being short takes no gold and starts no unlock. The player is sent to the charge
            // page for levels, and the game state stays as it was.
            EXPECT_EQ(GlobalInf::chargeShowType, CHARGESHOWTYPE::LEVEL);
            EXPECT_EQ(host.count("flurryEvent_onChargeLevel"), 1);
            EXPECT_EQ(GlobalInf::gameState, 4);
        }
    }
}

TEST_F(MapTest, LightLabelsFollowTheGuidance) {
    GlobalInf::newUserFlag = true;
    GlobalInf::gameState = 3;
    lights->EnableLightLabel();
    // At state 3 the first three labels are on; by state 11 the whole list of twelve is.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(lights->lightLabelNew[i]->ownActive(), i < 3) << i;
    GlobalInf::gameState = 11;
    lights->EnableLightLabel();
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(lights->lightLabelNew[i]->ownActive());
    lights->DisableLightLabel();
    // The check looks at the root, since switching it off hides the labels beneath it whatever
    // their own flags say.
    EXPECT_FALSE(lights->lightLabelRoot->ownActive());
}

}  // namespace
}  // namespace city::test
