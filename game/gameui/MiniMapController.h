#pragma once
// The full-screen city map and the markers the minimap shares with it. While the map is open (its object is
// active only then, at time scale 0, so everything is timed on the real clock) the player pans with inertia,
// pinches within fixed limits, taps a road for a route and taps a mission marker for its briefing; it also
// runs the city-level unlock. Missions, vehicles and the guidance call the marker operations at any time.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "engine/physics/RayHit.h"
#include "game/foundation/GameEnums.h"
#include "game/foundation/Records.h"

namespace eng {
class View;
class SpriteWidget;
class TextWidget;
class TapListener;
class Shading;
struct Touch;
}  // namespace eng

namespace city {

class MapDrawPath;
class OnClickMapEnter;
class RoadPointNew;

class MiniMapController : public eng::Comp {
    ENG_COMP(MiniMapController, eng::Comp)
  public:
    static inline eng::Ref<MiniMapController> instance;
    /// Height of the target and parked-car markers in the map's part of the scene.
    static constexpr float kMarkerHeight = -493.f;
    static constexpr float kOpenSize = 70.f;
    static constexpr float kMinSize = 40.f;
    static constexpr float kPinchStep = 1.5f;
    static constexpr float kTapTime = 0.8f;      ///< real seconds
    static constexpr float kTapTravel = 25.f;    ///< pixels
    static constexpr float kRepeatTap = 30.f;    ///< pixels from the last routed tap
    static constexpr float kRepeatTarget = 5.f;  ///< map units from the current target
    static constexpr float kRayLength = 1000.f;
    static constexpr float kNoticeTime = 2.f;
    static constexpr float kUnlockFade = 1.f;

    eng::Ref<eng::View> mapCam;
    eng::Ref<eng::Node> mapLeftDownAnchor;
    eng::Ref<MapDrawPath> mapDrawPath;
    eng::vec3 leftDownBorder{0.f}, rightUpBorder{0.f};
    RoadPointNew* startPoint = nullptr;
    RoadPointNew* endPoint = nullptr;
    eng::vec2 old1{0.f}, old2{0.f};
    eng::vec3 playerpos{0.f}, clickpos{0.f};
    eng::RayHit hit;
    std::vector<eng::Ref<eng::SpriteWidget>> UIlist;
    eng::vec3 tempworldpos{0.f};
    float screenRate = 1.f;
    bool mapUIFlag = false;  ///< a briefing opened from the map is up: taps and pans pause
    eng::Ref<OnClickMapEnter> mapBackBtn;
    eng::vec2 preClickPos{0.f};
    eng::vec3 preTargetClickPos{0.f};
    std::vector<eng::Ref<eng::Node>> levelMaskObj;
    eng::Ref<eng::Shading> unlockMat;
    std::vector<eng::Ref<eng::Node>> levelLine;
    eng::Ref<eng::Shading> levelLineMat;
    eng::Ref<eng::TextWidget> starNumLabel;
    eng::Ref<eng::Node> starRoot;
    std::vector<eng::Ref<eng::Node>> mapLevelInfoRoot;
    std::vector<eng::Ref<eng::TapListener>> normalUnlockLevelBtn;
    eng::Ref<eng::TapListener> unlockLevelBtn;
    eng::Ref<eng::TextWidget> unLockLevelLabel;
    int unlockLevelPrise = 0;
    float m_ScaleFactor = 1.f;
    int unLockStape = 0;  ///< step of the level unlock; never reset
    float autoMovePercent = 0.f;
    std::vector<eng::vec3> moveTarget;
    double autoMoveStartTime = 0.0;
    bool policeFlag = false;
    double policeStartTime = 0.0;
    double startTime = 0.0;
    eng::vec2 clickPos{0.f};
    float speedCount = 1.f;
    eng::vec2 startSpeed{0.f}, touchDeltaPosition{0.f};
    double startSpeedTime = 0.0;

    // Mirrors of the route drawer's target for callers that hold only the map.
    bool targetFlag = false;   ///< a map target is shown
    eng::vec3 targetPos{0.f};  ///< the map point of the target marker
    eng::vec3 wayTarget{0.f};  ///< the last city point a route was asked to
    int wayRequests = 0;       ///< routes asked for inside the routable area
    int lineClears = 0;        ///< route lines cleared

    /// Route request to a city point: prepared and flagged when the point is routable and located.
    void FindWay(eng::vec3 target);
    /// Target marker at a map point, or off when the point repeats the current target.
    void EnableTargetPos(eng::vec3 point);
    /// Target marker and route off.
    void DisableTargetPos();
    /// Parked-car marker at a city position.
    void EnablePlayerCarPos(eng::vec3 position);
    void DisablePlayerCarPos();
    /// Clears the route line.
    void ClearLine();
    /// The free unlock button.
    void OnClickNormalUnLockBtn(eng::Node* button);
    /// The paid unlock button.
    void OnClickUnLockLevelBtn(eng::Node* button);
    /// Map-space point to city position (y 0).
    eng::vec3 ChangeToWorldPos(eng::vec3 point) const;
    /// Prepares the route to a city position; true when the target was located.
    bool Findclickwaypoint(eng::vec3 target);
    /// Pan, inertia, pinch and the camera limits of one frame.
    void moveminimap();
    /// The camera limits alone.
    void CheckCamPos();
    /// The tap rules of one frame.
    void ClickMap();
    /// True when the touch lies on none of the controls of UIlist.
    bool IsRightPos(eng::vec2 pixel) const;
    /// A tap on a mission marker.
    void OnEnableTaskUI(eng::Node* marker);
    /// The paid unlock button set up for the current level (shown only when it can be bought).
    void ResetUnLockLevel();
    /// The routable area of city positions.
    static bool InRouteArea(eng::vec3 city);
    /// The mission kind of a marker root's name, or NORMAL for a name outside the nine.
    static GAMEMODE RootMode(std::string_view parentName);

    static void reflect(eng::Reflect<MiniMapController>& r);
    void onCreate() override;
    void onStart() override;
    void onEnabled() override;
    void onDisabled() override;
    void onFrame() override;
    void onDestroyed() override;

  private:
    void unlockStep();
    int level() const;
    float camSize() const;
    void setCamSize(float s);
    eng::Node* camNode() const;
    bool beganOnMap_ = false;
};

}  // namespace city
