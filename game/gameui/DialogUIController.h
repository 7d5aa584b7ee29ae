#pragma once
// The guided-progression and secret-item dialog: which of its three messages shows is decided from the
// progression state and the upgrade-tutorial flag.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class TapListener;
class TextWidget;
class TweenScale;
class SpriteWidget;
}  // namespace eng

namespace city {

class DialogUIController : public eng::Comp {
    ENG_COMP(DialogUIController, eng::Comp)
  public:
    /// Seconds of the closing scale before the dialog hides.
    static constexpr float kDisableDelay = 0.9f;
    enum class Kind { LastState, Upgrade, SecretItem };

    eng::Ref<eng::TextWidget> titleLabel, wordsLabel;
    eng::Ref<eng::TweenScale> scale;
    eng::Ref<eng::TapListener> okBtn;
    eng::Ref<eng::SpriteWidget> back;

    /// Shows the dialog with its message and freezes the world.
    void Reset();
    void OnClickOKBtn(eng::Node* clicked);
    /// Hides the dialog.
    void DelayDisable();
    /// The message the present state calls for.
    static Kind CurrentKind();

    static void reflect(eng::Reflect<DialogUIController>& r);
    void onStart() override;
    void onFrame() override;

  private:
    double disableAt_ = -1.0;  ///< real time the pending hide is due, or -1
};

}  // namespace city
