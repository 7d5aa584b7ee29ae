#pragma once
// Steps of the whole loop that the scenarios, the soak and the loop benchmark share, played by a pilot
// through input only: the menu's Play into the shooting mission, the mission played by targeting and
// shooting, the way back to the menu, and what they read of the screen to wait for.
#include <functional>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "tests/pilot/ScenarioPilot.h"

namespace eng {
class Node;
class TapListener;
}  // namespace eng

namespace city {
class AIController;
class GunKillingModeControllor;
class MenuSenceTutorialController;
class StartMenuController;
}  // namespace city

namespace city::test {

/// An enumeration's value by its name in files.
template <class E>
std::string nameOf(E e) {
    for (const auto& [v, n] : eng::EnumTraits<E>::names())
        if (v == e) return n;
    return std::to_string(static_cast<int>(e));
}

/// Throws a PilotFailure "check failed: <what>" unless ok.
void check(bool ok, const std::string& what);
/// The active scene's name.
std::string sceneName(ScenarioPilot& p);
/// A button's node, or null.
eng::Node* nodeOf(const eng::Ref<eng::TapListener>& b);
/// The start menu when it is shown, or null.
StartMenuController* startMenu(ScenarioPilot& p);
/// The menu's page and history, as the menu's back handler describes them.
std::string menuPage();
/// Waits until the widget at path can be tapped (pages open with a clip), then taps it.
void tapWhenShown(ScenarioPilot& p, const std::string& path, int budget = 300);

/// The city's shooting mission, or null outside the city.
GunKillingModeControllor* gunKilling();
/// The mode, the mission's kills and time, the player, the persons out and the HUD's pages, for failures.
std::string missionState();
/// The living person out nearest to the player within a distance, or null.
AIController* nearestPerson(float within);

/// The shooting mission as a player plays it, one call per frame: the nearest person is walked up to,
/// turned to on screen and tapped until he is the target, then FIRE is pressed in short bursts.
struct Shooter {
    ScenarioPilot& p;
    eng::Ref<AIController> target;
    int tick = 0;
    int tapsAt = -100;
    void operator()();
};

/// The menu's upgrade tutorial when it runs, or null.
MenuSenceTutorialController* menuTutorial();
std::string menuTutorialState();

/// From the start menu: Play, the city at the shooting mission's start with the hearts unchanged, its
/// box (atTheBox runs once it is up) and briefing, up to the end of the countdown.
GunKillingModeControllor* enterTheShootingMission(ScenarioPilot& p,
                                                  const std::function<void()>& atTheBox = {});

/// Throws when a pose of the world is not a number (the player, his car, every person out).
void posesAreNumbers();
/// Taps whatever modal page stands between a finished run and free roam (a dialog, the rate page, the
/// death page).
void closeModalPages(ScenarioPilot& p);
/// One loop from the start menu back to it: Play, the shooting mission to its result page, the page's OK,
/// free roam, the pause page's main menu. Returns the run's kills.
int oneLoop(ScenarioPilot& p, int n);

}  // namespace city::test
