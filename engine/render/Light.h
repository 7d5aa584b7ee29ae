#pragma once
// The scene's one directional light (along its node's forward) and the ambient colour.
#include "engine/core/Comp.h"
#include "engine/math/Types.h"

namespace eng {

class Light : public Comp {
    ENG_COMP(Light, Comp)
public:
    static void reflect(Reflect<Light>& r);
    Colour colour{1.f, 0.96f, 0.9f, 1.f};
    float intensity = 1.f;
    Colour ambient{0.4f, 0.42f, 0.48f, 1.f};

    /// The first live light, or null (the renderer then lights from above with a grey ambient).
    static Light* first();
    ~Light() override;
    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace eng
