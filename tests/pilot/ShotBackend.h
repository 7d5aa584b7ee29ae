#pragma once
// A GL backend that draws only when armed: a headless run keeps the null backend's cost on every frame and
// still captures the few frames it wants as the shipped renderer draws them. Textures, meshes and targets
// reach the GL side as they are used, so a captured frame is complete.
#include <memory>

#include "engine/render/Backend.h"

namespace city::test {

class ShotBackend : public eng::Backend {
  public:
    explicit ShotBackend(std::unique_ptr<eng::Backend> gl) : gl_(std::move(gl)) {}

    /// Whether the next frames are drawn.
    void arm(bool on) { armed_ = on; }

    bool isNull() const override { return false; }
    void beginFrame(int w, int h) override;
    void drawView(const eng::ViewPacket& v, eng::RenderStats& stats) override;
    void drawScreen(const std::vector<eng::ScreenBatch>& batches, const eng::Canvas2D& canvas,
                    eng::RenderStats& stats) override;
    void endFrame() override;
    eng::Image capture() override { return gl_->capture(); }
    int createTarget(const eng::TargetDesc& d) override { return gl_->createTarget(d); }
    void destroyTarget(int id) override { gl_->destroyTarget(id); }
    void filter(int src, int dst, const std::vector<eng::vec2>& taps) override;

  private:
    std::unique_ptr<eng::Backend> gl_;
    bool armed_ = false;
    bool drawing_ = false;  ///< this frame began armed
};

}  // namespace city::test
