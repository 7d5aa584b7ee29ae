/*
 * Exercises input along two routes: text scripts parsed into a feed and replayed by frame number,
 * and events pushed onto SDL's queue and picked up by the device. Both meet in a snapshot, taken
 * directly or by the engine's runFrame, and the queries that follow describe that one frame.
 * Frames are stepped in ascending order, because phases, deltas and key edges compare a frame with
 * the one before it.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"

namespace eng {
namespace {

// A parse failure is recorded with its error text but does not stop the caller, which still
// receives the feed.
InputFeed script(std::string_view text) {
    InputFeed f;
    std::string err;
    EXPECT_TRUE(f.parse(text, "test.script", err)) << err;
    return f;
}

TEST(InputScript, TouchPhasesAndDeltasFollowTheFinger) {
    Input in;
    in.setScript(script("1 touch 0 down 400 240\n3 touch 0 move 420 250\n4 touch 0 up 425 250\n"));
    struct Want {
        int count;
        TouchPhase phase;
        vec2 pos, delta;
    };
    // The index is the frame number. Frame 2 has no script line, so the finger must read
    // Stationary there. The lift at 425 after 420 still reports its own delta of 5, and the ended
    // touch is gone by frame 5.
    const Want want[] = {
        {0, {}, {}, {}},
        {1, TouchPhase::Began, {400, 240}, {0, 0}},
        {1, TouchPhase::Stationary, {400, 240}, {0, 0}},
        {1, TouchPhase::Moved, {420, 250}, {20, 10}},
        {1, TouchPhase::Ended, {425, 250}, {5, 0}},
        {0, {}, {}, {}},
    };
    for (int f = 0; f < 6; ++f) {
        in.snapshot(f);
        ASSERT_EQ(in.touchCount(), want[f].count) << "frame " << f;
        if (!want[f].count) continue;
        EXPECT_EQ(in.touch(0).fingerId, 0);
        EXPECT_EQ(in.touch(0).phase, want[f].phase) << "frame " << f;
        EXPECT_EQ(in.touch(0).pos, want[f].pos) << "frame " << f;
        EXPECT_EQ(in.touch(0).delta, want[f].delta) << "frame " << f;
    }
}

TEST(InputScript, ATapWithinOneFrameStillShowsBothEnds) {
    Input in;
    // Press and release share frame 0, so the release has to be held over to frame 1. Otherwise a
    // caller polling once per frame would miss one of the two ends.
    in.setScript(script("0 touch 3 down 10 10\n0 touch 3 up 10 10\n0 key Back down\n0 key Back up\n"));
    in.snapshot(0);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(in.keyDown(Key::Back));
    EXPECT_FALSE(in.keyUp(Key::Back));
    in.snapshot(1);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(in.keyUp(Key::Back));
    in.snapshot(2);
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.keyUp(Key::Back));
}

TEST(InputScript, FingersTakeTheLowestFreeIdAndKeepPressOrder) {
    Input in;
    // Device 5 gets id 0 and device 7 gets id 1. The lift on frame 2 frees id 0 in time for device
    // 9 on frame 4, yet the list stays in press order rather than id order.
    in.setScript(script("0 touch 5 down 1 1\n1 touch 7 down 2 2\n2 touch 5 up 1 1\n4 touch 9 down 3 3\n"));
    for (int f = 0; f <= 4; ++f) in.snapshot(f);
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(0).fingerId, 1);  // device 7, pressed first of the two
    EXPECT_EQ(in.touch(1).fingerId, 0);  // device 9 reuses the freed id
    EXPECT_EQ(in.touch(1).phase, TouchPhase::Began);
}

TEST(InputScript, BackKeyRisesOnceOnRelease) {
    Input in;
    // Pressed under one name and released under the other: Back and Escape must resolve to the
    // same key for the release to register.
    in.setScript(script("30 key Back down\n31 key Escape up\n"));
    int ups = 0, downs = 0;
    for (int f = 0; f < 40; ++f) {
        in.snapshot(f);
        // Each bool adds 0 or 1, so the totals count the frames on which an edge was visible and
        // catch one that repeats.
        ups += in.keyUp(Key::Back);
        downs += in.keyDown(Key::Back);
        EXPECT_EQ(in.key(Key::Back), f == 30) << f;
        if (in.keyUp(Key::Back)) {
            EXPECT_EQ(f, 31);
        }
    }
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(downs, 1);
}

TEST(InputScript, AxesReadRawFromKeysAndScript) {
    struct Case {
        const char* lines;
        float h, v;
    };
    // Opposite keys cancel to 0, while two keys for the same direction still give 1, not 2. Axis
    // lines set the value without any key.
    const Case cases[] = {
        {"0 key W down", 0, 1},
        {"0 key W down\n0 key S down", 0, 0},
        {"0 key Up down\n0 key A down", -1, 1},
        {"0 key Right down\n0 key D down", 1, 0},
        {"0 key Left down\n0 key D down", 0, 0},
        {"", 0, 0},
        {"0 axis Vertical 1\n0 axis Horizontal -1", -1, 1},
    };
    for (const auto& c : cases) {
        // A fresh Input per case keeps keys held by one case from leaking into the next.
        Input in;
        in.setScript(script(c.lines));
        in.snapshot(0);
        EXPECT_EQ(in.axis("Horizontal"), c.h) << c.lines;
        EXPECT_EQ(in.axis("Vertical"), c.v) << c.lines;
    }
    Input phone;
    // In phone mode the same W press must leave the axis at 0.
    phone.setPhone(true);
    phone.setScript(script("0 key W down"));
    phone.snapshot(0);
    EXPECT_EQ(phone.axis("Vertical"), 0.f);

    Log::setEcho(false);
    // Clearing first means the text found below can only come from the reads of the unknown axis,
    // which return 0 and log its name.
    Log::clear();
    Input in;
    EXPECT_EQ(in.axis("Jump"), 0.f);
    EXPECT_EQ(in.axis("Jump"), 0.f);
    EXPECT_TRUE(Log::contains("\"Jump\""));
}

TEST(InputScript, TiltLineShowsThatFrameAndQEEmulateOnTheDesktop) {
    Input in;
    in.setScript(script("2 tilt 0.3 0 -1\n4 key E down\n5 key E up\n"));
    in.snapshot(0);
    // With no tilt given yet, the reading is the resting one, straight along negative z.
    EXPECT_EQ(in.acceleration(), vec3(0, 0, -1));
    in.snapshot(1);
    in.snapshot(2);
    EXPECT_EQ(in.acceleration(), vec3(0.3f, 0, -1));
    in.snapshot(3);
    in.snapshot(4);
    // Holding E takes over x from the scripted 0.3.
    EXPECT_EQ(in.acceleration().x, 0.5f);
    in.snapshot(5);
    // Once E is released the tilt from frame 2 shows again, so a tilt line lasts beyond its own
    // frame.
    EXPECT_EQ(in.acceleration().x, 0.3f);
}

TEST(InputScript, BadLinesNameTheFileAndLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"1 touch 0 down 1 1\nx touch 0 up 1 1", "s.txt:2: expected a frame number"},
        {"1 touch 0 hover 1 1", "s.txt:1: touch phase"},
        {"\n\n3 key Banana down", "s.txt:3: unknown key \"Banana\""},
        {"1 axis Jump 1", "s.txt:1: unknown axis"},
        {"1 tilt 0 0", "s.txt:1: expected: <frame> tilt"},
        {"1 dance", "s.txt:1: unknown event"},
    };
    for (auto [text, msg] : cases) {
        InputFeed f;
        std::string err;
        EXPECT_FALSE(f.parse(text, "s.txt", err)) << text;
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix test; the message may go on after it.
        EXPECT_EQ(err.rfind(msg, 0), 0u) << err;
        // One bad line rejects the whole script: the valid first line of the first case must not
        // survive.
        EXPECT_TRUE(f.empty());
    }
    InputFeed f;
    std::string err;
    EXPECT_TRUE(f.parse("# comment\n\n5 quit # end\n", "s.txt", err)) << err;
    EXPECT_EQ(f.size(), 1u);
    EXPECT_FALSE(f.load("/nonexistent/input.script", err));
    EXPECT_NE(err.find("/nonexistent/input.script"), std::string::npos);
}

TEST(InputModule, ScriptFileDrivesTheEngineAndQuits) {
    // The process id keeps test runs going on at the same time from overwriting each other's
    // script.
    std::string path = ::testing::TempDir() + "input_script-" + std::to_string(::getpid()) + ".txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before load
    // reads it.
    std::ofstream(path) << "2 touch 0 down 400 240\n3 touch 0 up 400 240\n5 quit\n";
    Engine e;
    auto* in = e.addModule(std::make_unique<Input>());
    InputFeed f;
    std::string err;
    ASSERT_TRUE(f.load(path, err)) << err;
    in->setScript(std::move(f));
    std::vector<TouchPhase> seen;
    // The cap of 10 ends the loop even if the quit event never takes effect.
    for (int i = 0; i < 10 && !e.finished(); ++i) {
        e.runFrame(1.0 / 60);
        if (in->touchCount()) seen.push_back(in->touch(0).phase);
    }
    EXPECT_TRUE(e.finished());
    EXPECT_EQ(e.time().frame(), 5);
    EXPECT_EQ(seen, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
}

TEST(InputModule, PushedEventsArriveInTheNextSnapshot) {
    Engine e;
    auto* in = e.addModule(std::make_unique<Input>());
    in->push(InputEvent::touchDown(4, {10, 20}));
    e.runFrame(1.0 / 60);
    ASSERT_EQ(in->touchCount(), 1);
    EXPECT_EQ(in->touch(0).pos, vec2(10, 20));
    // Overridden touches are visible at once, without another frame.
    in->overrideTouches({Touch{3, TouchPhase::Moved, {1, 2}, {1, 0}}});
    EXPECT_EQ(in->touch(0).fingerId, 3);
    EXPECT_EQ(in->touch(5).fingerId, -1);  // out of range reads no touch instead of throwing
    EXPECT_EQ(in->touch(-1).phase, TouchPhase::Ended);
}

TEST(InputModule, F3TogglesTheDebugOverlay) {
    Engine e;
    auto* in = e.addModule(std::make_unique<Input>());
    auto* r = e.addModule(std::make_unique<Renderer>());
    // Only presses toggle: the release on frame 2 leaves the overlay on, and the second press
    // turns it off. The first runFrame is frame 0, so the loop index matches the script's numbers.
    in->setScript(script("1 key F3 down\n2 key F3 up\n3 key F3 down\n"));
    bool seen[4];
    for (int i = 0; i < 4; ++i) {
        e.runFrame(1.0 / 60);
        seen[i] = r->overlayOn();
    }
    EXPECT_FALSE(seen[0]);
    EXPECT_TRUE(seen[1]);
    EXPECT_TRUE(seen[2]);
    EXPECT_FALSE(seen[3]);
}

// The SDL device, fed through SDL's own event queue (no window needed).
class SdlDevice : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        in.setDevice(makeSdlInputDevice());
        // App events are collected in arrival order, so tests can compare the whole sequence.
        in.onAppEvent = [this](AppEvent a) { app.push_back(a); };
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
    void button(bool down, int x, int y, Uint32 which = 0) {
        // Zeroing the event gives the fields not set below a defined value. SDL copies it into the
        // queue, so a local is enough.
        SDL_Event ev{};
        ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.which = which;
        ev.button.x = x;
        ev.button.y = y;
        SDL_PushEvent(&ev);
    }
    void motion(int x, int y, bool held) {
        SDL_Event ev{};
        ev.type = SDL_MOUSEMOTION;
        ev.motion.x = x;
        ev.motion.y = y;
        // SDL reports held buttons as a bit mask here, not as a button number.
        ev.motion.state = held ? SDL_BUTTON_LMASK : 0;
        SDL_PushEvent(&ev);
    }
    void keyEv(bool down, SDL_Scancode s) {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.keysym.scancode = s;
        SDL_PushEvent(&ev);
    }
    void window(Uint8 what) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = what;
        SDL_PushEvent(&ev);
    }
    Input in;
    std::vector<AppEvent> app;
    int frame = 0;
    // Each call moves on one frame. The height of 480 is what turns SDL's y into one counted from
    // the bottom: 479 becomes 0.
    void snap() { in.snapshot(frame++, 800, 480); }
};

TEST_F(SdlDevice, MouseIsTouchZeroAndTabPinsASecondFinger) {
    button(true, 100, 479);  // SDL counts y from the top
    snap();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.touch(0).pos, vec2(100, 0));
    EXPECT_TRUE(in.mouseDown(0));
    keyEv(true, SDL_SCANCODE_TAB);
    snap();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in.touch(1).fingerId, 1);
    EXPECT_EQ(in.touch(1).phase, TouchPhase::Began);
    // SDL y falls from 479 to 469, which is 10 up from the bottom, so both delta components are
    // +10.
    motion(110, 469, true);
    snap();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.touch(0).delta, vec2(10, 10));
    EXPECT_EQ(in.touch(1).phase, TouchPhase::Stationary);
    // Ten pixels of travel read as 1, a tenth per pixel.
    EXPECT_FLOAT_EQ(in.axis("Mouse X"), 1.f);
    // After this release and second press the pinned finger must end, with no new one starting in
    // its place.
    keyEv(false, SDL_SCANCODE_TAB);
    keyEv(true, SDL_SCANCODE_TAB);
    button(false, 110, 469);
    snap();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.touch(1).phase, TouchPhase::Ended);
    EXPECT_TRUE(in.mouseUp(0));
    snap();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(SdlDevice, TheTabFingerIsFingerOneEvenAlone) {
    keyEv(true, SDL_SCANCODE_TAB);
    snap();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).fingerId, 1);
    button(true, 10, 10);
    snap();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(1).fingerId, 0);  // the mouse takes the lowest free id, listed after the pinned finger
}

TEST_F(SdlDevice, EscapeIsBackAndMouseFromTouchesIsIgnored) {
    keyEv(true, SDL_SCANCODE_ESCAPE);
    // SDL marks mouse events it makes from touches with this id; accepting them would count a real
    // finger twice.
    button(true, 5, 5, SDL_TOUCH_MOUSEID);
    snap();
    EXPECT_TRUE(in.keyDown(Key::Back));
    EXPECT_EQ(in.touchCount(), 0);
    keyEv(false, SDL_SCANCODE_ESCAPE);
    snap();
    EXPECT_TRUE(in.keyUp(Key::Back));
    snap();
    EXPECT_FALSE(in.keyUp(Key::Back));
}

TEST_F(SdlDevice, LosingFocusCancelsTouchesAndReportsIt) {
    button(true, 50, 50);
    snap();
    // The button is never released, so the touch must end as Cancelled, for one frame, instead of
    // staying held.
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    snap();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Cancelled);
    snap();
    EXPECT_EQ(in.touchCount(), 0);
    window(SDL_WINDOWEVENT_MINIMIZED);
    snap();
    EXPECT_EQ(app, (std::vector<AppEvent>{AppEvent::FocusLost, AppEvent::Pause}));
}

TEST_F(SdlDevice, AScriptReplacesTheDevice) {
    in.setScript(script("0 key W down"));
    // If this S press got through, it would cancel the scripted W and the axis would read 0.
    // Window events still have to reach the callback while a script is set.
    keyEv(true, SDL_SCANCODE_S);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    snap();
    EXPECT_EQ(in.axis("Vertical"), 1.f);
    EXPECT_FALSE(in.key(Key::S));
    EXPECT_EQ(app, std::vector<AppEvent>{AppEvent::FocusGained});
}

}  // namespace
}  // namespace eng
