#pragma once
// The settings page ("UI/Setting") of both scenes: sound, music, notifications and steering.
#include "engine/core/Comp.h"

namespace city {

class SettingController : public eng::Comp {
    ENG_COMP(SettingController, eng::Comp)

  public:
    /// The open settings page, or none.
    static inline eng::Ref<SettingController> instance;

    /// Closes the page.
    void OnClickBackBtn(eng::Node* clicked);

    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
