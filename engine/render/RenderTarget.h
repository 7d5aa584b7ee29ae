#pragma once
// Image passes: a component on a view's node that implements ImageEffect gets the view's picture (src) and
// writes the frame's part of it (dst), using borrowed targets and the built-in filter. Never called on null.
#include "engine/render/Shading.h"

namespace eng {

class RenderTarget {
public:
    /// A colour target of w x h (with depth when asked) from the pool; null on the null backend.
    static RenderTarget* borrow(int w, int h, bool depth = false);
    /// Returns a borrowed target to the pool.
    static void giveBack(RenderTarget* t);
    /// Draws src into dst through the shading's taps (Shading::taps, else blurTaps(pass)); with no shading a
    /// plain copy. dst may be the frame target handed to onViewImage.
    static void filter(RenderTarget* src, RenderTarget* dst, const Shading* shading, int pass = 0);

    int width() const { return w_; }
    int height() const { return h_; }
    int id() const { return id_; }

    RenderTarget(int id, int w, int h, bool depth) : id_(id), w_(w), h_(h), depth_(depth) {}
    bool hasDepth() const { return depth_; }

private:
    int id_;
    int w_, h_;
    bool depth_;
};

/// Implemented by a component on a view's node to post-process that view.
class ImageEffect {
public:
    virtual ~ImageEffect() = default;
    virtual void onViewImage(RenderTarget* src, RenderTarget* dst) = 0;
};

}  // namespace eng
