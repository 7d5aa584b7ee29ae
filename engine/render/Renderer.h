#pragma once
// The rendering service: at step 12 it culls every drawable against every enabled view (visibility is kept
// on every backend, the null one included), groups what is seen into instanced batches of one mesh and one
// shading, draws the views by depth, then the screen-space layer and the 2D canvas, and presents.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Module.h"
#include "engine/render/Backend.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Image.h"

namespace eng {

class Font;

class Engine;
class Drawable;
class ScreenItem;
class View;
class Texture;
class RenderTarget;

struct RenderConfig {
    enum class Kind { Null, Window, Offscreen };
    Kind kind = Kind::Null;
    int w = 800, h = 480;
    std::string title = "City";
};

class Renderer : public Module {
  public:
    /// A renderer on the null backend.
    Renderer();
    /// A renderer on the given backend.
    explicit Renderer(std::unique_ptr<Backend> backend);
    ~Renderer() override;
    /// Makes the backend the configuration asks for; null with a message when a GL context cannot be made.
    static std::unique_ptr<Renderer> create(const RenderConfig& cfg, std::string& error);

    bool isNull() const { return backend_->isNull(); }
    /// Game-supplied shaders are never accepted; this says whether the built-in ones run at all.
    bool shaderSupported() const { return !isNull(); }
    bool imageEffectsSupported() const { return !isNull(); }

    /// The 2D layer (textures for the UI toolkit, its batches and painters).
    Canvas2D& canvas() { return canvas_; }
    /// Shorthand for canvas().uploadTexture.
    TextureId uploadTexture(int w, int h, const uint8_t* rgba, bool smooth = true) {
        return canvas_.uploadTexture(w, h, rgba, smooth);
    }

    /// The last presented frame as RGBA8 (empty on the null backend).
    Image capture() { return backend_->capture(); }
    /// What the last frame drew.
    const RenderStats& stats() const { return stats_; }
    /// Culls and draws now, as step 12 does (tests and benchmarks).
    void renderFrame(Engine& e);

    // --- frame hooks --------------------------------------------------------------------------------
    void animate(Engine& e) override;
    void present(Engine& e) override;

    // --- registration (the components do this themselves) ------------------------------------------
    void addDrawable(Drawable* d);
    void removeDrawable(Drawable* d);
    void addScreenItem(ScreenItem* s);
    void removeScreenItem(ScreenItem* s);
    size_t drawableCount() const { return drawables_.size(); }

    /// The canvas texture showing a texture asset (uploaded on first use, refreshed when it changes); 0 for
    /// none.
    TextureId canvasTexture(const Texture* t);
    /// The atlas of a baked font (the standard one when null), uploaded on first use.
    TextureId fontTexture(const Font* f = nullptr);
    /// Render targets for image passes (null on the null backend).
    RenderTarget* borrowTarget(int w, int h, bool depth);
    void giveBackTarget(RenderTarget* t);

    /// The debug overlay (F3): shown while on; pointer in pixels and whether it clicked this frame.
    void setOverlay(bool on) { overlayOn_ = on; }
    bool overlayOn() const { return overlayOn_; }
    void setOverlayPointer(vec2 pos, bool clicked) {
        overlayPointer_ = pos;
        overlayClick_ = clicked;
    }

    /// The renderer drawing right now (image passes reach their targets through it), or null.
    static Renderer* current();
    Backend& backend() { return *backend_; }

  private:
    void buildView(Engine& e, View& v, ViewPacket& out);

    std::unique_ptr<Backend> backend_;
    Canvas2D canvas_;
    std::vector<Drawable*> drawables_;
    std::vector<ScreenItem*> screenItems_;
    RenderStats stats_;
    std::vector<ScreenBatch> screenScratch_;
    struct CanvasTex {
        TextureId id;
        uint32_t version;
    };
    std::map<uint64_t, CanvasTex> texMap_;
    std::map<const Font*, TextureId> fontTex_;
    bool overlayOn_ = false;
    vec2 overlayPointer_{0.f};
    bool overlayClick_ = false;
    std::vector<std::unique_ptr<RenderTarget>> freeTargets_, usedTargets_;
};

}  // namespace eng
