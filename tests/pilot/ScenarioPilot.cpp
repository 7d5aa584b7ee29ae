/*
 * Runs a game session in process and plays it through touch events pushed into the session's input
 * queue. Time moves only through frame(), which runs one engine frame, counts it and calls the
 * watch; waits, taps, swipes and shots all end up there. Widgets are located by turning their box
 * centre into a pixel and hit-testing it, world points by projecting them through the primary
 * view. Failures surface as PilotFailure. open() must come before any other use of the session,
 * and close() ends the run and judges its error count.
 */
#include "tests/pilot/ScenarioPilot.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/View.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiBox.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/Widget.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MyVexuJoyStick.h"
#include "game/player/PlayerController.h"
#include "programs/GameSession.h"
#include "tests/pilot/ShotBackend.h"

namespace city::test {

namespace {
// Touch devices: the stick's thumb, the held buttons' fingers, and taps on a finger of their own.
constexpr int kStickDevice = 0;
// Kept apart from the stick's device and the button fingers, so a tap or a swipe can happen while
// those are held. A finger given to press() therefore has to differ from both 0 and 7.
constexpr int kTapDevice = 7;
}  // namespace

// Lives behind a unique_ptr in a pilot that can't be copied, so its address stays put; the clock
// and backend callbacks made in open() rely on that by capturing a raw pointer to it.
struct ScenarioPilot::State {
    GameSession session;
    bool open = false;
    Launch launch;
    int64_t frames = 0;
    int errorsAtOpen = 0;
    std::ofstream log;
    bool stickDown = false;
    eng::vec2 stickCentre{0.f};
    std::map<int, eng::vec2> held;  ///< fingers on buttons, where they went down
    ShotBackend* shots = nullptr;   ///< owned by the session's renderer
    std::function<void()> watch;
};

ScenarioPilot::ScenarioPilot() : s_(std::make_unique<State>()) {}

// Closes the session directly instead of through close(), which may throw; a throw from a
// destructor, for instance while a PilotFailure is already unwinding, would terminate the program.
ScenarioPilot::~ScenarioPilot() {
    if (s_->open) s_->session.close();
}

void ScenarioPilot::open(const Launch& l) {
    s_->launch = l;
    s_->frames = 0;
    if (!l.logPath.empty()) s_->log.open(l.logPath, std::ios::app);
    AppOptions o;
    o.headless = true;
    o.dataDir = l.dataDir;
    o.seed = l.seed;
    o.seedGiven = true;
    o.sandboxPurchases = l.sandboxPurchases;
    GameSession::Extras x;
    State* st = s_.get();
    // The clock is derived from the frame count, not from real time, so a slow machine sees the
    // same seconds. Division is whole: frames 0 to 59 read clockStart, frame 60 reads clockStart +
    // 1. clock() repeats this formula and the two must stay equal.
    x.wallClock = [st] { return st->launch.clockStart + st->frames / 60; };
    s_->shots = nullptr;
    // Without shots no backend factory is set and the shots pointer stays null, which is how
    // shot() knows to refuse. With them, the factory hands ownership to its caller and keeps only
    // a plain pointer for arming.
    if (l.shots)
        x.backend = [st, w = o.screenW, h = o.screenH](std::string& error) -> std::unique_ptr<eng::Backend> {
            auto gl = eng::makeGlBackend(w, h, true, "pilot", error);
            if (!gl) return nullptr;
            auto b = std::make_unique<ShotBackend>(std::move(gl));
            st->shots = b.get();
            return b;
        };
    eng::Log::setEcho(true);
    // The baseline is taken before the session opens, so errors logged while opening count against
    // the run, while those from earlier runs in the same process don't.
    s_->errorsAtOpen = eng::Log::errorCount();
    if (s_->session.open(o, eng::InputFeed{}, x) != 0)
        throw PilotFailure("open: the game did not start on " + l.dataDir);
    s_->open = true;
    log("open " + l.dataDir + " seed " + std::to_string(l.seed));
}

void ScenarioPilot::close() {
    if (!s_->open) return;
    log("close");
    s_->session.close();
    s_->open = false;
    s_->log.close();
    // Counted after the session has closed, so errors logged during shutdown are included. The
    // pilot is already marked closed by now, so a throw here doesn't lead the destructor to close
    // the session a second time.
    const int errors = eng::Log::errorCount() - s_->errorsAtOpen;
    if (errors > 0) throw PilotFailure("the run logged " + std::to_string(errors) + " error line(s)");
}

GameSession& ScenarioPilot::session() {
    return s_->session;
}

int64_t ScenarioPilot::clock() const {
    return s_->launch.clockStart + s_->frames / 60;
}

// The count rises after the engine has run, so game code sees the clock of the frames completed
// before this one, while the watch sees the new count. An exception from the watch passes out
// through whichever helper asked for the frame.
void ScenarioPilot::frame() {
    s_->session.engine().runFrame(s_->session.frameTime());
    ++s_->frames;
    if (s_->watch) s_->watch();
}

// Replaces the previous watch. open() and close() leave it in place, so it carries over to a later
// launch until it is replaced by an empty one.
void ScenarioPilot::watchEveryFrame(std::function<void()> check) {
    s_->watch = std::move(check);
}

int64_t ScenarioPilot::frameCount() const {
    return s_->frames;
}

void ScenarioPilot::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

void ScenarioPilot::step(const std::string& name, int budget, const std::string& awaited,
                         const std::function<bool()>& done, const std::function<void()>& act,
                         const std::function<std::string()>& state) {
    // The condition is tested before acting, so one that already holds costs no frame and is
    // logged as "after 0 frames".
    for (int i = 0; i <= budget; ++i) {
        if (done()) {
            log(name + " after " + std::to_string(i) + " frames");
            return;
        }
        // A game that has quit can't reach the awaited state, so the wait ends at once and fails
        // with the same message as a spent budget.
        if (s_->session.engine().finished()) break;
        if (act) act();
        frame();
    }
    const std::string why = name + ": frame " + std::to_string(s_->frames) + ": still waiting for " +
                            awaited + (state ? " (" + state() + ")" : std::string());
    log("FAILED " + why);
    throw PilotFailure(why);
}

// Only the first segment is looked up in the whole world; the rest is resolved below that node.
// "Root/a/b" finds "Root", then follows "a/b" from it; a path without a slash returns the root
// node itself.
eng::Node* ScenarioPilot::find(std::string_view path) const {
    const size_t slash = path.find('/');
    eng::Node* root = s_->session.engine().world().findNode(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    return root->findPath(path.substr(slash + 1));
}

// Gives (-1, -1) when the node is null or has no UI root. A node without a box is measured at its
// own origin.
eng::vec2 ScenarioPilot::pixelOf(const eng::Node* n) const {
    const eng::UiRoot* root = n ? eng::UiRoot::of(n) : nullptr;
    if (!root) return eng::vec2(-1.f);
    eng::vec2 c(0.f);
    if (const eng::UiBox* b = n->find<eng::UiBox>()) c = b->centre();
    const eng::vec4 p = root->toUi(*n) * eng::vec4(c.x, c.y, 0.f, 1.f);
    return root->uiToPixel(eng::vec2(p.x, p.y));
}

// With no primary view the z of -1 reads as behind the camera, so lookAt() and tapWorld() treat
// the point as unseen.
eng::vec3 ScenarioPilot::project(eng::vec3 p) const {
    const eng::View* v = eng::View::primary();
    return v ? v->worldToPixel(p) : eng::vec3(-1.f, -1.f, -1.f);
}

// The hit must be this very node: if the hit test returns a child or a parent of it, the widget
// counts as covered.
bool ScenarioPilot::tappable(eng::Node* n) const {
    return n && n->isActive() && s_->session.ui().hitTest(pixelOf(n)) == n;
}

void ScenarioPilot::tap(std::string_view path) {
    tap(find(path), path);
}

void ScenarioPilot::tap(eng::Node* n, std::string_view what) {
    if (!n) throw PilotFailure("tap " + std::string(what) + ": no such widget");
    if (!tappable(n)) {
        const eng::vec2 px = pixelOf(n);
        eng::Node* over = s_->session.ui().hitTest(px);
        throw PilotFailure("tap " + std::string(what) + ": not reachable at (" + std::to_string(px.x) + ", " +
                           std::to_string(px.y) + "), " +
                           (!n->isActive() ? "hidden"
                            : over         ? "covered by " + over->path()
                                           : "nothing there"));
    }
    log("tap " + std::string(what));
    tapAt(pixelOf(n));
}

void ScenarioPilot::tapSettled(eng::Node* n, std::string_view what, int budget) {
    eng::vec2 last(-1.f);
    int still = 0;
    step(
        "waiting for " + std::string(what), budget, std::string(what) + " on screen and at rest",
        [&] {
            if (!tappable(n)) {
                still = 0;
                return false;
            }
            const eng::vec2 px = pixelOf(n);
            // The first sighting sets the count to 0, and each later frame within half a pixel of
            // the one before adds one, so 10 needs eleven tappable frames in a row. Movement or a
            // covered frame starts it over.
            still = std::abs(px.x - last.x) < 0.5f && std::abs(px.y - last.y) < 0.5f ? still + 1 : 0;
            last = px;
            return still >= 10;
        },
        {}, [&] { return n && n->isActive() ? "shown" : "hidden"; });
    tap(n, what);
}

// Takes three frames in all: two with the finger down, then one so that the release has been run
// through the game before the caller goes on.
void ScenarioPilot::tapAt(eng::vec2 px) {
    eng::Input& in = s_->session.input();
    in.push(eng::InputEvent::touchDown(kTapDevice, px));
    frames(2);
    in.push(eng::InputEvent::touchUp(kTapDevice, px));
    frame();
}

// Runs no frame itself; the caller has to advance time for the press to take effect. The position
// is remembered so that release() can lift at the same spot even if the widget has moved since.
void ScenarioPilot::press(eng::Node* n, int finger, std::string_view what) {
    if (!tappable(n)) throw PilotFailure("press " + std::string(what) + ": not reachable");
    log("press " + std::string(what));
    s_->held[finger] = pixelOf(n);
    s_->session.input().push(eng::InputEvent::touchDown(finger, pixelOf(n)));
}

void ScenarioPilot::release(int finger) {
    // Lifted where it went down, so a short press is also a click.
    const auto it = s_->held.find(finger);
    if (it == s_->held.end()) return;
    s_->session.input().push(eng::InputEvent::touchUp(finger, it->second));
    s_->held.erase(it);
}

void ScenarioPilot::stickToward(eng::vec3 target) {
    const GameUIController* hud = GameUIController::instance.get();
    const MyVexuJoyStick* stick = hud ? hud->joyStick.get() : nullptr;
    const PlayerController* player = PlayerController::instance.get();
    const eng::View* view = eng::View::primary();
    if (!stick || !player || !view || !stick->outsideCircle) throw PilotFailure("stick: no stick on screen");
    eng::Input& in = s_->session.input();
    // The first call only puts the thumb down on the stick's centre; deflection starts with the
    // next one, so a single call doesn't move the player. That centre stays the reference until
    // releaseStick().
    if (!s_->stickDown) {
        s_->stickCentre = pixelOf(stick->outsideCircle->node());
        in.push(eng::InputEvent::touchDown(kStickDevice, s_->stickCentre));
        s_->stickDown = true;
        return;
    }
    // What the screen shows: the target's bearing from the player in the camera's ground frame.
    const eng::Node* cam = view->node();
    eng::vec3 f = cam->fwd(), r = cam->right();
    f.y = r.y = 0.f;
    const eng::vec3 d = target - player->node()->pos();
    // Both camera axes are flattened, so height differences drop out. A target 3 to the right and
    // 4 ahead gives (3, 4), length 5, and a direction of (0.6, 0.8); a target at the player's own
    // spot gives zero and brings the thumb back to the centre.
    eng::vec2 dir(eng::dot(d, eng::safeNormal(r)), eng::dot(d, eng::safeNormal(f)));
    const float len = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    dir = len > 1e-4f ? dir / len : eng::vec2(0.f);
    // Two stick radii, converted from UI units to pixels by the ratio of screen height to UI
    // height.
    const float reach = 2.f * stick->radius * s_->session.engine().screenH() / eng::UiRoot::kHeight;
    in.push(eng::InputEvent::touchMove(kStickDevice, s_->stickCentre + dir * reach));
}

void ScenarioPilot::releaseStick() {
    if (!s_->stickDown) return;
    s_->session.input().push(eng::InputEvent::touchUp(kStickDevice, s_->stickCentre));
    s_->stickDown = false;
    frame();
}

void ScenarioPilot::swipe(float dx) {
    const GameUIController* hud = GameUIController::instance.get();
    eng::Node* area = hud && hud->rotateBtn ? hud->rotateBtn->node() : nullptr;
    if (!area) throw PilotFailure("swipe: no camera area");
    // A spot of the area that nothing covers, right of the screen's middle.
    eng::vec2 at(0.75f * s_->session.engine().screenW(), 0.55f * s_->session.engine().screenH());
    if (s_->session.ui().hitTest(at) != area) at = pixelOf(area);
    log("swipe " + std::to_string(static_cast<int>(dx)));
    eng::Input& in = s_->session.input();
    in.push(eng::InputEvent::touchDown(kTapDevice, at));
    frame();
    // One move per frame, so the drag arrives as ten even steps: a dx of 400 moves 40 pixels each
    // frame. The whole swipe takes twelve frames.
    for (int i = 1; i <= 10; ++i) {
        in.push(eng::InputEvent::touchMove(kTapDevice, at + eng::vec2(dx * i / 10.f, 0.f)));
        frame();
    }
    in.push(eng::InputEvent::touchUp(kTapDevice, at + eng::vec2(dx, 0.f)));
    frame();
}

bool ScenarioPilot::lookAt(eng::vec3 p) {
    const float w = static_cast<float>(s_->session.engine().screenW());
    // Only the horizontal position is tested, because the swipes are horizontal too: at a width of
    // 1280 the point must lie between 320 and 960, at whatever height.
    const auto seen = [&] {
        const eng::vec3 px = project(p);
        return px.z > 0.f && px.x > 0.25f * w && px.x < 0.75f * w;
    };
    for (int i = 0; i < 4 && !seen(); ++i) {
        const eng::View* view = eng::View::primary();
        if (!view) return false;
        // A drag to the left turns the view to the left, about 0.09 degrees per pixel.
        const eng::Node* cam = view->node();
        const eng::vec3 d = p - cam->pos();
        const float side = eng::dot(d, cam->right()), ahead = eng::dot(d, cam->fwd());
        const float degrees = std::atan2(side, ahead) * 57.2958f;
        // A point 18 degrees to the right asks for 200 pixels. One at 90 degrees would need 1000
        // and is cut to 400, about 36 degrees, leaving the rest to the next round, which measures
        // the angle afresh.
        swipe(std::clamp(degrees / 0.09f, -400.f, 400.f));
        frames(5);
    }
    return seen();
}

// Unlike a widget tap, this goes ahead even when UI lies over the point; the log line names the
// widget hit there, which helps explain a tap that didn't reach the world.
void ScenarioPilot::tapWorld(eng::vec3 p) {
    const eng::vec3 px = project(p);
    if (px.z <= 0.f) throw PilotFailure("tap on the world: the point is behind the camera");
    eng::Node* over = s_->session.ui().hitTest(eng::vec2(px.x, px.y));
    log("tap world at (" + std::to_string(static_cast<int>(px.x)) + ", " +
        std::to_string(static_cast<int>(px.y)) + ") on " + (over ? over->path() : std::string("nothing")));
    tapAt(eng::vec2(px.x, px.y));
}

eng::Image ScenarioPilot::shot(const std::string& path) {
    if (!s_->shots) throw PilotFailure("shot " + path + ": the launch draws no frames");
    // The backend decides at the start of a frame whether to draw it, so arming has to come before
    // frame() and the capture after it. A shot thus moves the game on by one frame.
    s_->shots->arm(true);
    frame();
    s_->shots->arm(false);
    eng::Image img = s_->session.renderer().capture();
    // A failure to make the folder is ignored here, since writing the PNG then fails and reports
    // the reason.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string error;
    if (img.empty() || !img.writePng(path, error)) throw PilotFailure("shot " + path + ": " + error);
    log("shot " + std::filesystem::path(path).filename().string());
    return img;
}

void ScenarioPilot::log(const std::string& line) {
    if (s_->log.is_open()) s_->log << s_->frames << " " << line << "\n";
}

}  // namespace city::test
