// The car manager: the door zone and the get-on button rules, the far-away check of the saved vehicle, the
// nearest-vehicle search, and parking the saved vehicle at a mission's exit point.
#include "game/ai/AICarPoolController.h"
#include "game/city/GameController.h"
#include "game/foundation/GlobalInf.h"
#include "game/missions/RobMotorModeController.h"
#include "game/missions/TaskLabelController.h"
#include "game/player/CarManage.h"
#include "game/player/tests/VehicleFixture.h"

namespace city::test {
namespace {

class CarManageTest : public VehicleTest {
  protected:
    void SetUp() override {
        VehicleTest::SetUp();
        floor();
        player = makePlayer();
        cm = make<CarManage>("CarManage");
        cm->player = player;
        pool = make<AICarPoolController>("CarPool");
        gc = make<GameController>("Game");
    }
    /// A car in the traffic pool's active list.
    CarController* traffic(eng::vec3 pos) {
        CarController* c = makeCar(pos);
        pool->enableList.push_back(c->AICarCtl.get());
        return c;
    }
    /// Puts the player at local in the frame of v's get-on point and runs the manager's frame.
    bool buttonAt(VechicleController* v, eng::vec3 local) {
        player->node()->setPos(v->getOnPoint->toWorld(local));
        ui->getOnCarBtnFlag = !ui->getOnCarBtnFlag;  // neither answer is left over
        frame();
        return ui->getOnCarBtnFlag;
    }

    PlayerController* player = nullptr;
    CarManage* cm = nullptr;
    AICarPoolController* pool = nullptr;
    GameController* gc = nullptr;
};

TEST_F(CarManageTest, TheDoorZoneOffersTheButton) {
    CarController* c = traffic(eng::vec3(10.f, 0.f, 0.f));
    c->getOnPoint->attach(nullptr);  // a door frame at the origin keeps the zone's edges exact in floats
    c->getOnPoint->setPose(eng::vec3(0.f), eng::quat(1.f, 0.f, 0.f, 0.f));
    struct Row {
        eng::vec3 local;
        bool offered;
    };
    for (const Row r :
         {Row{{-1.f, 0.f, -1.f}, true}, Row{{1.5f, 0.f, -1.f}, false}, Row{{-1.f, 0.f, 0.3f}, false},
          Row{{-3.f, 0.f, -1.f}, false}, Row{{1.4f, 0.f, 0.2f}, true}})
        EXPECT_EQ(buttonAt(c, r.local), r.offered) << r.local.x << " " << r.local.z;
}

TEST_F(CarManageTest, PoliceCarsDrivingZeroTheDeadAndTheDriver) {
    CarController* police = traffic(eng::vec3(10.f, 0.f, 0.f));
    police->AICarCtl->policeFlag = true;
    police->AICarCtl->moveFlag = true;
    EXPECT_FALSE(buttonAt(police, {-1.f, 0.f, -1.f})) << "a moving police car";
    police->AICarCtl->moveFlag = false;
    EXPECT_TRUE(buttonAt(police, {-1.f, 0.f, -1.f})) << "a parked police car";
    pool->enableList.clear();

    CarController* car = traffic(eng::vec3(-10.f, 0.f, 0.f));
    gc->curGameMode = GAMEMODE::DRIVING0;
    EXPECT_FALSE(buttonAt(car, {-1.f, 0.f, -1.f})) << "a traffic car in DRIVING0";
    pool->enableList.clear();
    CarController* own = makeCar(eng::vec3(-30.f, 0.f, 0.f));
    cm->playerCar = own;
    EXPECT_TRUE(buttonAt(own, {-1.f, 0.f, -1.f})) << "the saved car in DRIVING0";

    player->curState = PLAYERSTATE::DIE;
    ui->getOnCarBtnFlag = true;
    frame();
    EXPECT_FALSE(ui->getOnCarBtnFlag);
    // In CAR the manager leaves the button and the search alone (the HUD has the driving case).
    player->curState = PLAYERSTATE::CAR;
    cm->nearestCar = nullptr;
    frame();
    EXPECT_EQ(cm->nearestCar.get(), nullptr);
}

TEST_F(CarManageTest, TheSavedCarHidesBeyond100UnitsAtTheNext5SecondCheck) {
    CarController* own = makeCar();
    cm->playerCar = own;
    player->node()->setPos(eng::vec3(100.f, 0.f, 0.f));
    advance(5.1f);
    EXPECT_TRUE(own->node()->isActive()) << "exactly 100 units";
    player->node()->setPos(eng::vec3(101.f, 0.f, 0.f));
    advance(4.8f);
    EXPECT_TRUE(own->node()->isActive()) << "not before the next check";
    advance(0.4f);
    EXPECT_FALSE(own->node()->isActive());
    EXPECT_NE(cm->GetNearestCar(), own) << "a hidden car is never offered";
    player->node()->setPos(eng::vec3(50.f, 0.f, 0.f));
    advance(5.1f);
    EXPECT_TRUE(own->node()->isActive());

    GlobalInf::firstOpenGameFlag = true;  // the first-launch tutorial never hides it
    player->node()->setPos(eng::vec3(300.f, 0.f, 0.f));
    advance(11.f);
    EXPECT_TRUE(own->node()->isActive());
}

TEST_F(CarManageTest, TheNearestVehicleComparesTheBestsDoorWithTheCandidatesPosition) {
    // A's get-on point is 5 away, B's position 3: B wins although B's own door may be farther.
    CarController* a = traffic(eng::vec3(20.f, 0.f, 0.f));
    a->getOnPoint->setPos(eng::vec3(5.f, 0.f, 0.f));
    CarController* b = traffic(eng::vec3(0.f, 0.f, 3.f));
    b->getOnPoint->setPos(eng::vec3(0.f, 0.f, 9.f));
    EXPECT_EQ(cm->GetNearestCar(), b);

    // A tie keeps the earlier candidate.
    pool->enableList.clear();
    CarController* c = traffic(eng::vec3(30.f, 0.f, 0.f));
    c->getOnPoint->setPos(eng::vec3(4.f, 0.f, 0.f));
    CarController* d = traffic(eng::vec3(0.f, 0.f, -4.f));
    EXPECT_EQ(cm->GetNearestCar(), c);
    (void)d;

    // In ROBMOTOR the target bike one unit away wins.
    auto* mode = make<RobMotorModeController>("RobMotor");
    gc->robMotorMode = mode;
    gc->curGameMode = GAMEMODE::ROBMOTOR;
    PlayerMotorController* bike = makeBike(eng::vec3(1.f, 0.f, 0.f));
    mode->targetMotor = bike;
    EXPECT_EQ(cm->GetNearestCar(), bike);

    // A previous result put back in the pool (inactive, out of the list) is not returned again.
    gc->curGameMode = GAMEMODE::NORMAL;
    pool->enableList.clear();
    cm->tempCar = c;
    c->node()->setActiveTree(false);
    EXPECT_EQ(cm->GetNearestCar(), nullptr);
    // With no vehicle at all the button keeps its state.
    ui->getOnCarBtnFlag = true;
    frame();
    EXPECT_TRUE(ui->getOnCarBtnFlag);
}

TEST_F(CarManageTest, ParkingTheSavedCarNeedsAMissionRecord) {
    CarController* own = makeCar(eng::vec3(7.f, 0.f, 7.f));
    cm->playerCar = own;
    cm->ResetPlayerCarPos();
    EXPECT_EQ(own->node()->pos(), eng::vec3(7.f, 0.f, 7.f)) << "no record: the car stays";

    auto* tasks = make<TaskLabelController>("Tasks");
    tasks->lastInfo.exitPlayerCarPos = eng::vec3(-20.f, 0.f, 40.f);
    tasks->lastInfo.exitPlayerCarAngle = eng::vec3(0.f, 90.f, 0.f);
    tasks->SetLastInfo(tasks->lastInfo);
    own->carHealth->healthVal = 20.f;
    own->node()->setActiveTree(false);
    cm->ResetPlayerCarPos();
    EXPECT_NEAR(eng::distance(own->node()->pos(), eng::vec3(-20.f, 0.f, 40.f)), 0.f, 1e-4f);
    EXPECT_NEAR(eng::heading(own->node()->fwd()), 90.f, 1e-3f);
    EXPECT_TRUE(own->node()->isActive());
    EXPECT_FLOAT_EQ(own->carHealth->healthVal, own->carHealth->maxHealthVal);
}

}  // namespace
}  // namespace city::test
