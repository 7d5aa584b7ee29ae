#pragma once
// The control that opens (enterFlag) or closes the full-screen map behind a fade. The opening waits 0.5 s of
// game time after the fade begins; the closing runs while the map is frozen, so its fade is driven by the
// real clock and the map closes when the fade clip has played.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class Node;
class Shading;
class View;
}  // namespace eng

namespace city {

class OnClickMapEnter : public eng::Comp {
    ENG_COMP(OnClickMapEnter, eng::Comp)
  public:
    static constexpr float kOpenDelay = 0.5f;

    eng::Ref<eng::Node> mapController;  ///< the full map's controller object
    eng::Ref<eng::Node> minimap;
    eng::Ref<eng::Node> mapUI;
    eng::Ref<eng::Node> mapPic;
    eng::Ref<eng::Shading> mapMat, mapAlphMat;
    eng::Ref<eng::Node> normalUICam;  ///< the HUD camera
    bool enterFlag = false;           ///< true opens the map, false closes it
    bool clickFlag = false;           ///< an opening is under way
    bool entermissionFlag = false;    ///< the close leads into a mission: the screen stays black

    /// The control's click (and the back key in MAP).
    void OnClick(eng::Node* clicked);
    /// Opens or closes the map now.
    void Execute();
    /// Time scale 0 (nothing calls it).
    void DelayPause();
    /// A closing fade is under way.
    bool Closing() const { return exitMap_; }
    /// The city's view switched off while the map covers the screen, or none.
    static eng::View* HiddenCityView();

    static void reflect(eng::Reflect<OnClickMapEnter>& r);
    void onCreate() override;
    void onFrame() override;

  private:
    void open();
    void close();
    bool exitMap_ = false;
    double startTime_ = 0.0;
    // Shared by the opening and the closing control: one opens, the other closes.
    static inline eng::Ref<eng::View> hiddenCityView_;
};

}  // namespace city
