#pragma once
// The quit dialog, laid out with or without the host's exit advertisement.
#include "engine/core/Comp.h"

namespace eng {
class TapListener;
}

namespace city {

class ExitUIController : public eng::Comp {
    ENG_COMP(ExitUIController, eng::Comp)

  public:
    eng::Ref<eng::Node> exitUIObj;
    eng::Ref<eng::TapListener> okBtn;
    eng::Ref<eng::TapListener> cancelBtn;
    eng::Ref<eng::TapListener> moreGamesBtn;
    eng::Ref<eng::Node> topLabel;

    /// Lays the dialog out for the advertisement (true) or without it.
    void Reset(bool showADFlag);
    /// Schedules the reminder and quits.
    void OnClickOKBtn(eng::Node* clicked);
    /// Closes the dialog.
    void OnClickCancelBtn(eng::Node* clicked);
    void OnClickMoreGamesBtn(eng::Node* clicked);

    static void reflect(eng::Reflect<ExitUIController>& r);
    void onCreate() override;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;
};

}  // namespace city
