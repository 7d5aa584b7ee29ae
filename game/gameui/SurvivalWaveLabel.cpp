/*
 * Shows a text, replays its movement and colour tweens and hides the node again after kShowTime.
 * Reset starts the cycle, and the timer finds DelayDisable by its reflected name, so that name and
 * the strings in Reset must stay the same.
 */
#include "game/gameui/SurvivalWaveLabel.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/TweenColour.h"
#include "engine/ui/TweenPos.h"

namespace city {

ENG_REGISTER(SurvivalWaveLabel)

void SurvivalWaveLabel::reflect(eng::Reflect<SurvivalWaveLabel>& r) {
    r.field("tweenPos", &SurvivalWaveLabel::tweenPos)
        .field("tweenCol", &SurvivalWaveLabel::tweenCol)
        .field("label", &SurvivalWaveLabel::label)
        .method("DelayDisable", &SurvivalWaveLabel::DelayDisable);
}

void SurvivalWaveLabel::Reset(const std::string& val) {
    node()->setActiveTree(true);
    if (eng::TextWidget* l = label.get()) l->setText(val);
    if (eng::TweenPos* t = tweenPos.get()) {
        t->from = eng::vec3(0.f);
        t->to = eng::vec3(0.f, 100.f, 0.f);
        t->restart();
    }
    if (eng::TweenColour* c = tweenCol.get()) c->restart();
    // A timer left from an earlier call is dropped first; otherwise a text set 0.6 s into the last
    // one would vanish after 0.4 s.
    cancelAfter("DelayDisable");
    after("DelayDisable", kShowTime);
}

void SurvivalWaveLabel::DelayDisable() {
    node()->setOwnActive(false);
}

}  // namespace city
