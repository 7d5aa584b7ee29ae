#pragma once
// Hands the toolkit's draw list to the renderer's 2D canvas each frame: uploads the atlases and font textures
// once (again when they change) and groups consecutive quads that share a texture and a scissor into batches.
#include <map>
#include <memory>

#include "engine/render/Canvas2D.h"
#include "engine/ui/UiTypes.h"

namespace eng {

class Ui;

class UiPainter {
  public:
    /// Order among the canvas's painters (the screen-space layer's come first with lower numbers).
    static constexpr int kPaintOrder = 100;

    /// Registers with the canvas; the UI service must outlive the painter or the painter be destroyed first.
    UiPainter(Ui& ui, Canvas2D& canvas, int order = kPaintOrder);
    /// Stops painting. Safe whichever of the canvas and the painter goes first.
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    /// Converts a draw list into batches on the canvas (the painter calls it every frame).
    static void paint(const UiDrawList& list, Canvas2D& canvas,
                      std::map<uint64_t, std::pair<TextureId, uint32_t>>& uploaded);

  private:
    struct State {
        Ui* ui = nullptr;
        std::map<uint64_t, std::pair<TextureId, uint32_t>> uploaded;
    };
    std::shared_ptr<State> state_;
};

}  // namespace eng
