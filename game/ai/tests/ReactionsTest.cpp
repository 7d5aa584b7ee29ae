// Reactions: offences by kind, the car-contact rule, the kill counters, the ragdoll push, alarms, the
// stats lookup, shots lost after the gun state, and the sensors.
#include <functional>

#include "engine/audio/Audio.h"
#include "engine/audio/Voice.h"
#include "engine/physics/Body.h"
#include "engine/render/View.h"
#include "engine/ui/TextWidget.h"
#include "game/ai/AIDetect.h"
#include "game/ai/AIInfoList.h"
#include "game/ai/AIManage.h"
#include "game/ai/AISideDetect.h"
#include "game/ai/tests/AIFixture.h"
#include "game/city/GameController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalInf.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/KillLabelController.h"
#include "game/missions/CarKillingModeControllor.h"
#include "game/missions/SurvivalModeController.h"

namespace city::test {
namespace {

using S = AISTATE;

// People are created with a chosen kind and attitude, something is done to them (a shot, a punch,
// a car contact, an alarm), and the effect is read from their state, the wanted score, the kill
// counters, the sounds or the HUD. The score and the kill counters are static and outlive a case,
// so the tests either zero them or compare with values taken before. Most loops switch a person
// off once his case is done, which keeps him from disturbing the next one.
class ReactionsTest : public AITest {
  protected:
    void SetUp() override {
        AITest::SetUp();
        // Each offence a power of ten, so the score spells out how often each was raised.
        wanted = make<PoliceLevelCtl>("Wanted");
        wanted->attackPerson = 1;
        wanted->killPerson = 10;
        wanted->attackPolice = 100;
        wanted->killPolice = 1000;
        wanted->scratchPerson = 10000;
        wanted->crashPerson = 100000;
        wanted->crashPolice = 1000000;
        // The score is static, so a value from an earlier test would spoil the digits. Read as
        // digits, a score of 11 means one attack and one kill of a person, and 20 would mean two
        // kills.
        PoliceLevelCtl::score = 0;
        car = world().create("PlayerCar");
    }
    // By default the person stands 5 ahead of the origin and looks back along -z, towards the car.
    // His kind and flags are set inside the callback of npc(), not after it has returned.
    AIController* person(NPCTYPE type, bool hostile = false, bool police = false,
                         eng::vec3 pos = {0.f, 0.f, 5.f}) {
        return npc(pos, eng::vec3(0.f, 0.f, -1.f), [&](AIController& a) {
            a.type = type;
            a.attackFlag = hostile;
            a.policeFlag = police;
        });
    }
    PoliceLevelCtl* wanted = nullptr;
    eng::Node* car = nullptr;  ///< at the origin facing +z
};

TEST_F(ReactionsTest, OffencesAreRaisedOncePerLifeAndByKind) {
    struct Case {
        const char* what;
        std::function<void()> act;
        int score;
    };
    AIController* ped = person(NPCTYPE::NORMALWHITE);
    AIController* gang = person(NPCTYPE::GANSTARBLACK_HG, true);
    // The two who are to be run over stand almost at the car's origin and on its centre line, so a
    // contact at 25 counts as a hit and not as a brush.
    AIController* officer = person(NPCTYPE::POLICE1_HG, false, true, eng::vec3(0.f, 0.f, 0.2f));
    AIController* runOver = person(NPCTYPE::NORMALWOMEN, false, false, eng::vec3(0.f, 0.f, 0.3f));
    // The second shot adds nothing, so the pedestrian's sum is 1 + 10 and not 2 + 10. The hostile
    // gangster costs nothing, and a death under the car raises the crash offence alone, without
    // the attack or kill one on top.
    const Case cases[] = {{"pedestrian shot twice, then killed",
                           [&] {
                               ped->OnShotted(player, 10.f);
                               ped->OnShotted(player, 10.f);
                               ped->OnShotted(player, 500.f);
                           },
                           1 + 10},
                          {"gangster shot and killed", [&] { gang->OnShotted(player, 500.f); }, 0},
                          {"officer run over at 25", [&] { officer->OnCarContact(car, 25.f); }, 1000000},
                          {"pedestrian run over at 25", [&] { runOver->OnCarContact(car, 25.f); }, 100000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PoliceLevelCtl::score = 0;
        c.act();
        EXPECT_EQ(PoliceLevelCtl::score, c.score);
    }
    EXPECT_TRUE(officer->dieFlag);
    EXPECT_TRUE(runOver->dieFlag);
}

TEST_F(ReactionsTest, TheCarContactRuleKillsOnTheLineAndOtherwiseDodges) {
    struct Case {
        const char* what;
        float speed, lateral;
        int contacts;
        bool killed;
        // The rows fix the rule from both sides: a kill needs a speed above 20 in either direction
        // and a sideways offset below 0.65. So -25 at 0.64 kills, -25 at 0.65 does not, and
        // neither does exactly 20 on the centre line.
        int scratches, dodgeEntries;
    } cases[] = {{"brushed at 25, lateral 1.0, twice", 25.f, 1.f, 2, false, 1, 1},
                 {"touched at 15, three times", 15.f, 1.f, 3, false, 1, 3},
                 {"speed -25 at lateral 0.64", -25.f, 0.64f, 1, true, 0, 0},
                 {"speed -25 at lateral 0.65", -25.f, 0.65f, 1, false, 1, 1},
                 {"speed exactly 20 on the line", 20.f, 0.f, 2, false, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PoliceLevelCtl::score = 0;
        AIController* ai = person(NPCTYPE::NORMALWHITE, false, false, eng::vec3(c.lateral, 0.f, 2.f));
        ai->ChangeState(S::WALK);
        int entries = 0;
        for (int i = 0; i < c.contacts; ++i) {
            // The pause lets the dodge timer grow, so that a restart at the next contact can be
            // seen as a drop in timeCount.
            advance(0.1f);
            const float before = ai->dodgeState.timeCount;
            ai->OnCarContact(car, c.speed);
            // The first contact counts as an entry if it leads to the dodge state, later ones only
            // if the timer fell back. At 15 three contacts give three entries; at 25 the second
            // brush leaves the running dodge alone and the count stays 1.
            if (state(ai) == S::DODGE && (i == 0 || ai->dodgeState.timeCount < before)) ++entries;
        }
        EXPECT_EQ(ai->dieFlag, c.killed);
        // A person is scratched at most once in his life, however many contacts follow, and a kill
        // brings 100000 with no scratch added.
        EXPECT_EQ(PoliceLevelCtl::score, 10000 * c.scratches + (c.killed ? 100000 : 0));
        EXPECT_EQ(entries, c.dodgeEntries);
        // He stands close to where the next case puts its person, so he is switched off first.
        ai->node()->setOwnActive(false);
    }
}

TEST_F(ReactionsTest, ACarCriesOutOfThePersonItTouchesSlowlyOrRunsOverButNotOneItBrushesFast) {
    engine->addModule(std::make_unique<eng::Audio>());
    GlobalInf::soundFlag = true;
    eng::Node* root = world().create("Audio");
    auto* ac = root->add<AudioController>();
    auto voice = [&](const char* name) {
        eng::Voice* v = world().create(name, root)->add<eng::Voice>();
        // The voice needs real samples to be found playing; kRate of them last far longer than the
        // instant between the contact and the check.
        v->setSound(eng::Sound::fromSamples(std::vector<float>(eng::Sound::kRate, 0.1f)));
        return v;
    };
    ac->audioManScream = voice("man");
    ac->audioManScream2 = voice("man2");
    ac->audioWomenScream = voice("women");
    ac->audioWomenScream2 = voice("women2");
    ac->audioCarHitHuman = voice("hit");
    // The controller was added before its voices existed, so its creation step is run by hand once
    // they are assigned.
    ac->onCreate();
    // Either variant of a scream counts; stopping them lets the next contact show again.
    auto heard = [](std::initializer_list<eng::Voice*> vs) {
        bool any = false;
        for (eng::Voice* v : vs) {
            // There is no early return on the first playing voice, because the rest must be
            // stopped too or they would count for the next contact.
            any = any || v->isPlaying();
            v->stop();
        }
        return any;
    };
    struct Case {
        const char* what;
        NPCTYPE type;
        float speed, lateral;
        int contacts;
        // A slow touch cries out at every contact, even though it is scored as a scratch just
        // once. A brush above 20 stays silent, and a run over brings both the scream and the hit
        // sound.
        bool cries, hit;
    } cases[] = {{"man touched at 15, three times", NPCTYPE::NORMALWHITE, 15.f, 1.f, 3, true, false},
                 {"woman touched at 15", NPCTYPE::NORMALWOMEN, 15.f, 1.f, 1, true, false},
                 {"man brushed at 25, twice", NPCTYPE::NORMALWHITE, 25.f, 1.f, 2, false, false},
                 {"woman run over at 30", NPCTYPE::NORMALWOMEN2, 30.f, 0.f, 1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AIController* ai = person(c.type, false, false, eng::vec3(c.lateral, 0.f, 2.f));
        // NORMALWHITE is the one male kind among these cases, so this test is enough here but
        // would be wrong for a new row with another male kind.
        const bool woman = c.type != NPCTYPE::NORMALWHITE;
        ai->ChangeState(S::WALK);
        for (int i = 0; i < c.contacts; ++i) {
            SCOPED_TRACE(i);
            advance(0.1f);
            ai->OnCarContact(car, c.speed);
            // Both groups of screams are checked at every contact, so a voice of the wrong sex
            // fails the case as well as a silent one.
            EXPECT_EQ(heard({ac->audioManScream.get(), ac->audioManScream2.get()}), c.cries && !woman);
            EXPECT_EQ(heard({ac->audioWomenScream.get(), ac->audioWomenScream2.get()}), c.cries && woman);
            EXPECT_EQ(heard({ac->audioCarHitHuman.get()}), c.hit);
        }
        ai->node()->setOwnActive(false);
    }
}

TEST_F(ReactionsTest, DeathsCountByWeaponAndKind) {
    struct Case {
        const char* what;
        NPCTYPE type;
        bool police;
        std::function<void(AIController*)> kill;
        std::vector<int*> counted;  // besides the three totals
    };
    auto punch = [&](AIController* a) { a->OnPunched(player, 500.f); };
    // The weapon is taken from the player's state at the moment of the shot, so the state is set
    // just before it and put back for the cases that follow.
    auto handGun = [&](AIController* a) {
        player->curState = PLAYERSTATE::HANDGUN;
        a->OnShotted(player, 500.f);
        player->curState = PLAYERSTATE::NORMAL;
    };
    // A weapon counter rises only when that weapon did all the harm: the one punched for 1 and
    // then shot dead counts for neither punch nor hand gun. Damage dealt straight to the health
    // has no weapon at all, which leaves the counters by kind.
    const Case cases[] = {{"punched only",
                           NPCTYPE::NORMALWHITE,
                           false,
                           punch,
                           {&GlobalInf::punchKillNum, &GlobalInf::totalKillCitizens}},
                          {"punched then shot",
                           NPCTYPE::NORMALWHITE,
                           false,
                           [&](AIController* a) {
                               a->OnPunched(player, 1.f);
                               handGun(a);
                           },
                           {&GlobalInf::totalKillCitizens}},
                          {"hand gun only",
                           NPCTYPE::NORMALWHITE,
                           false,
                           handGun,
                           {&GlobalInf::handGunKillNum, &GlobalInf::totalKillCitizens}},
                          {"run over",
                           NPCTYPE::NORMALWHITE,
                           false,
                           [&](AIController* a) { a->OnCarContact(car, 30.f); },
                           {&GlobalInf::carKillNum, &GlobalInf::totalKillCitizens}},
                          {"officer",
                           NPCTYPE::POLICE1_HG,
                           true,
                           [&](AIController* a) { a->healthCtl->Damaged(500.f); },
                           {&GlobalInf::policeKillNum, &GlobalInf::dailyKillPoliceNum}},
                          {"kind 3",
                           NPCTYPE::GANSTARBLACK_HG,
                           false,
                           [&](AIController* a) { a->healthCtl->Damaged(500.f); },
                           {&GlobalInf::totalKillGangsters, &GlobalInf::dailyKillGangstarNum}},
                          {"kind 14",
                           NPCTYPE::NORMALWOMEN,
                           false,
                           [&](AIController* a) { a->healthCtl->Damaged(500.f); },
                           {&GlobalInf::totalKillCitizens}}};
    // This includes counters that a given case should leave alone. The machine gun one appears in
    // no case, so it must stay unchanged throughout.
    std::vector<int*> all = {
        &GlobalInf::punchKillNum,       &GlobalInf::handGunKillNum,       &GlobalInf::machineGunKillNum,
        &GlobalInf::carKillNum,         &GlobalInf::policeKillNum,        &GlobalInf::dailyKillPoliceNum,
        &GlobalInf::totalKillGangsters, &GlobalInf::dailyKillGangstarNum, &GlobalInf::totalKillCitizens};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> before;
        // The counters keep growing from case to case, so the loop compares differences and never
        // absolute values.
        for (int* v : all) before.push_back(*v);
        const int total = GlobalInf::totalKillNum, cur = GlobalInf::curKill, daily = GlobalInf::dailyKillNum;
        AIController* ai = person(c.type, false, c.police, eng::vec3(0.f, 0.f, 0.2f));
        c.kill(ai);
        EXPECT_TRUE(ai->dieFlag);
        // Counters outside the case's list must show a difference of 0, so a death booked to the
        // wrong weapon or kind fails too.
        for (size_t i = 0; i < all.size(); ++i) {
            const bool counted = std::find(c.counted.begin(), c.counted.end(), all[i]) != c.counted.end();
            EXPECT_EQ(*all[i] - before[i], counted ? 1 : 0) << "counter " << i;
        }
        EXPECT_EQ(GlobalInf::totalKillNum - total, 1);
        EXPECT_EQ(GlobalInf::curKill - cur, 1);
        EXPECT_EQ(GlobalInf::dailyKillNum - daily, 1);
        ai->node()->setOwnActive(false);
    }
}

TEST_F(ReactionsTest, TheRagdollTakesThePoseByChildIndexAndIsThrownAwayUnlessRunOver) {
    auto* rags = make<RagDollPool>("RagDollPool");
    // The model's children in order: Waist (Neck), Hips, HandR; the ragdoll has the same order.
    rags->normalWhitePreferb =
        tmpl(R"({"format":1,"kind":"template","name":"Rag","nodes":[{"id":1,"name":"Rag",
        "children":[{"id":2,"name":"Waist","comps":[{"id":3,"type":"Body"},{"id":4,"type":"BoxShape"}],
                     "children":[{"id":5,"name":"Neck"}]},
                    {"id":6,"name":"Hips","comps":[{"id":7,"type":"Body"},{"id":8,"type":"BoxShape"}]},
                    {"id":9,"name":"HandR"}]}]})");
    rags->normalWhiteCount = 0;
    for (bool byCar : {false, true}) {
        SCOPED_TRACE(byCar ? "run over" : "shot");
        AIController* ai =
            person(NPCTYPE::NORMALWHITE, false, false, eng::vec3(0.f, 0.f, byCar ? 0.2f : 5.f));
        eng::Node* model = ai->anima->node();
        // The pose is changed before the death, a position on the first child and a rotation one
        // level deeper, so the ragdoll's match can only come from copying and must reach
        // grandchildren.
        model->child(0)->setLocalPos(eng::vec3(0.f, 1.f, 0.1f));
        model->child(0)->child(0)->setLocalEuler(eng::vec3(0.f, 30.f, 0.f));
        if (byCar)
            ai->OnCarContact(car, 30.f);
        else
            ai->OnShotted(player, 500.f);
        // The ragdoll hangs under the person's own node and takes the place of the model, which is
        // hidden at the same moment.
        eng::Node* rag = ai->ragDollObj.get();
        ASSERT_NE(rag, nullptr);
        EXPECT_EQ(rag->parent(), ai->node());
        EXPECT_TRUE(rag->isActive());
        EXPECT_FALSE(model->isActive());
        EXPECT_EQ(rag->child(0)->localPos(), eng::vec3(0.f, 1.f, 0.1f));
        EXPECT_NEAR(rag->child(0)->child(0)->localEuler().y, 30.f, 1e-3f);
        const eng::vec3 v = rag->child(0)->find<eng::Body>()->velocity();
        // The shot comes from the origin along +z, so the push is (0, 0.2, 1) brought to length
        // 30: divided by 1.02 that is about 5.9 up and 29.4 away. After a run over the body gets
        // no push.
        const eng::vec3 push = byCar ? eng::vec3(0.f) : eng::safeNormal(eng::vec3(0.f, 0.2f, 1.f)) * 30.f;
        EXPECT_NEAR(eng::distance(v, push), 0.f, 1e-3f);
        EXPECT_EQ(rag->child(1)->find<eng::Body>()->velocity(), eng::vec3(0.f)) << "only the first body";
        ai->node()->setOwnActive(false);
    }
}

TEST_F(ReactionsTest, ACountingMissionShowsItsNewKillCountTwoUnitsAboveTheBody) {
    // The HUD's camera looks along +z from 2 up: a point 2 above a body on the axis maps to the centre.
    eng::Node* camNode = world().create("HudCam");
    camNode->setPos(eng::vec3(0.f, 2.f, 0.f));
    auto* hud = make<GameUIController>("HUD");
    hud->mainCam = camNode->add<eng::View>();
    eng::Node* labelNode = world().create("KillLabel", hud->node());
    auto* kill = labelNode->add<KillLabelController>();
    kill->label = world().create("Text", labelNode)->add<eng::TextWidget>();
    labelNode->setOwnActive(false);
    hud->killLabel = kill;
    auto* gc = make<GameController>("GameController");
    auto* survival = make<SurvivalModeController>("Survival");
    auto* carKilling = make<CarKillingModeControllor>("CarKilling");
    // A short run lets the newly made controllers start up before the cases set the game mode by
    // hand.
    advance(0.02f);
    struct Case {
        const char* what;
        GameModeController* mode;
        GAMEMODE value;
        bool hostile, byCar;
        // Survival counts kills of the hostile and keeps counting from case to case, so its rows
        // depend on their order: 1, then 2. Car killing counts a pedestrian run over, but neither
        // one who was shot nor a hostile who was run over.
        const char* shown;  // null: the label stays hidden
    } cases[] = {{"free roam", nullptr, GAMEMODE::NORMAL, false, false, nullptr},
                 {"survival, first kill", survival, GAMEMODE::SURVIVAL, true, false, "1"},
                 {"survival, second kill", survival, GAMEMODE::SURVIVAL, true, false, "2"},
                 {"car killing, shot", carKilling, GAMEMODE::CARKILLING, false, false, nullptr},
                 {"car killing, hostile run over", carKilling, GAMEMODE::CARKILLING, true, true, nullptr},
                 {"car killing, pedestrian run over", carKilling, GAMEMODE::CARKILLING, false, true, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A label shown by the case before would still be visible and hold its number, which would
        // pass for the result of this one.
        labelNode->setOwnActive(false);
        kill->label->setText("");
        // The mode object and its value are two separate fields and are changed together; free
        // roam has no object.
        gc->curMode = c.mode;
        gc->curGameMode = c.value;
        AIController* ai = person(c.hostile ? NPCTYPE::GANSTARBLACK_HG : NPCTYPE::NORMALWHITE, c.hostile,
                                  false, eng::vec3(0.f, 0.f, c.byCar ? 0.2f : 10.f));
        if (c.byCar)
            ai->OnCarContact(car, 30.f);
        else
            ai->OnShotted(player, 500.f);
        ASSERT_TRUE(ai->dieFlag);
        EXPECT_EQ(labelNode->isActive(), c.shown != nullptr);
        if (c.shown) {
            EXPECT_EQ(kill->label->text(), c.shown);
            // The position is checked for shot bodies, which lie 10 ahead on the camera's axis.
            // Two above them is the camera's own height, so the label belongs at 0, 0.
            if (!c.byCar) {
                EXPECT_NEAR(labelNode->localPos().x, 0.f, 1e-2f);
                EXPECT_NEAR(labelNode->localPos().y, 0.f, 1e-2f);
            }
        }
        ai->node()->setOwnActive(false);
    }
}

TEST_F(ReactionsTest, AGroupAlarmRaisesItsMembersStrictlyInsideItsReachButNotTheOneAtItsCentre) {
    AIController* atCentre = person(NPCTYPE::NORMALWHITE, false, false, eng::vec3(0.f, 0.f, 10.f));
    AIController* near = person(NPCTYPE::NORMALWHITE, false, false, eng::vec3(7.f, 0.f, 10.f));  // d² 49
    AIController* edge = person(NPCTYPE::NORMALWHITE, false, false, eng::vec3(5.f, 0.f, 15.f));  // d² 50
    AIController* outsider = person(NPCTYPE::NORMALWHITE, false, false, eng::vec3(1.f, 0.f, 10.f));
    eng::Node* n = world().create("Group");
    // The group is inactive until its list is filled, because it writes itself into its members'
    // aiManage on activation and would otherwise find nobody.
    n->setOwnActive(false);
    auto* group = n->add<AIManage>();
    // The null entry stands for a member that is gone; both the activation and the alarm have to
    // pass over it.
    group->ai = {atCentre, near, edge, nullptr};
    n->setOwnActive(true);
    EXPECT_EQ(near->aiManage.get(), group) << "the group names itself to its members";
    EXPECT_EQ(outsider->aiManage.get(), nullptr);
    for (AIController* a : {atCentre, near, edge, outsider}) a->ChangeState(S::WALK);
    // The reach compares squared distances with 50: 7 * 7 = 49 is inside, 5 * 5 + 5 * 5 = 50 is
    // already outside. A distance of 0 is left out as well, so the person at the centre keeps
    // walking.
    group->OnAlarm(eng::vec3(0.f, 0.f, 10.f));
    EXPECT_EQ(state(near), S::AFRAID);
    EXPECT_EQ(state(atCentre), S::WALK);
    EXPECT_EQ(state(edge), S::WALK);
    EXPECT_EQ(state(outsider), S::WALK) << "not in the group";
    EXPECT_EQ(group->GetNearestNPC(eng::vec3(0.f)), nullptr) << "nobody is on screen headless";
}

TEST_F(ReactionsTest, AlarmsFrightenPedestriansAndArmTheHostileAndThePolice) {
    AIController* ped = person(NPCTYPE::NORMALWHITE);
    ped->ChangeState(S::WALK);
    ped->OnAlarm();
    EXPECT_EQ(state(ped), S::AFRAID);
    EXPECT_TRUE(ped->alarmFlag);
    // Time has to pass before the second alarm, so that the stored sumTime belongs to a state
    // already under way and a restart could be told from no reaction.
    advance(0.2f);
    const float afraidFor = ped->afraidState.sumTime;
    ped->OnAlarm();
    EXPECT_EQ(ped->afraidState.sumTime, afraidFor) << "already afraid: nothing";

    AIController* mg = person(NPCTYPE::GANSTARBLACK_MG, true);
    // The flag decides which gun state an alarm leads to, so it is set to match the kind before
    // the alarm is raised.
    mg->machineGunFlag = true;
    mg->ChangeState(S::WALK);
    mg->OnAlarm();
    EXPECT_EQ(state(mg), S::MACHINEGUN);

    AIController* officer = person(NPCTYPE::POLICE1_HG, false, true);
    officer->handGunFlag = true;
    officer->ChangeState(S::WALK);
    officer->OnAlarm();
    EXPECT_EQ(state(officer), S::HANDGUN);
    EXPECT_TRUE(officer->chasingStartFlag);
    EXPECT_EQ(officer->chasingStartPos, officer->node()->pos());
    advance(0.2f);
    const float drawnFor = officer->handGunState.sumTime;
    // He is moved so that the two parts of a repeated alarm can be told apart: the chase start
    // must follow him to the new place, while the gun state and its time go on undisturbed.
    officer->node()->setPos(eng::vec3(3.f, 0.f, 5.f));
    officer->OnAlarm();
    officer->OnAlarm();
    EXPECT_EQ(state(officer), S::HANDGUN);
    EXPECT_EQ(officer->handGunState.sumTime, drawnFor) << "his gun state is kept";
    EXPECT_EQ(officer->chasingStartPos, eng::vec3(3.f, 0.f, 5.f)) << "the chase record is refreshed";
}

TEST_F(ReactionsTest, AShotInFlightIsLostOnceItsGunnerWasPunchedOutOfTheGunState) {
    shootablePlayer();
    makeGunPools();
    AIController* ai = person(NPCTYPE::GANSTARBLACK_HG, true);
    ai->handGunFlag = true;
    ai->gunInfo->damage = 7.f;  // copied into the held gun at each entry
    ai->ChangeState(S::HANDGUN);
    const float full = player->healCtl->healthVal;
    // The hit is due in 0.1 s, but the punch takes him out of the gun state first. When the time
    // is up, the shot must not land, so the health is still full after 0.12 s.
    ai->InvokeBulletAttack(0.1f);
    ai->OnPunched(player, 1.f);
    advance(0.12f);
    EXPECT_EQ(player->healCtl->healthVal, full);
    // This second shot is called for while he is still out of the gun state, and it must be lost
    // too. The final check covers it: the health falls by a single 7, from the last shot, not by
    // 14.
    ai->InvokeBulletAttack(0.0f);
    advance(0.6f);  // back in the gun state by now, with a new shot landing
    ai->InvokeBulletAttack(0.02f);
    advance(0.04f);
    EXPECT_FLOAT_EQ(player->healCtl->healthVal, full - 7.f);
}

TEST_F(ReactionsTest, StatsLookupsClampTheLevelAndRefuseAKindWithoutARow) {
    auto* stats = make<AIInfoList>("Registry");
    stats->aiData.resize(13);
    // Each record's health spells out its place as 100 times the kind plus the level. Kind 3 with
    // the level 7 cut down to 3 therefore gives 303.
    for (int k = 0; k < 13; ++k)
        for (int l = 0; l < 4; ++l) stats->aiData[k].infoList.push_back(AIInfo{100 * k + l});
    const AIInfo* high = stats->GetAIInfo(3, 7);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(high->health, 303) << "the level-3 record";
    // The 13 kinds run from 0 to 12, so 13 is the first without a row. Unlike the level, a kind
    // out of range is refused with null and not moved to the nearest row.
    EXPECT_EQ(stats->GetAIInfo(13, 0), nullptr);
    EXPECT_EQ(stats->GetAIInfo(-1, 0), nullptr);
}

TEST_F(ReactionsTest, TheNearSensorKeepsTheNearestAndIgnoresTriggersAndRagdolls) {
    eng::Node* self = world().create("Self");
    auto* d = make<AIDetect>("Sensor", self);
    d->AI = self;
    // The argument is the squared distance, so the things at 9, 4 and 16 stand 3, 2 and 4 away
    // from the sensor's owner at the origin.
    auto at = [&](float d2, const char* layer = "Default") {
        eng::Node* n = world().create("Thing");
        n->setPos(eng::vec3(std::sqrt(d2), 0.f, 0.f));
        n->setLayer(std::string_view(layer));
        return n;
    };
    eng::Node* a = at(9.f);
    eng::Node* b = at(4.f);
    eng::Node* c = at(16.f);
    d->Enter(a);
    d->Enter(b);
    d->Enter(c);
    // Both ignored things are nearer than any of the others, so letting one in would change the
    // nearest as well as the list size of 3.
    d->Enter(at(1.f, "Triger"));
    d->Enter(at(1.f, "Ragdoll"));
    EXPECT_EQ(d->nearestObs.get(), b);
    EXPECT_EQ(d->objList.size(), 3u);
    // When the nearest leaves, the sensor has to search the rest again; a at 3 now wins over c at
    // 4.
    d->Leave(b);
    EXPECT_EQ(d->nearestObs.get(), a);

    // One entry is followed by two exits and the removal of a thing that never entered. A plain
    // decrement for each would end at -2.
    auto* side = make<AISideDetect>("Side", self);
    side->Enter(a);
    side->Leave(a);
    side->Leave(a);
    side->RemoveDisappearObj(c);
    EXPECT_EQ(side->count, 0) << "never below zero, only what it counted";
}

}  // namespace
}  // namespace city::test
