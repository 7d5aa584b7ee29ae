#pragma once
// The mission result page ("UI/TaskEndUI"). Written here as far as the level-up popup, the guided dialog
// and the back key reach it; its reveal and buttons come with the result page.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace city {

class LevelUpUIController;

class TaskEndUIController : public eng::Comp {
    ENG_COMP(TaskEndUIController, eng::Comp)
  public:
    bool enableBtn = false;   ///< the page's buttons answer
    bool dialogFlag = false;  ///< the guided dialog is due on this page
    eng::Ref<LevelUpUIController> levelUpUIController;

    /// The page's OK (and the back key in ENDMISSION).
    void OnClickOKBtn(eng::Node* clicked);

    static void reflect(eng::Reflect<TaskEndUIController>& r);
};

}  // namespace city
