#pragma once
// What the renderer hands a backend each frame: per view, batches of one mesh and one shading with the
// model matrices of every instance, then the 2D layer. The GL backend draws them; the null backend only
// counts.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Canvas2D.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"

namespace eng {

class Shading;
class ImageEffect;
class RenderTarget;

struct DrawBatch {
    const Mesh* mesh = nullptr;
    std::shared_ptr<Mesh> temp;  ///< per-frame geometry (lines, particles) kept alive for the draw
    const Shading* shading = nullptr;
    std::vector<mat4> models;  ///< one per instance
};

struct LightSetup {
    vec3 dir{0.3f, -1.f, 0.4f};  ///< direction the light travels
    Colour colour{1.f};
    Colour ambient{0.4f, 0.4f, 0.45f, 1.f};
};

enum class ClearMode { Colour, Depth, None };

struct ViewPacket {
    mat4 view{1.f}, proj{1.f};
    vec3 camPos{0.f};
    int vx = 0, vy = 0, vw = 0, vh = 0;  ///< viewport in pixels from the bottom left
    ClearMode clear = ClearMode::Colour;
    Colour background{0.f, 0.f, 0.f, 1.f};
    bool round = false;  ///< draws only inside the circle inscribed in the viewport
    LightSetup light;
    std::vector<DrawBatch> batches;  ///< in draw order: opaque, then transparent back to front
    ImageEffect* effect = nullptr;   ///< image pass of the view, or null
};

struct RenderStats {
    int drawCalls = 0;
    long long triangles = 0;
    int instances = 0;
    int views = 0;
};

/// A backend-side colour target of a size, optionally with depth.
struct TargetDesc {
    int w = 0, h = 0;
    bool depth = false;
};

class Backend {
  public:
    virtual ~Backend() = default;
    virtual bool isNull() const = 0;
    virtual void beginFrame(int w, int h) = 0;
    virtual void drawView(const ViewPacket& v, RenderStats& stats) = 0;
    virtual void drawScreen(const std::vector<ScreenBatch>& batches, const Canvas2D& canvas,
                            RenderStats& stats) = 0;
    virtual void endFrame() = 0;
    /// The last finished frame as RGBA8 (empty on null).
    virtual Image capture() = 0;

    // Render targets for image passes (never used on null).
    virtual int createTarget(const TargetDesc&) { return 0; }
    virtual void destroyTarget(int) {}
    /// Filters src into dst (kFrameTarget: the frame, in the current view's viewport), averaging the taps
    /// (texel offsets), or copying when there are none.
    virtual void filter(int /*src*/, int /*dst*/, const std::vector<vec2>& /*taps*/) {}
    static constexpr int kFrameTarget = -1;
};

/// The null backend: culls (in the renderer), counts what it would draw, draws nothing.
std::unique_ptr<Backend> makeNullBackend();

/// The GL backend over an SDL window (offscreen: SDL's offscreen driver, no display). Null with an error
/// message when no OpenGL 3.3 context can be made.
std::unique_ptr<Backend> makeGlBackend(int w, int h, bool offscreen, const std::string& title,
                                       std::string& error);

}  // namespace eng
