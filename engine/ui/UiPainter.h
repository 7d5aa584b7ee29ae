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

    /// Paints in a row after which a texture no quad named is released from the canvas.
    static constexpr int kReleaseAfterPaints = 600;

    /// A texture on the canvas: its id, the version uploaded, and paints since a quad last named it.
    struct Uploaded {
        TextureId id = 0;
        uint32_t version = 0;
        int unusedPaints = 0;
    };

    /// Converts a draw list into batches on the canvas (the painter calls it every frame).
    static void paint(const UiDrawList& list, Canvas2D& canvas, std::map<uint64_t, Uploaded>& uploaded);

  private:
    struct State {
        Ui* ui = nullptr;
        std::map<uint64_t, Uploaded> uploaded;
    };
    std::shared_ptr<State> state_;
};

}  // namespace eng
