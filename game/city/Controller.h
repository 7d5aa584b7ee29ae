#pragma once
// Starts the city scene: the first-launch tutorial, the mission records, the level unlocked by the stars,
// the large-phone extras, the saved car at the level's start point, the city music and the guided-progress
// check. It owns the level-unlock state and performs the level-up.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace city {

class GameController;
class VechicleController;

class Controller : public eng::Comp {
    ENG_COMP(Controller, eng::Comp)
  public:
    static inline eng::Ref<Controller> instance;
    eng::Ref<eng::Node> tempUI;
    eng::Ref<eng::Node> deLoadingObj;         ///< unread
    std::vector<eng::vec3> startCarPos;       ///< by city level
    std::vector<eng::vec3> startCarRot;       ///< Euler degrees, by city level
    eng::Ref<GameController> gameController;  ///< unread
    std::vector<int> levelUnlockStarNum;      ///< stars needed for each city level
    int sumStarNum = 0;
    std::vector<eng::Ref<eng::Node>> levelObj;  ///< one map object per level; shown from the current level up
    eng::Ref<eng::Node> grayLine1, grayLine2, lightLine1, lightLine2;
    std::vector<eng::vec3> playerStartPos, playerStartAngle;  ///< unread
    eng::Ref<eng::Node> delayLoading;                         ///< unread
    bool levelUpFlag = false;            ///< a new level is due and its page not confirmed
    bool unLockLevelFlag = false;        ///< a new level is due on the map
    eng::Ref<VechicleController> motor;  ///< unread

    /// Mission records, level count, level objects, start time, large-phone extras, run statistics.
    void InitGame();
    /// Raises both level flags when the star total has earned a level above the current one.
    void CountLevel();
    /// Raises the city level by one, saves it, clears the flags.
    void LevelUp();
    /// Shows the level objects from the current level up and lights the map lines.
    void InitLevleObj();
    /// Clears instance when it is this controller.
    void Destroy();

    static void reflect(eng::Reflect<Controller>& r);
    void onCreate() override;
    void onStart() override;
    void onDestroyed() override;

  private:
    void SpawnSavedCar();
};

}  // namespace city
