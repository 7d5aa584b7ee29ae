/*
 * Exposes a panel's drawing settings to reflection and turns its clip centre and size into
 * corners.
 */
#include "engine/ui/ClipPanel.h"

#include "engine/core/Fields.h"

namespace eng {

ENG_REGISTER(ClipPanel)

void ClipPanel::reflect(Reflect<ClipPanel>& r) {
    r.method("refresh", &ClipPanel::refresh)
        .field("depth", &ClipPanel::depth_)
        .field("alpha", &ClipPanel::alpha_, true)
        .field("clipCentre", &ClipPanel::clipCentre_)
        .field("clipSize", &ClipPanel::clipSize_);
}

void ClipPanel::setClipRect(vec2 centre, vec2 size) {
    clipCentre_ = centre;
    clipSize_ = size;
}

// Centre (10, 0) with size (100, 40) gives corners (-40, -20) and (60, 20).
UiRect ClipPanel::localClipRect() const {
    return UiRect{clipCentre_ - clipSize_ * 0.5f, clipCentre_ + clipSize_ * 0.5f};
}

}  // namespace eng
