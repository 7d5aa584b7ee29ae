#pragma once
// The store turntable's model: a still copy of the current item's meshes (a gun or vehicle template with
// every part but its meshes and paint left out), so the 3D view shows what the page offers.
#include <string>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class Emitter;
}

namespace city {

class StoreItemModel : public eng::Comp {
    ENG_COMP(StoreItemModel, eng::Comp)
  public:
    static constexpr float kDefaultGunScale = 4.f;
    static constexpr float kDefaultCarScale = 0.35f;

    /// The first live one, or none.
    static inline eng::Ref<StoreItemModel> instance;
    /// Scales the guns and the vehicles show at (a gun is 0.3 long, a car 4).
    float gunScale = kDefaultGunScale;
    float carScale = kDefaultCarScale;
    /// The sparks a purchase or an upgrade bursts around the item: the gun and vehicle pages' particle
    /// effect when their own is not wired.
    eng::Ref<eng::Emitter> burst;

    /// Shows the template at path ("HandGun/HandGun2"); the same path again keeps the copy. A path that
    /// does not load shows nothing (logged once by the resources).
    void Show(const std::string& path, float scale);
    /// Shows nothing.
    void Clear();
    /// The path shown, empty when none.
    const std::string& Shown() const { return shown_; }
    /// The copy on the turntable, or none.
    eng::Node* Copy() const { return copy_.get(); }

    static void reflect(eng::Reflect<StoreItemModel>& r);
    void onCreate() override;
    void onDestroyed() override;

  private:
    eng::Ref<eng::Node> copy_;
    std::string shown_;
};

}  // namespace city
