#pragma once
// The debug overlay: while it is on (F3), every live component implementing OverlayClient gets onOverlay()
// after rendering and lays out simple widgets from the top left, immediate-mode, redrawn every frame.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Canvas2D.h"

namespace eng {

class Renderer;
class Texture;

class Overlay {
public:
    Overlay(Renderer& r, int screenW, int screenH, vec2 pointer, bool clicked);

    /// Vertical gap in pixels.
    void space(float px = 10.f);
    /// One line of text.
    void label(std::string_view text);
    /// A button; true in the frame it is clicked.
    bool button(std::string_view text);
    /// A picture of w x h pixels (a texture asset; none draws a grey box).
    void image(const Texture* tex, float w = 40.f, float h = 40.f);
    /// Starts a region clipped to the rest of the screen; forceBars draws its bar even when all fits.
    void beginScroll(bool forceBars = false);
    void endScroll();

    /// The batches laid out so far.
    std::vector<ScreenBatch>& batches() { return out_; }

private:
    void box(PixelRect r, Colour c, TextureId tex = 0);
    Renderer& r_;
    int w_, h_;
    vec2 pointer_;
    bool clicked_;
    float x_ = 10.f, y_;  // y_: top of the next widget, from the bottom
    bool scrolling_ = false, forceBars_ = false;
    PixelRect clip_;
    std::vector<ScreenBatch> out_;
};

/// Implemented by a component that draws into the debug overlay.
class OverlayClient {
public:
    virtual ~OverlayClient() = default;
    virtual void onOverlay(Overlay& o) = 0;
};

}  // namespace eng
