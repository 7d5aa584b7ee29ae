#pragma once
// One reel of the slot machine. It spins on the physics step for 1 s, keeps turning at full speed until its
// target symbol comes within reach, brakes, then eases onto the symbol. The reel's turn about its local x
// axis is kept as one angle, so the stop window is tested on the turn itself rather than on decomposed
// Euler angles (the two agree for every turn the table names).
#include "engine/core/Comp.h"
#include "engine/core/Fields.h"
#include "engine/math/Types.h"

namespace city {

/// Reel symbols.
enum class SLOTTYPE { SEVEN = 0, CHERRY = 1, BELL = 2, BAR = 3, APPLE = 4, LEMON = 5, COUNT = 6 };

class SlotWheel : public eng::Comp {
    ENG_COMP(SlotWheel, eng::Comp)
  public:
    static constexpr float kDefaultRotateSpeed = 450.f;  ///< degrees per second
    static constexpr float kBraking = 720.f;             ///< degrees per second squared
    static constexpr float kSpinTime = 1.f;              ///< seconds at full speed before the search
    static constexpr float kStopWindow = 5.f;            ///< degrees either side of the target turn
    static constexpr float kEaseRate = 2.f;              ///< the final easing takes 1 / rate seconds

    SLOTTYPE targetType = SLOTTYPE::SEVEN;
    float defaultRotateSpeed = kDefaultRotateSpeed;
    float rotateSpeed = 0.f;
    bool startFlag = false;
    bool stopFlag = false;
    bool startStopFlag = false;
    eng::vec3 targetAngle{0.f};  ///< the target's local Euler angles, as the table gives them
    bool stopDoneFlag = false;
    float countRun = 0.f;
    bool enterFlag = false;
    bool stopAudioFlag = false;
    float count = 0.f;
    eng::vec3 startStopAngle{0.f};  ///< local Euler angles when the reel stopped

    /// The table's Euler angles of a symbol; values outside the six give (30, 0, 0).
    static eng::vec3 SymbolAngle(SLOTTYPE t);
    /// The same as one turn about local x in [0, 360).
    static float SymbolTurn(SLOTTYPE t);
    /// Steps a reel needs from rest at restTurn to stop on target at the fixed step, or -1 when the stop
    /// window is never met within maxSteps (a speed that can skip the window).
    static int StepsToStop(float speed, float restTurn, SLOTTYPE target, int maxSteps = 2000);
    /// True when, at this speed, every symbol's rest turn reaches every target.
    static bool StopsFromEveryRest(float speed);

    /// targetAngle from the table; countRun = 0.
    void SetTargetAngle(SLOTTYPE tType);
    /// Turns about local x by the step time x rotateSpeed.
    void RotateWheel();
    /// One physics step of the stopping sequence.
    void StopWheel();

    /// The reel's current turn about local x, in [0, 360).
    float Turn() const { return turn_; }
    /// Sets the turn at once (authoring, tests and the screenshots).
    void SetTurn(float deg);

    static void reflect(eng::Reflect<SlotWheel>& r);
    void onCreate() override;
    void onStep() override;

  private:
    void apply();
    float turn_ = 0.f;
    float startStopTurn_ = 0.f;
};

}  // namespace city

ENG_ENUM(city::SLOTTYPE, {city::SLOTTYPE::SEVEN, "SEVEN"}, {city::SLOTTYPE::CHERRY, "CHERRY"},
         {city::SLOTTYPE::BELL, "BELL"}, {city::SLOTTYPE::BAR, "BAR"}, {city::SLOTTYPE::APPLE, "APPLE"},
         {city::SLOTTYPE::LEMON, "LEMON"}, {city::SLOTTYPE::COUNT, "COUNT"})
