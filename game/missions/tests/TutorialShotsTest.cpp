// The first-launch tutorial's panels drawn offscreen over the shipped city: the welcome panel and the
// steering chooser at the screen's centre, with the city still seen round them. Each writes
// build/test/screenshots/<name>.png.
#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "game/gameui/tests/OffscreenCity.h"
#include "game/missions/GameSenceTutorialController.h"

namespace city::test {
namespace {

struct TutorialShot : OffscreenCity {
    GameSenceTutorialController* tut = nullptr;

    void SetUp() override {
        GameSenceTutorialController::instance = nullptr;
        OpenCity("tutorial", [] { GlobalInf::firstOpenGameFlag = true; });
        ASSERT_FALSE(HasFatalFailure());
        tut = GameSenceTutorialController::instance.get();
        ASSERT_TRUE(tut);
    }
    void TearDown() override {
        OffscreenCity::TearDown();
        GameSenceTutorialController::instance = nullptr;
    }
};

TEST_F(TutorialShot, WelcomePanelAtTheCentreOverTheCity) {
    ASSERT_EQ(tut->curState, GAMETUTORIALSTATE::WELCOME);
    const eng::Image img = shoot("tutorial_welcome");
    // The panel's back on both sides of its text, the same colour left and right of the centre.
    EXPECT_TRUE(same(at(img, -250, 0), at(img, 250, 0))) << "one panel across the centre";
    EXPECT_GT(bright(img, 0, 30, 320, 70), 100) << "the welcome text";
    EXPECT_FALSE(same(at(img, -250, 0), at(img, -390, 230))) << "the city round the panel";
}

TEST_F(TutorialShot, SteeringChooserAtTheCentreOverTheCity) {
    tut->turtialUIRoot->setOwnActive(false);  // as the welcome's continue left it
    tut->SetState(GAMETUTORIALSTATE::PRE_DRIVEMODE);
    frames(1);
    ASSERT_EQ(tut->curState, GAMETUTORIALSTATE::DRIVEMODE);
    const eng::Image img = shoot("tutorial_chooser");
    EXPECT_GT(bright(img, 0, 125, 300, 30), 40) << "the chooser's title";
    EXPECT_GT(bright(img, -115, -35, 120, 24), 20) << "the buttons caption";
    EXPECT_TRUE(same(at(img, -240, -140), at(img, 240, -140))) << "one panel across the centre";
    EXPECT_FALSE(same(at(img, -240, -140), at(img, -390, 230))) << "the city round the panel";
}

}  // namespace
}  // namespace city::test
