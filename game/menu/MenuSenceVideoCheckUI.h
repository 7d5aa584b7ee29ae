#pragma once
// The menu's reward dialog ("UI/MenuVideo") after a rewarded video: one gold (the first five gold videos)
// or 100 cash.
#include "engine/core/Comp.h"

namespace eng {
class TapListener;
class SpriteWidget;
class TextWidget;
}  // namespace eng

namespace city {

class MenuSenceVideoCheckUI : public eng::Comp {
    ENG_COMP(MenuSenceVideoCheckUI, eng::Comp)

  public:
    eng::Ref<eng::TapListener> okBtn;
    eng::Ref<eng::SpriteWidget> okBtnSprite;
    eng::Ref<eng::SpriteWidget> pic;
    eng::Ref<eng::TextWidget> number;
    /// The video was a cash video.
    bool cashFlag = false;

    /// Lays the dialog out for the reward of a cash or a gold video.
    void Reset(bool cash);
    /// Pays the reward and closes.
    void OnClickOKBtn(eng::Node* clicked);

    static void reflect(eng::Reflect<MenuSenceVideoCheckUI>& r);
    void onStart() override;
};

}  // namespace city
