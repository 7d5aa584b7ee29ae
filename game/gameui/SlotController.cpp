/*
 * Decides a spin's result before any reel moves, then lets the reels act it out. Play calls
 * ComputeRate, gives each reel its symbol and starts them one after another; onFrame waits for
 * every reel's stopDoneFlag and then raises playDone. Outcomes 0..5 are triples, 6..8 are pairs,
 * and a draw past the summed weights is a loss.
 */
#include "game/gameui/SlotController.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Rnd.h"
#include "game/foundation/AudioController.h"

namespace city {

ENG_REGISTER(SlotController)

namespace {

// These three symbols pay as two of a kind; the others pay only as a triple.
bool isPairSymbol(SLOTTYPE s) {
    return s == SLOTTYPE::CHERRY || s == SLOTTYPE::APPLE || s == SLOTTYPE::LEMON;
}
SLOTTYPE randomSymbol() {
    return static_cast<SLOTTYPE>(eng::rnd().rangeInt(0, static_cast<int>(SLOTTYPE::COUNT)));
}

}  // namespace

void SlotController::reflect(eng::Reflect<SlotController>& r) {
    r.field("runFlag", &SlotController::runFlag)
        .field("slotWheel1", &SlotController::slotWheel1)
        .field("slotWheel2", &SlotController::slotWheel2)
        .field("slotWheel3", &SlotController::slotWheel3)
        .field("rateNum", &SlotController::rateNum)
        .field("camPos", &SlotController::camPos)
        .field("moreGameBtn", &SlotController::moreGameBtn)
        .field("betOneBtn", &SlotController::betOneBtn)
        .field("betFiveBtn", &SlotController::betFiveBtn)
        .field("betTenBtn", &SlotController::betTenBtn)
        .field("cashOutBtn", &SlotController::cashOutBtn)
        .field("slotBar", &SlotController::slotBar)
        .field("slotActiveObj", &SlotController::slotActiveObj)
        .method("InvokeWheel2", &SlotController::InvokeWheel2)
        .method("InvokeWheel3", &SlotController::InvokeWheel3);
}

SLOTTYPE SlotController::TripleSymbol(int outcome) {
    // The order is that of outcomes 0..5, and so of the first six weights in rateNum.
    static constexpr SLOTTYPE kTriples[] = {SLOTTYPE::SEVEN, SLOTTYPE::BELL,  SLOTTYPE::BAR,
                                            SLOTTYPE::LEMON, SLOTTYPE::APPLE, SLOTTYPE::CHERRY};
    return outcome >= 0 && outcome < 6 ? kTriples[outcome] : SLOTTYPE::COUNT;
}

// The branches cover each way two or three reels can match; three different symbols pass
// unchanged. CHERRY, SEVEN, CHERRY becomes CHERRY, SEVEN, BELL.
void SlotController::FixLoss(std::array<SLOTTYPE, 3>& r) {
    const SLOTTYPE a = r[0], b = r[1], c = r[2];
    if (a != b && a == c) {
        if (isPairSymbol(a)) r[2] = SLOTTYPE::BELL;
    } else if (a != b && a != c && b == c) {
        if (isPairSymbol(b)) r[1] = SLOTTYPE::SEVEN;
    } else if (a == b && b == c) {
        if (isPairSymbol(a)) {
            r[1] = SLOTTYPE::SEVEN;
            r[2] = SLOTTYPE::BAR;
        } else {
            // Changing one reel is enough here, since the two symbols left alike do not pay as a
            // pair. Adding 1 modulo 6 gives a symbol different from the old one.
            const int k = eng::rnd().rangeInt(0, 3);
            r[static_cast<size_t>(k)] = static_cast<SLOTTYPE>((static_cast<int>(a) + 1) % 6);
        }
    } else if (a == b && b != c) {
        if (isPairSymbol(a)) r[0] = SLOTTYPE::BAR;
    }
}

void SlotController::ComputeRate() {
    winFlag = true;
    randomNum_ = eng::rnd().rangeInt(0, kDrawRange);
    winIndex = -1;
    long sum = 0;
    for (int i = 0; i < kOutcomes; ++i) {
        // Weights add up into ranges: with 100 and 200 first, draws 0..99 give outcome 0 and
        // 100..299 give outcome 1. An outcome of weight 0 is never chosen.
        sum += rateNum[static_cast<size_t>(i)];
        if (sum > randomNum_) {
            winIndex = i;
            break;
        }
    }
    if (winIndex >= 0 && winIndex < 6) {
        resultType.fill(TripleSymbol(winIndex));
        return;
    }
    if (winIndex >= 6) {
        static constexpr SLOTTYPE kPair[] = {SLOTTYPE::LEMON, SLOTTYPE::APPLE, SLOTTYPE::CHERRY};
        const SLOTTYPE pair = kPair[winIndex - 6];
        randomIndex = eng::rnd().rangeInt(0, 3);
        SLOTTYPE odd = randomSymbol();
        // The odd reel must differ from the pair, or the spin would show a triple. SEVEN is not a
        // pair symbol, so it always differs.
        if (odd == pair) odd = SLOTTYPE::SEVEN;
        resultType.fill(pair);
        resultType[static_cast<size_t>(randomIndex)] = odd;
        return;
    }
    winFlag = false;
    for (SLOTTYPE& s : resultType) s = randomSymbol();
    FixLoss(resultType);
}

// targetType must be set before this call, because the target angle is derived from it.
void SlotController::ResetWheel(SlotWheel* w) {
    if (!w) return;
    w->rotateSpeed = w->defaultRotateSpeed;
    w->startFlag = w->stopFlag = w->startStopFlag = w->stopDoneFlag = false;
    w->SetTargetAngle(w->targetType);
}

void SlotController::Play() {
    playingFlag = true;
    ComputeRate();
    SlotWheel* wheels[] = {slotWheel1.get(), slotWheel2.get(), slotWheel3.get()};
    for (size_t i = 0; i < 3; ++i)
        if (wheels[i]) {
            wheels[i]->targetType = resultType[i];
            // All three reels are reset at once, including those that start later; a stopDoneFlag
            // left from the last spin would make onFrame count a reel as finished too early.
            ResetWheel(wheels[i]);
        }
    if (wheels[0]) wheels[0]->startFlag = true;
    after("InvokeWheel2", kWheel2Delay);
    after("InvokeWheel3", kWheel3Delay);
    if (AudioController* a = AudioController::instance.get()) {
        a->play(AudioType::SLOT_STICK);
        a->play(AudioType::SLOT_ROLL);
    }
}

void SlotController::InvokeWheel2() {
    if (SlotWheel* w = slotWheel2.get()) w->startFlag = true;
}

void SlotController::InvokeWheel3() {
    if (SlotWheel* w = slotWheel3.get()) w->startFlag = true;
}

void SlotController::onFrame() {
    if (!playingFlag) return;
    // A missing reel counts as stopped, so a damaged machine still ends its spin.
    SlotWheel* wheels[] = {slotWheel1.get(), slotWheel2.get(), slotWheel3.get()};
    for (SlotWheel* w : wheels)
        if (w && !w->stopDoneFlag) return;
    // Cleared before the signal, so a handler that calls Play again does not have its new spin's
    // flag overwritten.
    playingFlag = false;
    playDone.raise();
    if (AudioController* a = AudioController::instance.get()) a->stop(AudioType::SLOT_ROLL);
}

}  // namespace city
