#pragma once
// The guards the store's shipped data must pass: no pack sells a collection item or a kind that grants
// nothing, and every daily target is at least 1. Run by a test over the menu scene and by the bake's
// validation, so bad data never reaches a player.
#include <string>
#include <vector>

namespace eng {
class World;
}

namespace city {

class CarPageControllor;
class DailyTaskController;
class HandGunPageController;
class MachineGunPageController;
class PackPageController;

class StoreDataCheck {
  public:
    /// The unlock level that marks a collection item (never sold).
    static constexpr int kCollectionLock = 99;

    /// One message per fault, naming the pack and entry or the daily line and kind. Missing lists count as
    /// faults only where a pack or line needs them.
    static std::vector<std::string> Faults(const PackPageController& packs, const HandGunPageController* hand,
                                           const MachineGunPageController* machine,
                                           const CarPageControllor* car, const DailyTaskController* tasks);
    /// The same over a loaded menu scene: finds its pages (a scene without a pack or daily task page is a
    /// fault of its own).
    static std::vector<std::string> Faults(eng::World& w);
};

}  // namespace city
