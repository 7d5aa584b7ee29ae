#include "tests/pilot/ShotBackend.h"

namespace city::test {

// A frame is drawn whole or not at all: arming in the middle of one waits for the next.
void ShotBackend::beginFrame(int w, int h) {
    drawing_ = armed_;
    if (drawing_) gl_->beginFrame(w, h);
}

void ShotBackend::drawView(const eng::ViewPacket& v, eng::RenderStats& stats) {
    if (drawing_) gl_->drawView(v, stats);
}

void ShotBackend::drawScreen(const std::vector<eng::ScreenBatch>& batches, const eng::Canvas2D& canvas,
                             eng::RenderStats& stats) {
    if (drawing_) gl_->drawScreen(batches, canvas, stats);
}

void ShotBackend::endFrame() {
    if (drawing_) gl_->endFrame();
    drawing_ = false;
}

void ShotBackend::filter(int src, int dst, const std::vector<eng::vec2>& taps) {
    if (drawing_) gl_->filter(src, dst, taps);
}

}  // namespace city::test
