#pragma once
// The keeper of the player's saved vehicle and of the nearest enterable one. Each frame it picks the nearest
// vehicle and offers the get-on button while the player stands in its door zone; every 5 s it hides the saved
// vehicle when the player is over 100 units away and shows it again when he is back; it parks the saved
// vehicle at a mission's exit point on request.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace city {

class CarController;
class PlayerController;
class VechicleController;

class CarManage : public eng::Comp {
    ENG_COMP(CarManage, eng::Comp)
  public:
    static constexpr float kCheckInterval = 5.f;
    static constexpr float kFarSqr = 10000.f;  ///< 100 units

    static inline eng::Ref<CarManage> instance;
    eng::Ref<PlayerController> player;
    eng::Ref<VechicleController> nearestCar;
    std::vector<eng::Ref<CarController>> carList;  ///< unread
    eng::Ref<VechicleController> tempCar;          ///< the search's best, kept between searches
    eng::vec3 inversePos{0.f};                     ///< the player in the frame of nearestCar's get-on point
    eng::Ref<eng::Node> cam;                       ///< unread
    eng::Ref<VechicleController> playerCar;
    float coutt = 0.f;

    /// The nearest enterable vehicle (also kept in tempCar); a vehicle put away is never returned.
    VechicleController* GetNearestCar();
    /// Parks the saved vehicle at the car exit point of the mission just played, or of the last mission.
    void ResetPlayerCarPos();
    /// Gets into the nearest vehicle or out of the current one, unless a change is under way.
    void OnGetOnCarBtnClick();
    /// True when a point in the frame of a get-on point lies in its door zone.
    static bool InDoorZone(eng::vec3 local);

    static void reflect(eng::Reflect<CarManage>& r);
    void onCreate() override;
    void onDestroyed() override;
    void onFrame() override;

  private:
    void ShowParkedCarMarker();
};

}  // namespace city
