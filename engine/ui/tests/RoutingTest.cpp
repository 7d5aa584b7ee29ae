/*
 * Checks how touches become press, drag, release, click, double click and sound. The tests place
 * controls at known layout positions, queue touch phases in input and run a frame so that the Ui
 * service handles them; px turns a layout point or a control into the screen point to touch.
 * Journal handlers and the click sound callback write to the same list of lines, so one comparison
 * checks both which events arrive and in what order. Plain hit tests ask the service directly,
 * with no frame in between. The last fixture builds on the first to drive grouped toggles by taps.
 */
#include "engine/ui/CheckToggle.h"
#include "engine/ui/tests/UiFixture.h"

namespace eng::test {
namespace {

struct Routing : UiFixture {
    Journal j;
    std::vector<int> sounds;
    void SetUp() override {
        // The base set-up must come first: the next statement already uses ui.
        UiFixture::SetUp();
        ui->setClickSound([this](int id) {
            // Kept twice: sounds answers which ids played, the journal line shows where the sound
            // falls among the handlers.
            sounds.push_back(id);
            j.lines.push_back("sound:" + std::to_string(id));
        });
    }
};

TEST_F(Routing, TopMostLiveBoxTakesTheTouch) {
    Node* low = control("low", nullptr, {0, 0}, 100, 100, 1);
    Node* high = control("high", nullptr, {0, 0}, 100, 100, 5);
    Node* later = control("later", nullptr, {0, 0}, 100, 100, 1);
    // Depth 5 beats depth 1 although later was created after high.
    EXPECT_EQ(ui->hitTest(px({0, 0})), high);
    high->find<UiBox>()->setEnabled(false);
    EXPECT_EQ(ui->hitTest(px({0, 0})), later) << "equal depth: the later drawn wins";
    later->setOwnActive(false);
    EXPECT_EQ(ui->hitTest(px({0, 0})), low);
    low->add<PushButton>()->setIsEnabled(false);
    EXPECT_EQ(ui->hitTest(px({0, 0})), nullptr) << "a disabled button lets the touch through";
    EXPECT_EQ(ui->hitTest(px({60, 0})), nullptr);
}

// A box with no widget of its own borrows the largest depth found beneath it: with the icon at 9
// the group beats other's 4, with the icon at 2 it loses.
TEST_F(Routing, BoxWithoutWidgetCompetesWithTheDeepestWidgetBelowIt) {
    Node* group = w.create("group", root->node());
    group->add<UiBox>()->setSize({200, 200});
    Node* icon = w.create("icon", group);
    icon->add<SpriteWidget>()->setDepth(9);
    Node* other = control("other", nullptr, {0, 0}, 100, 100, 4);
    EXPECT_EQ(ui->hitTest(px({0, 0})), group);
    icon->find<SpriteWidget>()->setDepth(2);
    EXPECT_EQ(ui->hitTest(px({0, 0})), other);
}

// Builds its own engine instead of using the fixture, because the root and the box must exist
// before the Ui service is constructed.
TEST(UiService, FindsRootsMadeBeforeIt) {
    Log::setEcho(false);
    Engine e;
    Node* n = e.world().create("early");
    n->add<UiRoot>();
    Node* c = e.world().create("btn", n);
    c->add<UiBox>();
    Ui ui(e);
    EXPECT_EQ(ui.hitTest(vec2(400.f, 240.f)), c);
}

// Root depth is compared before widget depth: over, at 0 under a root of depth 3, beats base at
// 50. Lowering that root to -1 puts all of it behind.
TEST_F(Routing, HigherRootTakesTouchesFirst) {
    Node* base = control("base", nullptr, {0, 0}, 100, 100, 50);
    auto* hud = w.create("HUD")->add<UiRoot>();
    hud->setDepth(3);
    Node* over = control("over", hud->node(), {0, 0}, 100, 100, 0);
    EXPECT_EQ(ui->hitTest(px({0, 0})), over);
    hud->setDepth(-1);
    EXPECT_EQ(ui->hitTest(px({0, 0})), base);
}

TEST_F(Routing, ClickIsPressAndReleaseOnTheSameControl) {
    // The boxes span x -140 to -60 and 60 to 140, so they don't overlap and each touch point
    // belongs to one control.
    Node* a = control("a", nullptr, {-100, 0}, 80, 80);
    Node* b = control("b", nullptr, {100, 0}, 80, 80);
    j.bind(a, "a");
    j.bind(b, "b");
    tap(0, px(a));
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:press", "a:release", "a:click"}));

    // Pressed on a, released over b: a hears its release, nobody clicks.
    j.lines.clear();
    input.add(0, TouchPhase::Began, px(a));
    frame();
    // The finger is now over b, yet the drag goes to a, which holds the press.
    input.add(0, TouchPhase::Moved, px(b), px(b) - px(a));
    frame();
    input.add(0, TouchPhase::Ended, px(b));
    frame();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:press", "a:drag", "a:release"}));
}

TEST_F(Routing, ReleaseReachesThePressedControlAfterTheFingerLeftIt) {
    Node* stick = control("stick", nullptr, {-300, -150}, 150, 150);
    j.bind(stick, "stick");
    input.add(0, TouchPhase::Began, px(stick));
    frame();
    // Unlike the case above, this point lies on no control at all, so the release can't depend on
    // a hit test at the finger's position.
    const vec2 away = px({300, 200});
    input.add(0, TouchPhase::Moved, away, away - px(stick));
    frame();
    input.add(0, TouchPhase::Ended, away);
    frame();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"stick:press", "stick:drag", "stick:release"}));
}

TEST_F(Routing, DragBeyondFivePercentOfTheScreenIsNoClick) {
    Node* a = control("a", nullptr, {0, 0}, 200, 200);
    j.bind(a, "a");
    // 5 % of 480 pixels is 24: a wobble of 20 still clicks, a trip of 30 and back does not.
    for (float trip : {20.f, 30.f}) {
        j.lines.clear();
        input.add(0, TouchPhase::Began, px(a));
        frame();
        // The finger stays well inside the 200 wide box, so leaving the control can't be what
        // prevents the click. The distance isn't the summed path either: 20 out and 20 back make
        // 40, more than 24, and still click.
        input.add(0, TouchPhase::Moved, px(a) + vec2(trip, 0), vec2(trip, 0));
        frame();
        input.add(0, TouchPhase::Moved, px(a), vec2(-trip, 0));
        frame();
        input.add(0, TouchPhase::Ended, px(a));
        frame();
        const bool clicked = std::find(j.lines.begin(), j.lines.end(), "a:click") != j.lines.end();
        EXPECT_EQ(clicked, trip < 24.f) << trip;
    }
}

TEST_F(Routing, CancelledTouchReleasesWithoutClicking) {
    Node* a = control("a", nullptr, {0, 0}, 100, 100);
    j.bind(a, "a");
    input.add(0, TouchPhase::Began, px(a));
    frame();
    // Same point as the press and no movement, so the cancelled phase alone makes the difference
    // between this and a click.
    input.add(0, TouchPhase::Cancelled, px(a));
    frame();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a:press", "a:release"}));
}

struct Handlers : Comp {
    ENG_COMP(Handlers, Comp)
  public:
    // Must point to a list before the first tap, since the handlers write through it unchecked.
    std::vector<std::string>* out = nullptr;
    void A(Node*) { out->push_back("A"); }
    void B(Node*) { out->push_back("B"); }
    void C(Node*) { out->push_back("C"); }
};

TEST_F(Routing, SetAddRemoveKeepHandlerOrderAndTheSoundComesAfter) {
    Node* btn = control("btn", nullptr, {0, 0}, 100, 100);
    btn->add<PushButton>()->soundId = 2;
    auto* h = w.create("handlers")->add<Handlers>();
    h->out = &j.lines;
    TapListener* l = TapListener::of(btn);
    // Added first so that the set below has something to discard; "scene" is missing from the
    // expected lines.
    l->onClick.add([this](Node*) { j.lines.push_back("scene"); });
    l->onClick.set(h, &Handlers::A);
    l->onClick.add(h, &Handlers::B);
    l->onClick.add(h, &Handlers::C);
    // The list is now A, B, C, B. Removing the latest B leaves A, B, C; removing the first would
    // leave A, C, B.
    l->onClick.add(h, &Handlers::B);
    l->onClick.remove(h, &Handlers::B);  // the latest B goes
    tap(0, px(btn));
    EXPECT_EQ(j.lines, (std::vector<std::string>{"A", "B", "C", "sound:2"}));
}

TEST_F(Routing, NoClickHandlerNoSoundAndDisabledButtonsNeverClick) {
    Node* btn = control("btn", nullptr, {0, 0}, 100, 100);
    auto* pb = btn->add<PushButton>();
    pb->soundId = 3;
    tap(0, px(btn));
    EXPECT_TRUE(sounds.empty()) << "only a press handler would be bound: no click handler, no sound";

    int clicks = 0;
    // From here on a click has a handler, so a silent tap below is due to the disabled state.
    TapListener::of(btn)->onClick.add([&](Node*) { ++clicks; });
    // Disabled while held: the release still arrives, the click does not.
    input.add(0, TouchPhase::Began, px(btn));
    frame();
    pb->setIsEnabled(false);
    input.add(0, TouchPhase::Ended, px(btn));
    frame();
    tap(0, px(btn));
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(sounds.empty());
    pb->setIsEnabled(true);
    tap(0, px(btn));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sounds, (std::vector<int>{3}));
}

TEST_F(Routing, PushButtonTintsItsWidgetByState) {
    Node* btn = control("btn", nullptr, {0, 0}, 100, 100);
    auto* pb = btn->add<PushButton>();
    auto* s = btn->find<SpriteWidget>();
    // A value other than 1 shows whether a state change overwrites alpha; the colour checks
    // compare vec3 and so ignore it.
    s->setAlpha(0.5f);
    input.add(0, TouchPhase::Began, px(btn));
    frame();
    EXPECT_EQ(vec3(s->colour()), vec3(pb->pressedColour));
    input.add(0, TouchPhase::Ended, px(btn));
    frame();
    EXPECT_EQ(vec3(s->colour()), vec3(pb->normalColour));
    pb->setIsEnabled(false);
    // No frame runs in between: disabling recolours the widget at once.
    EXPECT_EQ(vec3(s->colour()), vec3(pb->disabledColour));
    EXPECT_FLOAT_EQ(s->alpha(), 0.5f) << "the state leaves fades alone";
}

TEST_F(Routing, TwoFingersPressTwoControlsAtOnce) {
    Node* stick = control("stick", nullptr, {-300, -150}, 150, 150);
    Node* shoot = control("shoot", nullptr, {300, -150}, 100, 100);
    shoot->add<PushButton>()->soundId = 7;
    j.bind(stick, "stick");
    j.bind(shoot, "shoot");
    // Finger 0 holds and drags the stick while finger 1 taps shoot; one release lands on no box.
    input.add(0, TouchPhase::Began, px(stick));
    frame();
    input.add(0, TouchPhase::Moved, px(stick) + vec2(10, 0), vec2(10, 0));
    input.add(1, TouchPhase::Began, px(shoot));
    frame();
    // Both fingers had an event in this frame; the current record is that of the one handled last.
    EXPECT_EQ(Ui::touchRecord()->fingerId, 1);
    input.add(0, TouchPhase::Moved, px(stick) + vec2(20, 5), vec2(10, 5));
    // Queued after finger 0's move in the same frame, and the journal below keeps that order.
    input.add(1, TouchPhase::Ended, px(shoot));
    frame();
    input.add(0, TouchPhase::Ended, px({0, 200}));
    frame();
    EXPECT_EQ(j.lines,
              (std::vector<std::string>{"stick:press", "stick:drag", "shoot:press", "stick:drag",
                                        "shoot:release", "shoot:click", "sound:7", "stick:release"}));
    // Both fingers are up by now, but their records still name the control they pressed.
    EXPECT_EQ(ui->record(0)->pressed.get(), stick);
    EXPECT_EQ(ui->record(1)->pressed.get(), shoot);
}

TEST_F(Routing, TouchRecordKeepsFollowingTheFinger) {
    Node* area = control("area", nullptr, {0, 0}, 400, 400);
    TouchRecord* held = nullptr;
    TapListener::of(area)->onPress.add([&](Node*, bool on) {
        // onPress also fires with false on release, so the record is taken on the press alone.
        if (on) held = Ui::touchRecord();
    });
    input.add(4, TouchPhase::Began, px({0, 0}));
    frame();
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->down);
    input.add(4, TouchPhase::Moved, px({30, 40}), px({30, 40}) - px({0, 0}));
    frame();
    EXPECT_EQ(held->pos, px({30, 40}));
    EXPECT_EQ(held->delta, px({30, 40}) - px({0, 0}));
    EXPECT_EQ(held->fingerId, 4);
    input.add(4, TouchPhase::Ended, px({35, 40}));
    frame();
    EXPECT_FALSE(held->down);
    EXPECT_EQ(held->pos, px({35, 40}));
    // The pointer kept since the press is still the finger's own record, so a handler can hold on
    // to it and read later positions from it.
    EXPECT_EQ(held, ui->record(4));
}

TEST_F(Routing, SecondQuickClickIsAlsoADoubleClick) {
    Node* a = control("a", nullptr, {0, 0}, 100, 100);
    j.bind(a, "a");
    tap(0, px(a));
    tap(0, px(a));  // two frames later: well inside 0.25 s
    // Lets the double click window run out, so the third tap counts as a plain click: three
    // clicks, one double.
    for (int i = 0; i < 30; ++i) frame();
    tap(0, px(a));
    const auto n = std::count(j.lines.begin(), j.lines.end(), "a:double");
    EXPECT_EQ(std::count(j.lines.begin(), j.lines.end(), "a:click"), 3);
    EXPECT_EQ(n, 1);
}

TEST_F(Routing, HandlerDestroyingItsControlIsSafe) {
    Node* a = control("a", nullptr, {0, 0}, 100, 100);
    a->add<PushButton>()->soundId = 1;
    // The node goes away in the middle of its own click, with the button's sound still due after
    // the handler, so delivery can't rely on the node or its components once a handler has run.
    TapListener::of(a)->onClick.add([&](Node* n) { w.destroyNow(n); });
    tap(0, px({0, 0}));
    EXPECT_EQ(w.findNode("a"), nullptr);
}

struct Toggles : Routing {
    CheckToggle* make(const std::string& name, vec2 pos, int group) {
        Node* n = control(name, nullptr, pos, 80, 40);
        auto* t = n->add<CheckToggle>();
        t->group = group;
        // name is captured by value: callers pass literals, so the reference is to a temporary
        // that ends with the call to make.
        t->onChange.add([this, name](bool on) { j.lines.push_back(name + (on ? ":on" : ":off")); });
        return t;
    }
};

TEST_F(Toggles, GroupKeepsOneOnAndTempDisableBlocksTaps) {
    CheckToggle* a = make("A", {-100, 0}, 1);
    CheckToggle* b = make("B", {0, 0}, 1);
    // Group 0 means no group.
    CheckToggle* solo = make("S", {100, 0}, 0);
    a->setValue(true);
    // Drops whatever setting A by code reported, leaving the tap's own changes.
    j.lines.clear();
    tap(0, px(b->node()));
    EXPECT_FALSE(a->value());
    EXPECT_TRUE(b->value());
    // The toggle that loses its place reports before the one that takes it.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"A:off", "B:on"}));

    j.lines.clear();
    tap(0, px(b->node()));
    EXPECT_TRUE(b->value()) << "the one that is on stays on";
    EXPECT_TRUE(j.lines.empty());

    tap(0, px(solo->node()));
    tap(0, px(solo->node()));
    EXPECT_EQ(j.lines, (std::vector<std::string>{"S:on", "S:off"})) << "outside a group a tap flips";

    // Locked: taps change nothing and raise nothing, other listeners still hear the click.
    j.lines.clear();
    a->tempDisableFlag = true;
    int clicks = 0;
    TapListener::of(a->node())->onClick.add([&](Node*) { ++clicks; });
    tap(0, px(a->node()));
    EXPECT_FALSE(a->value());
    EXPECT_TRUE(b->value());
    EXPECT_TRUE(j.lines.empty());
    EXPECT_EQ(clicks, 1);
    // The flag blocks taps, not setValue, and the group rule still applies: turning A on turns B
    // off.
    a->setValue(true);  // code still can
    EXPECT_TRUE(a->value());
    EXPECT_FALSE(b->value());
}

}  // namespace
}  // namespace eng::test
