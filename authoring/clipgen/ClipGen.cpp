/*
 * Builds animation clips in code and writes them out as JSON, along with a template of the rig
 * that lists the character ones. Character motion is a function from time to a pose; body()
 * samples it, lifts poses that sink into the ground and turns the samples into rotation and hip
 * tracks. Vehicle, UI and prop clips are put together directly from curves. writeAll() drives it
 * all, rewrites only files whose text changed, and writes the rig template last because that needs
 * the paths of the finished character clips.
 */
#include "authoring/clipgen/ClipGen.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/Rig.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SwingJoint.h"
#include "engine/render/RigDraw.h"
#include "engine/scene/SceneIo.h"

namespace city::clipgen {
namespace {

using eng::Clip;
using eng::ClipWrap;
using eng::Curve;
using eng::CurveKey;
using eng::RotKey;
using eng::vec3;

constexpr float kPi = 3.14159265f;

// Bones every full-body clip keys, so clips blend over the same set.
const char* const kBody[] = {"Hips",     "Waist", "Chest",     "Neck",     "Head",  "UpperArmL",
                             "ForeArmL", "HandL", "UpperArmR", "ForeArmR", "HandR", "ThighL",
                             "ShinL",    "FootL", "ThighR",    "ShinR",    "FootR"};

// A key pose: rotations for the bones that were set, and the hips' position, which starts at the
// rig's bind position. A bone that is not in the map counts as unrotated wherever a pose is read,
// so helpers name only the bones they bend.
struct Pose {
    std::map<std::string, vec3> rot;  // Euler degrees per bone
    vec3 hips = eng::rigBindPos("Hips");
    // Adds the bone when it is missing. Map references stay valid through later insertions, so one
    // statement can chain assignments to two bones.
    vec3& operator[](const std::string& bone) { return rot[bone]; }
};
using PoseFn = std::function<Pose(float t)>;

// --- motion helpers -------------------------------------------------------------------------------------

float smooth(float t, float a, float b) {  // 0 before a, 1 after b, eased between
    // An empty or reversed interval becomes a step at b, which also avoids dividing by zero.
    if (b <= a) return t >= b ? 1.f : 0.f;
    const float u = eng::clamp01((t - a) / (b - a));
    // The slope is zero at both ends, so motions that meet at a or b join without a jerk. For t =
    // 0.2 over [0, 0.4], u is 0.5 and the result 0.25 * 2 = 0.5.
    return u * u * (3.f - 2.f * u);
}
float bump(float t, float a, float b) {  // 0 -> 1 -> 0 over [a, b]
    // Exact zeros at and beyond the ends keep rounding in the sine from leaving a trace of motion
    // on the first or last key.
    if (t <= a || t >= b) return 0.f;
    return std::sin(kPi * (t - a) / (b - a));
}
float mix(float a, float b, float u) {
    return a + (b - a) * u;
}
vec3 mix(vec3 a, vec3 b, float u) {
    return a + (b - a) * u;
}

// Mixes Euler angles axis by axis, so the path between two poses depends on how their angles are
// written. Walking kBody and not either map means a bone set in only one pose eases to or from
// zero. u is not clamped here; the callers pass smooth(), which stays within 0 to 1.
Pose blendPose(const Pose& a, const Pose& b, float u) {
    Pose out;
    for (const char* bone : kBody) {
        auto ia = a.rot.find(bone);
        auto ib = b.rot.find(bone);
        const vec3 va = ia != a.rot.end() ? ia->second : vec3(0.f);
        const vec3 vb = ib != b.rot.end() ? ib->second : vec3(0.f);
        out.rot[bone] = mix(va, vb, u);
    }
    out.hips = mix(a.hips, b.hips, u);
    return out;
}

// The base for other poses: upper arms 8 degrees off the body, with mirrored signs for left and
// right, and elbows bent by 8. Legs and hips stay at the bind pose.
Pose neutral() {
    Pose p;
    p["UpperArmL"] = {0.f, 0.f, -8.f};
    p["UpperArmR"] = {0.f, 0.f, 8.f};
    p["ForeArmL"] = {-8.f, 0.f, 0.f};
    p["ForeArmR"] = {-8.f, 0.f, 0.f};
    return p;
}

// Legs of a gait at phase p (radians); stride in degrees, lift of the knee in degrees.
void legs(Pose& p, float ph, float stride, float knee, float kneeBase) {
    // Negative x carries a thigh forward, so the left leg leads while sin(ph) is positive and the
    // right leg while it is negative.
    p["ThighL"].x = -stride * std::sin(ph);
    p["ThighR"].x = stride * std::sin(ph);
    // sin(ph + pi/2) is cos(ph), so the left knee bends most at phase 0, as its thigh swings
    // forward through the middle, and the right knee half a cycle later. The max() keeps a knee at
    // kneeBase while its thigh swings back.
    p["ShinL"].x = kneeBase + knee * std::max(0.f, std::sin(ph + kPi / 2.f));
    p["ShinR"].x = kneeBase + knee * std::max(0.f, std::sin(ph - kPi / 2.f));
    // The foot takes back a fifth of the thigh's angle: a thigh at -25 gives a foot at 5 degrees.
    p["FootL"].x = -0.4f * p["ThighL"].x * 0.5f;
    p["FootR"].x = -0.4f * p["ThighR"].x * 0.5f;
}
void swingArms(Pose& p, float ph, float swing, float elbow) {
    // The sign is opposite to that of the same side's thigh in legs(), so at equal phase each arm
    // swings against its leg.
    p["UpperArmL"].x = swing * std::sin(ph);
    p["UpperArmR"].x = -swing * std::sin(ph);
    p["ForeArmL"].x = -elbow;
    p["ForeArmR"].x = -elbow;
}
// Replaces the arm angles outright and also sets the chest's turn, so when a gait calls it, the
// swing and chest twist set before are lost.
void guardArms(Pose& p) {
    p["UpperArmL"] = {-55.f, 15.f, -20.f};
    p["ForeArmL"] = {-105.f, 0.f, 0.f};
    p["UpperArmR"] = {-45.f, -15.f, 20.f};
    p["ForeArmR"] = {-115.f, 0.f, 0.f};
    p["Chest"].y = 15.f;
}
// The shooting arm takes its angles from the engine's aim constant, with a straight elbow. The
// chest is left alone, so a gait's twist carries on under the aim, whereas rifleAimArms() fixes it
// at 10 degrees.
void handGunArms(Pose& p) {
    p["UpperArmR"] = eng::kAimUpperArmEuler;
    p["ForeArmR"] = {0.f, 0.f, 0.f};
    p["UpperArmL"] = {-80.f, 30.f, 0.f};
    p["ForeArmL"] = {-20.f, 0.f, 0.f};
}
void rifleAimArms(Pose& p) {
    p["UpperArmR"] = {-80.f, 0.f, 10.f};
    p["ForeArmR"] = {-20.f, 0.f, 0.f};
    p["UpperArmL"] = {-75.f, 25.f, 0.f};
    p["ForeArmL"] = {-45.f, 0.f, 0.f};
    p["Chest"].y = 10.f;
}
void rifleCarryArms(Pose& p) {
    p["UpperArmR"] = {-25.f, 0.f, 10.f};
    p["ForeArmR"] = {-75.f, 0.f, 0.f};
    p["UpperArmL"] = {-45.f, 20.f, -5.f};
    p["ForeArmL"] = {-85.f, 0.f, 0.f};
}
// Tipping the hips by -88 degrees lays the whole figure down. The height of 0.12 is only a
// starting value: body() raises any sample whose lowest corner is still under the ground.
Pose lyingOnBack() {
    Pose p;
    p.hips = {0.f, 0.12f, -0.5f};
    p["Hips"] = {-88.f, 0.f, 0.f};
    p["UpperArmL"] = {0.f, 0.f, -60.f};
    p["UpperArmR"] = {0.f, 0.f, 60.f};
    p["ThighL"] = {-5.f, 0.f, -8.f};
    p["ThighR"] = {-5.f, 0.f, 8.f};
    return p;
}
// The counterpart of lyingOnBack(), with the opposite tilt and the opposite shift along z. The
// head is bent 30 degrees against the tilt.
Pose lyingOnFront() {
    Pose p;
    p.hips = {0.f, 0.14f, 0.5f};
    p["Hips"] = {88.f, 0.f, 0.f};
    p["Head"] = {-30.f, 0.f, 0.f};
    p["UpperArmL"] = {-20.f, 0.f, -70.f};
    p["UpperArmR"] = {-20.f, 0.f, 70.f};
    p["FootL"].x = p["FootR"].x = -70.f;  // toes along the ground, not into it
    return p;
}
// The leg angles nearly cancel, so the soles stay close to level: -80 + 110 - 25 leaves 5 degrees.
// Changing one of them means adjusting the others.
Pose crouch() {
    Pose p = neutral();
    p.hips.y = 0.55f;
    p["ThighL"].x = p["ThighR"].x = -80.f;
    p["ShinL"].x = p["ShinR"].x = 110.f;
    p["FootL"].x = p["FootR"].x = -25.f;
    p["Chest"].x = 25.f;
    return p;
}
// Thigh and shin nearly cancel, -85 + 80, so the shins hang about upright. The car and bike poses
// start from this one and set their own hip position.
Pose seated() {
    Pose p = neutral();
    p.hips.y = 0.55f;
    p["ThighL"].x = p["ThighR"].x = -85.f;
    p["ShinL"].x = p["ShinR"].x = 80.f;
    p["UpperArmL"] = {-45.f, 0.f, -5.f};
    p["UpperArmR"] = {-45.f, 0.f, 5.f};
    p["ForeArmL"].x = p["ForeArmR"].x = -40.f;
    return p;
}

// --- building clips -------------------------------------------------------------------------------------

Curve sampled(const std::vector<float>& t, const std::vector<float>& v) {
    // t and v must have the same length, and t must rise strictly because time differences are
    // divided by. Values 0, 2, 6 at times 0, 1, 2 get slopes 2, 3 and 4: an inner key uses both
    // neighbours, an end key only one. A lone sample gets slope 0.
    std::vector<CurveKey> keys;
    for (size_t i = 0; i < t.size(); ++i) {
        // Tangents from neighbouring keys, so the Hermite curve passes smoothly through the samples.
        const size_t a = i > 0 ? i - 1 : i;
        const size_t b = i + 1 < t.size() ? i + 1 : i;
        const float slope = b > a ? (v[b] - v[a]) / (t[b] - t[a]) : 0.f;
        keys.push_back({t[i], v[i], slope, slope});
    }
    return Curve(std::move(keys));
}

// Poses the rig and measures how far its lowest segment corner sinks below the ground.
class Ground {
  public:
    // This relies on engine_ being declared before model_: members are initialised in that order,
    // and the model is created in the engine's world.
    Ground() : model_(engine_.world().create("Model")) { eng::buildRig(*model_); }
    // Returns the world height of the lowest box corner, below zero when a part is under the
    // ground. Each call sets every body bone, to zero where the pose has no entry, because the
    // model is reused and would otherwise keep angles from the previous pose.
    float lowest(const Pose& p) {
        for (const char* bone : kBody) {
            eng::Node* n = model_->findPath(eng::rigPath(bone));
            auto it = p.rot.find(bone);
            n->setLocalRot(eng::fromEuler(it != p.rot.end() ? it->second : vec3(0.f)));
        }
        model_->findPath("Hips")->setLocalPos(p.hips);
        float lo = 1e9f;
        for (const eng::RigPart& s : eng::rigParts()) {
            eng::Node* b = model_->findPath(eng::rigPath(s.bone));
            for (int k = 0; k < 8; ++k) {
                // Bits 0, 1 and 2 of k choose the side on x, y and z, so 0 to 7 visits all eight
                // corners; k = 5 is +x, -y, +z.
                const vec3 c =
                    s.centre + vec3((k & 1 ? 0.5f : -0.5f) * s.size.x, (k & 2 ? 0.5f : -0.5f) * s.size.y,
                                    (k & 4 ? 0.5f : -0.5f) * s.size.z);
                lo = std::min(lo, b->toWorld(c).y);
            }
        }
        return lo;
    }

  private:
    eng::Engine engine_;
    eng::Node* model_;
};

// Keys every body bone (or the given ones) at 30 fps, plus the hips' height (and its travel when it moves).
std::shared_ptr<Clip> body(const std::string& name, float length, ClipWrap wrap, const PoseFn& f,
                           std::vector<std::string> bones = {}) {
    if (bones.empty()) bones.assign(std::begin(kBody), std::end(kBody));
    auto c = std::make_shared<Clip>();
    c->name = name;
    c->length = length;
    c->wrap = wrap;
    // At least one interval, so even a very short clip has a start and an end key and the division
    // by n holds. A clip of 0.7 s has 21 intervals and 22 keys. The step is length / n, so the
    // last key falls on the clip's end even when the length is no whole number of frames.
    const int n = std::max(1, static_cast<int>(std::lround(length * kFps)));
    std::vector<Pose> poses;
    std::vector<float> times;
    // Only the number of bones is compared. A shorter list makes a partial clip, which gets
    // neither the ground correction nor curves for the hips' position.
    const bool full = bones.size() == std::size(kBody);
    // Shared by all calls, so the engine and the rig are set up once, on first use.
    static Ground ground;
    for (int i = 0; i <= n; ++i) {
        const float t = length * static_cast<float>(i) / static_cast<float>(n);
        times.push_back(t);
        Pose p = f(t);
        // Blended poses can dip a limb into the floor; lift the body instead.
        if (full) {
            const float lo = ground.lowest(p);
            // Moving the hips moves the whole figure: a lowest corner at -0.03 raises them by 0.03
            // and ends up at 0. A pose that floats above the ground keeps its height.
            if (lo < 0.f) p.hips.y -= lo;
        }
        poses.push_back(std::move(p));
    }
    // Tracks run per bone while poses come per time, so all samples are collected first. A listed
    // bone that the pose function did not set still gets keys, with no rotation.
    for (const std::string& bone : bones) {
        std::vector<RotKey> keys;
        for (size_t i = 0; i < poses.size(); ++i) {
            auto it = poses[i].rot.find(bone);
            keys.push_back({times[i], eng::fromEuler(it != poses[i].rot.end() ? it->second : vec3(0.f))});
        }
        c->addRot(eng::rigPath(bone), std::move(keys));
    }
    if (full) {
        const char* axes[3] = {"localPos.x", "localPos.y", "localPos.z"};
        for (int a = 0; a < 3; ++a) {
            std::vector<float> v;
            bool moves = false;
            for (const Pose& p : poses) {
                v.push_back(p.hips[a]);
                if (std::fabs(p.hips[a] - eng::rigBindPos("Hips")[a]) > 1e-4f) moves = true;
            }
            // Height is always keyed. x and z get a curve only if some sample leaves the bind
            // position by more than 0.0001, so clips that stay in place carry neither.
            if (a == 1 || moves) c->addCurve("Hips", axes[a], sampled(times, v));
        }
    }
    return c;
}

// Lays breathing over a still pose. One sine period spans the clip, so the first and last keys
// match and the loop closes. breathe scales all three movements: a value of 3 swings the chest by
// 3 degrees, the head by 1.5 the other way and the hips by 0.012.
std::shared_ptr<Clip> held(const std::string& name, float length, const Pose& pose, float breathe = 1.f) {
    return body(name, length, ClipWrap::Loop, [=](float t) {
        Pose p = pose;
        const float b = std::sin(2.f * kPi * t / length);
        p["Chest"].x += breathe * b;
        p["Head"].x -= 0.5f * breathe * b;
        p.hips.y += 0.004f * breathe * b;
        return p;
    });
}

// One full cycle, two steps, fills the clip, which closes the loop. upper runs last, so the arm
// poses it sets replace the swing; callers that pass one give 0 for swing and elbow.
std::shared_ptr<Clip> gait(const std::string& name, float length, float stride, float knee, float swing,
                           float elbow, float lean, float bob, bool backwards = false,
                           const std::function<void(Pose&)>& upper = {}) {
    return body(name, length, ClipWrap::Loop, [=](float t) {
        Pose p = neutral();
        // A negative phase plays the same step cycle in reverse.
        const float ph = 2.f * kPi * t / length * (backwards ? -1.f : 1.f);
        legs(p, ph, stride, knee, 5.f);
        swingArms(p, ph, swing, elbow);
        p["Hips"].y = 5.f * std::sin(ph);
        p["Chest"].y = -6.f * std::sin(ph);
        p["Chest"].x = lean;
        // Doubling the phase makes the hips dip once per step. They are at bind height when the
        // legs pass each other and lower by the full bob at phase pi/2, where the stride is
        // widest: 0.03 lower for the walk.
        p.hips.y = eng::rigBindPos("Hips").y - bob * 0.5f + bob * 0.5f * std::cos(2.f * ph);
        if (upper) upper(p);
        return p;
    });
}

// Sideways steps: the legs open and close while the hips sway.
std::shared_ptr<Clip> strafe(const std::string& name, float length, float dir,
                             const std::function<void(Pose&)>& upper) {
    return body(name, length, ClipWrap::Loop, [=](float t) {
        Pose p = neutral();
        const float ph = 2.f * kPi * t / length;
        // The left thigh moves in the first half of the cycle and the right in the second, each
        // with its knee bending from 10 up to 30 degrees. dir only flips the sign of the sideways
        // swing.
        p["ThighL"].z = -dir * 18.f * std::max(0.f, std::sin(ph));
        p["ThighR"].z = dir * 18.f * std::max(0.f, -std::sin(ph));
        p["ShinL"].x = 10.f + 20.f * std::max(0.f, std::sin(ph));
        p["ShinR"].x = 10.f + 20.f * std::max(0.f, -std::sin(ph));
        p["ThighL"].x = -8.f;
        p["ThighR"].x = -8.f;
        p["Hips"].z = 4.f * std::sin(ph);
        p.hips.y = 0.94f + 0.01f * std::cos(2.f * ph);
        // Called without a check, unlike in gait(), so strafe() has to be given an upper-body
        // function.
        upper(p);
        return p;
    });
}

// A punch: guard, strike at the peak, back to guard by 0.35 s; the rest of the half second holds the guard.
std::shared_ptr<Clip> punch(const std::string& name, const std::function<void(Pose&, float)>& strike) {
    return body(name, 0.5f, ClipWrap::Once, [=](float t) {
        Pose p = neutral();
        guardArms(p);
        // With stride and lift at 0 only the base bend is left, so this puts both knees at 15
        // degrees. The thighs are set afterwards, since legs() would overwrite them.
        legs(p, 0.f, 0.f, 0.f, 15.f);
        p["ThighL"].x = -15.f;
        p["ThighR"].x = 10.f;
        // strike runs for every sample, with k at 0 up to 0.02 s and from 0.35 s on, so what it
        // writes for k = 0 is the pose held around the blow. k peaks midway, at 0.185 s.
        strike(p, bump(t, 0.02f, 0.35f));
        return p;
    });
}

void add(std::vector<GenClip>& out, const std::string& folder, std::shared_ptr<Clip> c) {
    // A braced list is evaluated left to right, so the name is read before c is moved from.
    out.push_back({"Clips/" + folder + "/" + c->name, std::move(c)});
}
}  // namespace

std::vector<GenClip> characterClips() {
    // The order of the clips here is also their order in the rig template, since writeAll() and
    // rigTemplateText() both keep it.
    std::vector<GenClip> out;
    auto ch = [&](std::shared_ptr<Clip> c) { add(out, "Character", std::move(c)); };

    // Locomotion (strides sized for 2 and 6 units per second).
    ch(held("idle0", 2.f, neutral()));
    ch(gait("walk", 1.f, 25.f, 35.f, 20.f, 15.f, 2.f, 0.03f));
    ch(gait("run", 0.7f, 45.f, 75.f, 40.f, 75.f, 12.f, 0.06f));
    Pose guard = neutral();
    guardArms(guard);
    // The feet come out level: -15 + 15 on the left, 10 + 15 - 25 on the right.
    guard["ThighL"].x = -15.f;
    guard["ThighR"].x = 10.f;
    guard["ShinL"].x = guard["ShinR"].x = 15.f;
    guard["FootR"].x = -25.f;  // back foot flat
    guard.hips.y = 0.92f;
    ch(held("fightIdle", 1.2f, guard, 3.f));
    ch(gait("fightWalk", 0.8f, 15.f, 20.f, 0.f, 0.f, 5.f, 0.02f, false, guardArms));

    // The punch combo: jab, cross, hook, uppercut.
    ch(punch("fight0", [](Pose& p, float k) {
        // Each arm mixes from the guard's angles to the blow's: at k = 0.5 the left upper arm is
        // halfway from -55 to -88, at -71.5 degrees. The 15 in the chest line repeats the turn set
        // by guardArms(), so k = 0 leaves the chest as it was.
        p["UpperArmL"] = mix(p["UpperArmL"], vec3(-88.f, 5.f, 0.f), k);
        p["ForeArmL"] = mix(p["ForeArmL"], vec3(-5.f, 0.f, 0.f), k);
        p["Chest"].y = mix(15.f, 25.f, k);
    }));
    ch(punch("fight1", [](Pose& p, float k) {
        p["UpperArmR"] = mix(p["UpperArmR"], vec3(-88.f, -5.f, 0.f), k);
        p["ForeArmR"] = mix(p["ForeArmR"], vec3(-5.f, 0.f, 0.f), k);
        // The chest swings through 40 degrees, from the guard's 15 to -25, and the hips add up to
        // 10 more.
        p["Chest"].y = mix(15.f, -25.f, k);
        p["Hips"].y = -10.f * k;
    }));
    ch(punch("fight2", [](Pose& p, float k) {
        p["UpperArmR"] = mix(p["UpperArmR"], vec3(-85.f, -10.f, 70.f), k);
        p["ForeArmR"] = mix(p["ForeArmR"], vec3(-90.f, 0.f, 0.f), k);
        p["Chest"].y = mix(15.f, -40.f, k);
        p["Hips"].y = -15.f * k;
    }));
    ch(punch("fight3", [](Pose& p, float k) {
        p["UpperArmR"] = mix(p["UpperArmR"], vec3(-130.f, 0.f, 10.f), k);
        p["ForeArmR"] = mix(p["ForeArmR"], vec3(-80.f, 0.f, 0.f), k);
        p["Chest"].x = -10.f * k;
        // Runs against k: the knees are bent 35 degrees before and after the blow and straighten
        // to 15 at its peak, so the legs extend with the fist.
        p["ShinL"].x = p["ShinR"].x = 15.f + 20.f * (1.f - k);
    }));

    // Hit reactions: the layered (waist-masked) one and the additive one, which starts from no change.
    ch(body("beatenLeft", 0.5f, ClipWrap::Once, [](float t) {
        Pose p = neutral();
        // The decay pulls the peak forward, to about 0.53 near 0.18 s instead of 1 at 0.25 s, for
        // a quick jolt and a slower return. The chest therefore tips back by about 8 degrees, not
        // 15. Both ends are 0.
        const float k = bump(t, 0.f, 0.5f) * std::exp(-3.f * t);
        p["Chest"] = {-15.f * k, 20.f * k, 5.f * k};
        p["Head"] = {-20.f * k, 15.f * k, 0.f};
        p["UpperArmL"].z -= 25.f * k;
        p["UpperArmR"].z += 25.f * k;
        return p;
    }));
    // Only four bones are keyed, so the clip carries nothing for the arms, the legs or the hips.
    // Waist and Neck are listed but not set, so their keys hold no rotation.
    ch(body("beatenRight", 0.5f, ClipWrap::Once,
            [](float t) {
                Pose p;
                const float k = bump(t, 0.f, 0.5f) * std::exp(-3.f * t);
                p["Chest"] = {-12.f * k, -18.f * k, 0.f};
                p["Head"] = {-15.f * k, -15.f * k, 0.f};
                return p;
            },
            {"Waist", "Chest", "Neck", "Head"}));

    // Guns: aim poses, additive recoil, reloads, the carried rifle.
    Pose hg = neutral();
    handGunArms(hg);
    ch(held("handGunIdle", 1.f, hg, 0.5f));
    Pose mg = neutral();
    rifleAimArms(mg);
    ch(held("machineGunAimIdle", 1.f, mg, 0.5f));
    auto recoil = [](const std::string& name, float len, float kick) {
        return body(name, len, ClipWrap::Once,
                    [=](float t) {
                        // Starts from an empty pose and not from neutral(), whose arm angles would
                        // become part of the motion that is added on top of the aim.
                        Pose p;
                        // kick is a scale, not the angle reached. The envelope peaks at about
                        // 0.14, roughly an eighth of the way in, so a kick of 14 turns the upper
                        // arm by about 2 degrees.
                        const float k = bump(t, 0.f, len) * std::exp(-8.f * t / len);
                        p["UpperArmR"] = {-kick * k, 0.f, 0.f};
                        p["ForeArmR"] = {-0.5f * kick * k, 0.f, 0.f};
                        p["Chest"] = {-0.25f * kick * k, 0.f, 0.f};
                        return p;
                    },
                    {"Chest", "UpperArmR", "ForeArmR"});
    };
    ch(recoil("handGunShot", 0.15f, 14.f));
    ch(recoil("machineGunShot", 0.1f, 6.f));
    auto reload = [](const std::string& name, float len, const Pose& base) {
        return body(name, len, ClipWrap::Once, [=](float t) {
            Pose p = base;
            // Rises over the first quarter, holds, and falls over the last quarter, so the clip
            // starts and ends on the base pose. For 1.2 s that is up by 0.3 s and down from 0.9 s.
            const float k = smooth(t, 0.f, 0.25f * len) * (1.f - smooth(t, 0.75f * len, len));
            p["UpperArmR"] = mix(p["UpperArmR"], vec3(-40.f, 20.f, 10.f), k);
            p["ForeArmR"] = mix(p["ForeArmR"], vec3(-70.f, 0.f, 0.f), k);
            p["UpperArmL"] = mix(p["UpperArmL"], vec3(-45.f, 35.f, 0.f), k);
            // The wobble sits inside the mix, so it fades with k and leaves the first and last
            // keys on the base pose.
            p["ForeArmL"] = mix(p["ForeArmL"], vec3(-95.f + 15.f * std::sin(8.f * t), 0.f, 0.f), k);
            p["Head"].x = 20.f * k;
            return p;
        });
    };
    ch(reload("handGunReload", 1.2f, hg));
    ch(reload("machineGunReload", 1.6f, mg));
    Pose carry = neutral();
    rifleCarryArms(carry);
    ch(held("machineGunIdle", 1.2f, carry));
    ch(gait("machineGunRun", 0.7f, 45.f, 75.f, 0.f, 0.f, 12.f, 0.06f, false, rifleCarryArms));

    // Aimed moves forward, back, left, right, for each gun.
    for (int gun = 0; gun < 2; ++gun) {
        // The prefix and the direction make up the clip name. All eight clips last 0.8 s, so their
        // steps keep the same rhythm.
        const std::string pre = gun == 0 ? "handGun" : "machineGun";
        const std::function<void(Pose&)> arms = gun == 0 ? handGunArms : rifleAimArms;
        ch(gait(pre + "Forward", 0.8f, 22.f, 30.f, 0.f, 0.f, 3.f, 0.03f, false, arms));
        ch(gait(pre + "Backward", 0.8f, 18.f, 25.f, 0.f, 0.f, -2.f, 0.02f, true, arms));
        ch(strafe(pre + "Left", 0.8f, 1.f, arms));
        ch(strafe(pre + "Right", 0.8f, -1.f, arms));
    }

    // Death, get-ups, the menu model's stand.
    Pose stand = neutral();
    ch(body("dieClip", 1.2f, ClipWrap::Clamp, [=](float t) {
        const Pose knees = crouch();
        // The two blends meet at 0.4 s: the first has reached the crouch with u = 1 where the
        // second leaves it with u = 0. The other clips made of several blends rely on the same
        // match of times and poses; moving one limit alone would make the figure jump.
        if (t < 0.4f) return blendPose(stand, knees, smooth(t, 0.f, 0.4f));
        return blendPose(knees, lyingOnBack(), smooth(t, 0.4f, 1.1f));
    }));
    ch(body("upForward", 2.f, ClipWrap::Once, [=](float t) {
        // Starts on the pose that dieClip ends on. upBackward does the same for a figure lying
        // face down, as die1 leaves it.
        if (t < 0.9f) return blendPose(lyingOnBack(), crouch(), smooth(t, 0.f, 0.9f));
        return blendPose(crouch(), stand, smooth(t, 0.9f, 1.8f));
    }));
    ch(body("upBackward", 2.f, ClipWrap::Once, [=](float t) {
        if (t < 0.9f) return blendPose(lyingOnFront(), crouch(), smooth(t, 0.f, 0.9f));
        return blendPose(crouch(), stand, smooth(t, 0.9f, 1.8f));
    }));
    ch(held("stand", 2.f, stand));

    // Vehicles, from the left side: step in and sit, the reverse, the carjack, the motorbike mount.
    // The figure's root is carried into the seat by the car's door clip, so the hips stay over it; low
    // enough that a seated head clears the sedan's roof.
    Pose sit = seated();
    // The car clips of the player and the NPC and seatedIdle share this pose, so getting in,
    // riding and getting out meet without a jump. A change here moves all of them.
    sit.hips = {0.f, 0.5f, 0.f};
    Pose sideStep = neutral();
    sideStep.hips = {0.1f, 0.9f, 0.f};
    sideStep["ThighR"] = {-50.f, 0.f, 15.f};
    sideStep["ShinR"].x = 60.f;
    sideStep["Chest"].x = 25.f;
    sideStep["Head"].x = 15.f;
    ch(body("enterCarClip", 1.2f, ClipWrap::Once, [=](float t) {
        if (t < 0.5f) return blendPose(stand, sideStep, smooth(t, 0.f, 0.5f));
        return blendPose(sideStep, sit, smooth(t, 0.5f, 1.1f));
    }));
    ch(body("exitCarClip", 1.f, ClipWrap::Once, [=](float t) {
        if (t < 0.5f) return blendPose(sit, sideStep, smooth(t, 0.f, 0.5f));
        return blendPose(sideStep, stand, smooth(t, 0.5f, 0.8f));
    }));
    Pose reach = neutral();
    reach["UpperArmL"] = {-80.f, 0.f, 0.f};
    reach["UpperArmR"] = {-80.f, 0.f, 0.f};
    reach["ForeArmL"].x = reach["ForeArmR"].x = -20.f;
    reach["Chest"].x = 15.f;
    // Whatever is not overridden below, such as the y and z of the arms, stays as in reach and
    // does not move between the two poses.
    Pose pull = reach;
    pull["UpperArmL"].x = pull["UpperArmR"].x = -30.f;
    pull["ForeArmL"].x = pull["ForeArmR"].x = -90.f;
    pull["Chest"] = {-10.f, -25.f, 0.f};
    pull["ThighL"].x = -20.f;
    ch(body("robCarClip", 1.5f, ClipWrap::Once, [=](float t) {
        // The tests run in time order, so each needs only its upper limit.
        if (t < 0.3f) return blendPose(stand, reach, smooth(t, 0.f, 0.3f));
        if (t < 0.7f) return blendPose(reach, pull, smooth(t, 0.3f, 0.7f));
        if (t < 1.0f) return blendPose(pull, sideStep, smooth(t, 0.7f, 1.f));
        return blendPose(sideStep, sit, smooth(t, 1.f, 1.45f));
    }));
    // Astride the bike: the rider's root is on the seat's line (the bike slides him there while he mounts),
    // hips just above the seat, knees gripping the tank, feet on the pegs, leaning to the bars.
    Pose onBike = seated();
    onBike.hips = {0.f, 1.0f, 0.f};
    onBike["ThighL"] = {-60.f, 0.f, -12.f};
    onBike["ThighR"] = {-60.f, 0.f, 12.f};
    onBike["ShinL"].x = onBike["ShinR"].x = 80.f;
    onBike["FootL"].x = onBike["FootR"].x = -20.f;
    onBike["Chest"].x = 25.f;
    onBike["UpperArmL"] = {-65.f, 0.f, -8.f};
    onBike["UpperArmR"] = {-65.f, 0.f, 8.f};
    onBike["ForeArmL"].x = onBike["ForeArmR"].x = -25.f;
    Pose legOver = neutral();
    // The hips already have their riding height here, so the second half of the mount moves only
    // the limbs and the lean.
    legOver.hips = {0.f, 1.0f, 0.f};
    legOver["ThighR"] = {-30.f, 0.f, 70.f};
    ch(body("enterMotorClip", 0.8f, ClipWrap::Once, [=](float t) {
        if (t < 0.4f) return blendPose(stand, legOver, smooth(t, 0.f, 0.4f));
        return blendPose(legOver, onBike, smooth(t, 0.4f, 0.75f));
    }));
    // Getting off, the root is back beside the bike at once (0.9 to its left, 0.3 ahead of the seat), so
    // the clip starts with the hips still on the seat and steps them off to the left.
    const vec3 seatFromSide{0.9f, 0.f, -0.3f};
    Pose offBike = onBike;
    // With the root 0.9 to the left of the seat, the seat lies at +0.9 on x. The hips go from
    // (0.9, 1.0, -0.3) through half the offset, (0.45, 1.0, -0.15), to the standing pose over the
    // root.
    offBike.hips += seatFromSide;
    Pose legOff = legOver;
    legOff.hips += seatFromSide * 0.5f;
    ch(body("exitMotorClip", 0.8f, ClipWrap::Once, [=](float t) {
        if (t < 0.4f) return blendPose(offBike, legOff, smooth(t, 0.f, 0.4f));
        return blendPose(legOff, stand, smooth(t, 0.4f, 0.75f));
    }));

    // NPC states.
    Pose idle1 = neutral();
    idle1["UpperArmL"] = {-20.f, 0.f, -30.f};
    idle1["ForeArmL"].x = -100.f;
    idle1["UpperArmR"] = {-20.f, 0.f, 30.f};
    idle1["ForeArmR"].x = -100.f;  // arms folded
    ch(held("idle1", 2.5f, idle1));
    ch(gait("runaway", 0.6f, 50.f, 80.f, 0.f, 0.f, 15.f, 0.06f, false, [](Pose& p) {
        p["UpperArmL"] = {-160.f, 0.f, -20.f};
        p["UpperArmR"] = {-160.f, 0.f, 20.f};
        p["ForeArmL"].x = p["ForeArmR"].x = -30.f;
    }));
    Pose cower = crouch();
    cower["UpperArmL"] = {-140.f, 30.f, -10.f};
    cower["UpperArmR"] = {-140.f, -30.f, 10.f};
    cower["ForeArmL"].x = cower["ForeArmR"].x = -120.f;
    cower["Head"].x = 30.f;
    // At a strength of 4 and one cycle per second the breathing reads as trembling: the chest
    // moves 4 degrees either way around the crouch's 25.
    ch(held("afraid", 1.f, cower, 4.f));
    for (int i = 0; i < 2; ++i) {
        // Only the sideways turns of chest and hips take this sign; the jerk backwards is the same
        // in both clips.
        const float side = i == 0 ? 1.f : -1.f;
        ch(body("shotted" + std::to_string(i), 0.6f, ClipWrap::Once, [=](float t) {
            Pose p = neutral();
            const float k = bump(t, 0.f, 0.6f) * std::exp(-2.f * t);
            p["Chest"] = {-20.f * k, 25.f * side * k, 0.f};
            p["Hips"].y = 10.f * side * k;
            p["Head"].x = -25.f * k;
            p["UpperArmL"].z -= 30.f * k;
            p["UpperArmR"].z += 30.f * k;
            return p;
        }));
        ch(body("die" + std::to_string(i), 1.2f, ClipWrap::Clamp, [=](float t) {
            // die0 ends on the back and die1 on the front, each in one blend without the crouch
            // that dieClip passes through.
            const Pose end = i == 0 ? lyingOnBack() : lyingOnFront();
            return blendPose(stand, end, smooth(t, 0.f, 1.1f));
        }));
    }
    for (int i = 0; i < 3; ++i) {
        ch(body("punched" + std::to_string(i), 0.5f, ClipWrap::Once, [=](float t) {
            Pose p = neutral();
            const float k = bump(t, 0.f, 0.5f) * std::exp(-3.f * t);
            // i - 1 gives -1, 0 and 1, so the three clips turn to one side, go straight back and
            // turn to the other side.
            p["Chest"] = {-15.f * k, (i - 1) * 20.f * k, 0.f};
            p["Head"] = {-25.f * k, (i - 1) * 25.f * k, 0.f};
            return p;
        }));
    }
    ch(punch("punchLeft", [](Pose& p, float k) {
        p["UpperArmL"] = mix(p["UpperArmL"], vec3(-88.f, 5.f, 0.f), k);
        p["ForeArmL"] = mix(p["ForeArmL"], vec3(-5.f, 0.f, 0.f), k);
    }));
    ch(punch("punchRight", [](Pose& p, float k) {
        p["UpperArmR"] = mix(p["UpperArmR"], vec3(-88.f, -5.f, 0.f), k);
        p["ForeArmR"] = mix(p["ForeArmR"], vec3(-5.f, 0.f, 0.f), k);
        p["Chest"].y = mix(15.f, -25.f, k);
    }));
    ch(held("fightReady", 1.2f, guard, 3.f));
    ch(gait("boxingRun", 0.7f, 35.f, 60.f, 0.f, 0.f, 10.f, 0.05f, false, guardArms));
    for (int i = 0; i < 2; ++i)
        for (int side = 0; side < 2; ++side) {
            const float dir = side == 0 ? -1.f : 1.f;  // left dives go toward -x
            const std::string name = std::string(side == 0 ? "dodgeLeft" : "dodgeRight") + std::to_string(i);
            ch(body(name, 1.f, ClipWrap::Once, [=](float t) {
                Pose p = neutral();
                // k brings the dive in by 0.5 s and then stays at 1, while up lets go between 0.6
                // and 0.95 s. What is scaled by both comes back to standing. The hips' x uses k
                // alone, so the clip ends with the figure still 1.2 to the side, or 1.5 for the
                // second variant.
                const float k = smooth(t, 0.05f, 0.5f);
                const float up = 1.f - smooth(t, 0.6f, 0.95f);
                p.hips = {dir * (1.2f + 0.3f * i) * k, mix(0.95f, 0.75f, k * up), 0.f};
                p["Hips"].z = -dir * 60.f * k * up;
                p["UpperArmL"] = {-150.f * k * up, 0.f, -20.f};
                p["UpperArmR"] = {-150.f * k * up, 0.f, 20.f};
                // Legs tucked for the dive, so they clear the ground.
                p["ThighL"].x = p["ThighR"].x = -70.f * k * up;
                p["ShinL"].x = p["ShinR"].x = 100.f * k * up;
                return p;
            }));
        }
    ch(body("npcGetOffCar", 1.f, ClipWrap::Once, [=](float t) {
        if (t < 0.5f) return blendPose(sit, sideStep, smooth(t, 0.f, 0.5f));
        return blendPose(sideStep, stand, smooth(t, 0.5f, 0.8f));
    }));
    ch(body("robCarNpcAnima", 1.5f, ClipWrap::Once, [=](float t) {
        Pose flung = lyingOnBack();
        // Puts the landing 1.2 to the left, away from the seat. Since this leaves the bind
        // position, body() keys the sideways travel too.
        flung.hips = {-1.2f, 0.12f, 0.f};
        if (t < 0.5f) return blendPose(sit, sideStep, smooth(t, 0.f, 0.5f));
        return blendPose(sideStep, flung, smooth(t, 0.5f, 1.3f));
    }));
    ch(held("seatedIdle", 2.f, sit));
    return out;
}

std::vector<GenClip> vehicleClips() {
    std::vector<GenClip> out;
    // "Body/DoorL" is the hinge at the driver's door's front edge: it swings out to the left and shuts again
    // before the clip ends, so nobody drives off with the door open. The get-on point moves between the
    // ground outside the door (its rest pose) and the driver's seat, since the seated player hangs under it;
    // it lives in the car's "DoorFrame", whose origin is on the door line, so one set of clips fits every
    // body width.
    const vec3 outside{-1.2f, 0.f, 0.3f};
    const vec3 seat{0.5f, 0.05f, -0.1f};
    constexpr float kOpen = 70.f;
    // One row per clip, with times as fractions so that the length can change without retuning
    // them. In each row moveTo is no later than shutFrom, so the get-on point has arrived before
    // the door starts to shut; keep that when editing a row.
    struct Door {
        const char* name;
        float len;
        vec3 from, to;
        float openBy, shutFrom, moveFrom, moveTo;  // fractions of the clip
        bool fling;
    };
    const Door doors[] = {
        {"openDoor", 0.5f, outside, seat, 0.3f, 0.75f, 0.15f, 0.75f, false},
        {"closeDoor", 0.5f, seat, outside, 0.3f, 0.75f, 0.1f, 0.7f, false},
        // Flung open for the carjack, with a rebound; the pulled-out driver clears it before it shuts.
        {"robCarOpenDoor", 0.8f, outside, seat, 0.15f, 0.8f, 0.3f, 0.8f, true},
    };
    for (const Door& d : doors) {
        auto c = std::make_shared<Clip>();
        c->name = d.name;
        c->length = d.len;
        c->wrap = ClipWrap::Once;
        std::vector<float> t, yaw, px, py, pz;
        const int n = static_cast<int>(std::lround(d.len * kFps));
        for (int i = 0; i <= n; ++i) {
            const float s = d.len * static_cast<float>(i) / static_cast<float>(n);
            const float u = s / d.len;
            // The product of opening and not yet shutting: 1 between the two ramps and 0 at u = 1.
            // openDoor stands at the full 70 degrees from 0.15 s to 0.375 s of its 0.5 s.
            float open = smooth(u, 0.f, d.openBy) * (1.f - smooth(u, d.shutFrom, 1.f));
            // The rebound is 0 at both ends of the open stretch, so it joins the ramps without a
            // jump. Midway it takes off 0.15, which brings the door from 70 to 59.5 degrees.
            if (d.fling) open -= 0.15f * bump(u, d.openBy, d.shutFrom);
            const float m = smooth(u, d.moveFrom, d.moveTo);
            // The four value lists share this list of times, so each pass has to push to all five.
            t.push_back(s);
            yaw.push_back(kOpen * open);
            px.push_back(mix(d.from.x, d.to.x, m));
            py.push_back(mix(d.from.y, d.to.y, m));
            pz.push_back(mix(d.from.z, d.to.z, m));
        }
        c->addCurve("Body/DoorL", "localEuler.y", sampled(t, yaw));
        c->addCurve("DoorFrame/GetOnPoint", "localPos.x", sampled(t, px));
        c->addCurve("DoorFrame/GetOnPoint", "localPos.y", sampled(t, py));
        c->addCurve("DoorFrame/GetOnPoint", "localPos.z", sampled(t, pz));
        add(out, "Vehicle", c);
    }
    return out;
}

std::vector<GenClip> uiClips() {
    std::vector<GenClip> out;
    auto key2 = [](float len, float a, float b) { return Curve::easeInOut(0.f, a, len, b); };
    // Pages slide and fade in or out; every menu clip ends within 1 s, before the 1.1 s timers.
    auto slide = [&](const std::string& name, float len, const char* axis, float from, float to, float a0,
                     float a1) {
        auto c = std::make_shared<Clip>();
        c->name = name;
        c->length = len;
        c->wrap = ClipWrap::Once;
        c->addCurve("", std::string("localPos.") + axis, key2(len, from, to));
        c->addCurve("", "alpha", key2(len, a0, a1));
        add(out, "UI", c);
    };
    auto pop = [&](const std::string& name, float len, float s0, float s1, float a0, float a1) {
        auto c = std::make_shared<Clip>();
        c->name = name;
        c->length = len;
        c->wrap = ClipWrap::Once;
        for (const char* ax : {"localScale.x", "localScale.y"}) c->addCurve("", ax, key2(len, s0, s1));
        c->addCurve("", "alpha", key2(len, a0, a1));
        add(out, "UI", c);
    };
    // Enter clips end at scale 1 or offset 0 with alpha 1, and exit clips begin there, so the two
    // join without a jump. Change both sides of a pair together.
    pop("StoreMenuEnter", 0.4f, 0.9f, 1.f, 0.f, 1.f);
    pop("StoreMenuExit", 0.3f, 1.f, 0.9f, 1.f, 0.f);
    // Store pages travel one way, in from 80 and out to -80; the other sliding pairs leave the way
    // they came.
    slide("StorePageEnter", 0.35f, "x", 80.f, 0.f, 0.f, 1.f);
    slide("StorePageExit", 0.3f, "x", 0.f, -80.f, 1.f, 0.f);
    pop("StatMenuEnter", 0.5f, 0.95f, 1.f, 0.f, 1.f);
    pop("StatMenuExit", 0.3f, 1.f, 0.95f, 1.f, 0.f);
    pop("StartMenuLoadEnter", 0.8f, 1.1f, 1.f, 0.f, 1.f);
    slide("StartMenuBackEnter", 0.5f, "y", -30.f, 0.f, 0.f, 1.f);
    slide("StartMenuBackExit", 0.3f, "y", 0.f, -30.f, 1.f, 0.f);
    slide("CharacterUIEnter", 0.5f, "x", -80.f, 0.f, 0.f, 1.f);
    slide("CharacterUIExit", 0.3f, "x", 0.f, -80.f, 1.f, 0.f);
    slide("topLineEnter", 0.35f, "y", 60.f, 0.f, 0.f, 1.f);
    slide("topLineExit", 0.3f, "y", 0.f, 60.f, 1.f, 0.f);
    pop("TaskLabelIn", 0.3f, 0.6f, 1.f, 0.f, 1.f);
    pop("TaskLabelOut", 0.3f, 1.f, 0.6f, 1.f, 0.f);

    // The black screen's picture: a screen quad whose colour alpha fades.
    auto fade = [&](const std::string& name, float len, float a0, float a1) {
        auto c = std::make_shared<Clip>();
        c->name = name;
        c->length = len;
        c->wrap = ClipWrap::Once;
        c->addCurve("", "colour.a", Curve::linear(0.f, a0, len, a1));
        add(out, "UI", c);
    };
    fade("TurnOffScreen", 0.4f, 0.f, 1.f);
    fade("TurnOnScreen", 0.5f, 1.f, 0.f);
    // Alpha runs from 1 to 1, so the picture stays opaque for the whole clip.
    fade("BlackScreen", 0.1f, 1.f, 1.f);

    // World props: the start-label beacon's pulse, dropped pick-ups, the slot machine's buttons and lever.
    {
        auto c = std::make_shared<Clip>();
        c->name = "LightLabel";
        c->length = 1.f;
        c->wrap = ClipWrap::Loop;
        // The first and last keys are equal and the tangents are 0, so the loop shows no kick
        // where it restarts.
        c->addCurve("", "localScale.x",
                    Curve({{0.f, 1.f, 0.f, 0.f}, {0.5f, 1.15f, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}}));
        c->addCurve("", "localScale.z",
                    Curve({{0.f, 1.f, 0.f, 0.f}, {0.5f, 1.15f, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}}));
        add(out, "Props", c);
    }
    {
        auto c = std::make_shared<Clip>();
        c->name = "FallingObj";
        c->length = 2.f;
        c->wrap = ClipWrap::Loop;
        // The root stands where the pick-up was placed: only its icon bobs and its ring breathes.
        c->addCurve("pic", "localPos.y",
                    Curve({{0.f, 0.6f, 0.f, 0.f}, {1.f, 0.85f, 0.f, 0.f}, {2.f, 0.6f, 0.f, 0.f}}));
        for (const char* ax : {"localScale.x", "localScale.z"})
            c->addCurve("label", ax,
                        Curve({{0.f, 1.f, 0.f, 0.f}, {1.f, 1.2f, 0.f, 0.f}, {2.f, 1.f, 0.f, 0.f}}));
        add(out, "Props", c);
    }
    {
        auto c = std::make_shared<Clip>();
        c->name = "EatFallingObj";
        c->length = 0.5f;
        c->wrap = ClipWrap::Once;
        // Starts at 0.6, the low point of FallingObj's bob. While the icon rises it swells to 1.3
        // by 0.15 s and then shrinks to nothing.
        c->addCurve("pic", "localPos.y", key2(0.5f, 0.6f, 1.8f));
        for (const char* ax : {"localScale.x", "localScale.y", "localScale.z"}) {
            c->addCurve("pic", ax,
                        Curve({{0.f, 1.f, 0.f, 0.f}, {0.15f, 1.3f, 0.f, 0.f}, {0.5f, 0.f, 0.f, 0.f}}));
            c->addCurve("label", ax, key2(0.5f, 1.f, 0.f));
        }
        add(out, "Props", c);
    }
    auto rise = [&](const std::string& name, float len, float height, float s1) {
        auto c = std::make_shared<Clip>();
        c->name = name;
        c->length = len;
        c->wrap = ClipWrap::Once;
        // The swell comes at 30 percent of the length, 0.24 s in a clip of 0.8 s. s1 is the final
        // size, and 0 makes the object vanish.
        c->addCurve("", "localPos.y", key2(len, 0.f, height));
        for (const char* ax : {"localScale.x", "localScale.y", "localScale.z"})
            c->addCurve("", ax,
                        Curve({{0.f, 1.f, 0.f, 0.f}, {0.3f * len, 1.3f, 0.f, 0.f}, {len, s1, 0.f, 0.f}}));
        add(out, "Props", c);
    };
    rise("EatCollectingObjAnima", 0.8f, 1.5f, 0.f);
    {
        auto c = std::make_shared<Clip>();
        c->name = "slotBtn";
        c->length = 0.2f;
        c->wrap = ClipWrap::Once;
        for (const char* ax : {"localScale.x", "localScale.y", "localScale.z"})
            c->addCurve("", ax,
                        Curve({{0.f, 1.f, 0.f, 0.f}, {0.08f, 0.85f, 0.f, 0.f}, {0.2f, 1.f, 0.f, 0.f}}));
        add(out, "Props", c);
    }
    {
        auto c = std::make_shared<Clip>();
        c->name = "SlotBarAnima";
        c->length = 0.6f;
        c->wrap = ClipWrap::Once;
        // The lever goes over in 0.25 s and takes 0.35 s to come back.
        c->addCurve("", "localEuler.x",
                    Curve({{0.f, 0.f, 0.f, 0.f}, {0.25f, 60.f, 0.f, 0.f}, {0.6f, 0.f, 0.f, 0.f}}));
        add(out, "Props", c);
    }
    return out;
}

std::vector<GenClip> allClips() {
    std::vector<GenClip> all = characterClips();
    for (auto* part : {vehicleClips, uiClips}) {
        auto more = part();
        all.insert(all.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return all;
}

namespace {
// The ragdoll on the rig's bones: eleven boxed bodies jointed to their parents, on "Ragdoll". All of it is
// authored switched off (a frozen body, no collider, no joint), so an animated figure costs the physics
// nothing; the ragdoll's controller switches it on.
struct RagdollBone {
    const char* bone;
    const char* parent;  ///< the jointed parent body, "" for the hips
    float mass;
    bool hinge;  ///< elbows and knees bend 0..130 degrees about one axis
};
// A parent must come before its children, because addRagdoll() looks up the parent's body in the
// same pass. Waist, Neck, hands and feet have no row and so get no body; the head is jointed
// straight to the chest. The masses add up to 61.
constexpr RagdollBone kRagdoll[] = {{"Hips", "", 12.f, false},
                                    {"Chest", "Hips", 15.f, false},
                                    {"Head", "Chest", 5.f, false},
                                    {"UpperArmL", "Chest", 2.f, false},
                                    {"ForeArmL", "UpperArmL", 1.5f, true},
                                    {"UpperArmR", "Chest", 2.f, false},
                                    {"ForeArmR", "UpperArmR", 1.5f, true},
                                    {"ThighL", "Hips", 7.f, false},
                                    {"ShinL", "ThighL", 4.f, true},
                                    {"ThighR", "Hips", 7.f, false},
                                    {"ShinR", "ThighR", 4.f, true}};

void addRagdoll(eng::Node& model) {
    for (const RagdollBone& r : kRagdoll) {
        eng::Node* bone = model.findPath(eng::rigPath(r.bone));
        if (!bone) continue;
        bone->setLayer(std::string_view("Ragdoll"));
        auto* body = bone->add<eng::Body>();
        body->setMass(r.mass);
        body->setKinematic(true);
        body->setGravity(false);
        body->setEnabled(false);
        for (const eng::RigPart& p : eng::rigParts()) {
            // Compares the text, not the pointers. A bone with several rig parts gets a collider
            // for each.
            if (std::string_view(p.bone) != r.bone) continue;
            auto* box = bone->add<eng::BoxShape>();
            box->setSize(p.size);
            box->setCentre(p.centre);
            box->setEnabled(false);
        }
        // The hips are the root of the ragdoll and get a body but no joint.
        if (!*r.parent) continue;
        auto* joint = bone->add<eng::SwingJoint>();
        if (eng::Node* parent = model.findPath(eng::rigPath(r.parent)))
            joint->connected = parent->find<eng::Body>();
        // Hinges bend about x, with 5 degrees of play to the sides. The other joints twist up to
        // 30 degrees either way about y and swing up to 60.
        if (r.hinge) {
            joint->axis = eng::vec3(1.f, 0.f, 0.f);
            joint->swingAxis = eng::vec3(0.f, 1.f, 0.f);
            joint->lowTwist = 0.f;
            joint->highTwist = 130.f;
            joint->swing1 = joint->swing2 = 5.f;
        } else {
            joint->axis = eng::vec3(0.f, 1.f, 0.f);
            joint->swingAxis = eng::vec3(1.f, 0.f, 0.f);
            joint->lowTwist = -30.f;
            joint->highTwist = 30.f;
            joint->swing1 = joint->swing2 = 60.f;
        }
        joint->setEnabled(false);
    }
}
}  // namespace

// Builds a temporary engine with one model and returns that model as text, so nothing of the
// engine outlives the call. The skeleton comes first because the draw segments and the ragdoll
// look bones up by path.
std::string rigTemplateText(const std::vector<GenClip>& clips) {
    eng::Engine e;
    eng::installPhysics(e);  // the ragdoll's colliders are made in a world that has physics
    eng::Node* model = e.world().create("Model");
    eng::buildRig(*model);
    auto* draw = model->add<eng::RigDraw>();
    for (const eng::RigPart& p : eng::rigParts())
        draw->addSegment(model->findPath(eng::rigPath(p.bone)), "box", p.centre, p.size);
    auto* player = model->add<eng::ClipPlayer>();
    // Only the paths go into the template, in the order given; the clip data stays in its own
    // files.
    for (const GenClip& g : clips) player->clipPaths.push_back(g.resPath);
    addRagdoll(*model);
    eng::WriteOptions opts;
    opts.kind = "template";
    opts.name = "Rig";
    return eng::writeObjectsText({model}, opts);
}

namespace {
// Writes text to file unless it already holds exactly that; 1 when written, 0 when unchanged, -1 on failure.
int writeIfChanged(const std::filesystem::path& file, const std::string& text, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        error = file.parent_path().string() + ": " + ec.message();
        return -1;
    }
    {
        // The enclosing block closes the reader before the same file is opened for truncation.
        // Both streams are binary, so the comparison is byte for byte.
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::stringstream ss;
            ss << in.rdbuf();
            // An unchanged file is not opened for writing and keeps its modification time.
            if (ss.str() == text) return 0;
        }
    }
    std::ofstream outFile(file, std::ios::binary | std::ios::trunc);
    outFile << text;
    if (!outFile) {
        error = file.string() + ": cannot write";
        return -1;
    }
    return 1;
}
}  // namespace

// Returns how many files were written, 0 when all were current, or -1 with error set at the first
// failure. Files written before a failure stay on disk.
int writeAll(const std::string& outDir, std::string& error) {
    namespace fs = std::filesystem;
    int written = 0;
    std::vector<GenClip> character;
    // The loop keeps the returned list alive, and the reference is not const, so clips can be
    // moved out of it below.
    for (GenClip& g : allClips()) {
        const int r = writeIfChanged(fs::path(outDir) / (g.resPath + ".clip.json"), g.clip->toJson(), error);
        if (r < 0) return -1;
        written += r;
        // The move comes last, after the path and the clip have been used for the file. Vehicle,
        // UI and prop clips are left out of the rig's list.
        if (g.resPath.starts_with("Clips/Character/")) character.push_back(std::move(g));
    }
    const fs::path rig = fs::path(outDir) / "templates" / (std::string(kRigTemplatePath) + ".json");
    const int r = writeIfChanged(rig, rigTemplateText(character), error);
    if (r < 0) return -1;
    return written + r;
}

}  // namespace city::clipgen
