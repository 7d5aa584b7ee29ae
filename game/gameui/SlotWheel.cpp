/*
 * Drives a reel through spin, search, braking and easing, with its whole state in one turn angle
 * and a few flags. onStep calls RotateWheel until countRun passes kSpinTime, then raises stopFlag
 * and hands later steps to StopWheel. Raising startFlag and rotateSpeed, and clearing stopFlag and
 * stopDoneFlag before another spin, is left to the caller. StepsToStop replays the same sequence
 * on plain numbers, so a change to the stepping in one has to be made in the other.
 */
#include "game/gameui/SlotWheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "game/foundation/AudioController.h"

namespace city {

ENG_REGISTER(SlotWheel)

namespace {

float wrap360(float a) {
    // fmod keeps the sign of its dividend: -30 stays -30 and becomes 330 by the line below.
    a = std::fmod(a, 360.f);
    return a < 0.f ? a + 360.f : a;
}
/// Signed shortest way from a to b, in (-180, 180].
float shortest(float a, float b) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
    float d = wrap360(b - a);
    return d > 180.f ? d - 360.f : d;
}
bool inWindow(float turn, float target) {
    return std::fabs(shortest(turn, target)) <= SlotWheel::kStopWindow;
}

}  // namespace

void SlotWheel::reflect(eng::Reflect<SlotWheel>& r) {
    r.field("targetType", &SlotWheel::targetType)
        .field("defaultRotateSpeed", &SlotWheel::defaultRotateSpeed, kDefaultRotateSpeed);
}

eng::vec3 SlotWheel::SymbolAngle(SLOTTYPE t) {
    switch (t) {
        case SLOTTYPE::SEVEN:
            return {75.f, 0.f, 0.f};
        case SLOTTYPE::CHERRY:
            return {75.f, 180.f, 180.f};
        case SLOTTYPE::BELL:
            return {45.f, 180.f, 180.f};
        case SLOTTYPE::BAR:
            return {15.f, 180.f, 180.f};
        case SLOTTYPE::APPLE:
            return {15.f, 0.f, 0.f};
        case SLOTTYPE::LEMON:
            return {45.f, 0.f, 0.f};
        default:
            return {30.f, 0.f, 0.f};
    }
}

// The six symbols come out as 15, 45, 75, 105, 135 and 165 degrees, so their stop windows of 5
// degrees either side never overlap.
float SlotWheel::SymbolTurn(SLOTTYPE t) {
    const eng::vec3 e = SymbolAngle(t);
    // (x, 180, 180) is the far side of the reel: a turn of 180 - x.
    return e.y > 90.f ? 180.f - e.x : e.x;
}

int SlotWheel::StepsToStop(float speed, float restTurn, SLOTTYPE target, int maxSteps) {
    const float dt = eng::Time::kFixedStep;
    const float goal = SymbolTurn(target);
    float turn = restTurn, v = speed, run = 0.f;
    int steps = 0;
    // Full speed for the spin time, exactly as the step runs it.
    for (; steps < maxSteps; ++steps) {
        turn = wrap360(turn + dt * v);
        run += dt;
        if (run > kSpinTime) break;
    }
    bool braking = false;
    // The first increment counts the step that left the loop above, because break skips that
    // loop's own. If that loop ran out of steps instead, this one is not entered and the result is
    // -1.
    for (++steps; steps < maxSteps; ++steps) {
        if (!braking && inWindow(turn, goal)) braking = true;
        if (braking) {
            // From 450 degrees per second the braking takes 0.625 s and covers about 141 degrees,
            // so the reel comes to rest well away from the window where it began.
            v -= kBraking * dt;
            if (v <= 0.f) return steps;
        }
        turn = wrap360(turn + dt * v);
    }
    return -1;
}

bool SlotWheel::StopsFromEveryRest(float speed) {
    // Written as a negation so that a NaN speed is refused too.
    if (!(speed > 0.f)) return false;
    for (int rest = 0; rest < static_cast<int>(SLOTTYPE::COUNT); ++rest)
        for (int target = 0; target < static_cast<int>(SLOTTYPE::COUNT); ++target)
            if (StepsToStop(speed, SymbolTurn(static_cast<SLOTTYPE>(rest)), static_cast<SLOTTYPE>(target)) <
                0)
                return false;
    return true;
}

void SlotWheel::onCreate() {
    // Only the x angle is taken over; apply writes y and z as 0.
    turn_ = wrap360(node()->localEuler().x);
}

// StopWheel aims by targetType, which this call leaves alone, so the caller sets that field as
// well.
void SlotWheel::SetTargetAngle(SLOTTYPE tType) {
    targetAngle = SymbolAngle(tType);
    countRun = 0.f;
}

void SlotWheel::SetTurn(float deg) {
    turn_ = wrap360(deg);
    apply();
}

void SlotWheel::apply() {
    node()->setLocalRot(eng::fromEuler(eng::vec3(turn_, 0.f, 0.f)));
}

void SlotWheel::RotateWheel() {
    turn_ = wrap360(turn_ + time().dt() * rotateSpeed);
    apply();
}

void SlotWheel::onStep() {
    if (startFlag && !stopFlag) {
        RotateWheel();
        countRun += time().dt();
        if (countRun > kSpinTime) {
            countRun = 0.f;
            stopFlag = true;
            // Arms the stop sound for a single playing; StopWheel clears it when the reel comes to
            // rest.
            stopAudioFlag = true;
        }
        return;
    }
    if (stopFlag) StopWheel();
}

void SlotWheel::StopWheel() {
    const float dt = time().dt();
    const float goal = SymbolTurn(targetType);
    // The search runs only until the reel begins to brake: once it is easing onto the symbol the window is
    // met again, and a second stop there would restart the easing every step.
    if (!startStopFlag && !stopDoneFlag && inWindow(turn_, goal)) startStopFlag = true;
    if (startStopFlag) {
        if (rotateSpeed > 0.f) rotateSpeed -= kBraking * dt;
        if (rotateSpeed <= 0.f) {
            rotateSpeed = 0.f;
            startStopFlag = false;
            stopDoneFlag = true;
            startStopAngle = node()->localEuler();
            startStopTurn_ = turn_;
            count = 0.f;
            if (stopAudioFlag) {
                stopAudioFlag = false;
                if (AudioController* a = AudioController::instance.get()) a->play(AudioType::SLOT_STOP);
            }
        }
    }
    if (stopDoneFlag) {
        count += kEaseRate * dt;
        const float f = std::clamp(count, 0.f, 1.f);
        // With a rate of 2 the reel is halfway after 0.25 s and done after 0.5 s. The shortest way
        // may turn it backwards. The last step assigns the goal itself, so no rounding error stays
        // in the turn.
        turn_ = f >= 1.f ? goal : wrap360(startStopTurn_ + shortest(startStopTurn_, goal) * f);
        apply();
        return;
    }
    // Reached while searching and while braking; in the second case the speed has already been
    // lowered for this step.
    RotateWheel();
}

}  // namespace city
