#pragma once
// A polyline drawn as a strip facing each view whose mask holds its layer (route lines, debug lines).
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Drawable.h"
#include "engine/render/Shading.h"

namespace eng {

class LineDraw : public Drawable {
    ENG_COMP(LineDraw, Drawable)
public:
    static void reflect(Reflect<LineDraw>& r);

    std::vector<vec3> points;
    bool worldSpace = true;  ///< else the points are in the node's local space
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Colour startColour{1.f};
    Colour endColour{1.f};
    Ref<Shading> shading;

    /// Resizes the point list (new points at the origin).
    void setCount(int n);
    int count() const { return static_cast<int>(points.size()); }
    /// Sets point i; out of range is ignored (logged once).
    void setPoint(int i, vec3 p);
    void setWidth(float start, float end) {
        startWidth = start;
        endWidth = end;
    }
    void setColours(Colour start, Colour end) {
        startColour = start;
        endColour = end;
    }
    void setShading(std::shared_ptr<Shading> s);

    bool worldBounds(Bounds& out) const override;
    void collect(const ViewContext& view, DrawList& out) override;

private:
    vec3 worldPoint(size_t i) const;
    std::shared_ptr<Shading> keep_;
};

}  // namespace eng
