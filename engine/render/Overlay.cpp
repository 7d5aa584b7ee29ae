/*
 * Lays out debug widgets from the top down and turns them into screen batches. Pixel y counts up
 * from the bottom, so each widget draws below y_ and then lowers it. Batches are kept in call
 * order, which puts a button's text after its box. Between beginScroll() and endScroll() each
 * batch also carries the clip rectangle.
 */
#include "engine/render/Overlay.h"

#include "engine/render/Font.h"
#include "engine/render/Renderer.h"

namespace eng {
namespace {
constexpr float kText = 16.f;
constexpr float kLine = 22.f;
}  // namespace

Overlay::Overlay(Renderer& r, int screenW, int screenH, vec2 pointer, bool clicked)
    : r_(r),
      w_(screenW),
      h_(screenH),
      pointer_(pointer),
      clicked_(clicked),
      y_(static_cast<float>(screenH) - 10.f) {}

void Overlay::box(PixelRect rect, Colour c, TextureId tex) {
    ScreenBatch b;
    b.texture = tex;
    if (scrolling_) {
        b.scissor = true;
        b.clip = clip_;
    }
    b.quad(rect, {0, 0, 1, 1}, c);
    out_.push_back(std::move(b));
}

void Overlay::space(float px) {
    y_ -= px;
}

void Overlay::label(std::string_view text) {
    if (Font* f = Font::standard(static_cast<int>(kText))) {
        ScreenBatch b;
        b.texture = r_.fontTexture(f);
        if (scrolling_) {
            b.scissor = true;
            b.clip = clip_;
        }
        // The baseline lies one ascent below y_, so the top of the text meets the cursor.
        f->layout(text, kText, {x_, y_ - f->ascent(kText)}, Colour(1.f), b);
        out_.push_back(std::move(b));
    }
    // Moves on even without a font, so the layout keeps its spacing.
    y_ -= kLine;
}

bool Overlay::button(std::string_view text) {
    Font* f = Font::standard(static_cast<int>(kText));
    float tw = f ? f->measure(text, kText).x : 8.f * static_cast<float>(text.size());
    PixelRect rect{x_, y_ - kLine, tw + 16.f, kLine};
    // Inside a scroll region the pointer must also be in the clip, so a cut-off part of a button
    // can't be pressed.
    bool hover = rect.contains(pointer_) && (!scrolling_ || clip_.contains(pointer_));
    box(rect, hover ? Colour(0.4f, 0.4f, 0.5f, 0.9f) : Colour(0.2f, 0.2f, 0.25f, 0.9f));
    float saveX = x_;
    x_ += 8.f;
    y_ -= 1.f;
    label(text);
    x_ = saveX;
    // With the 1 above and the label's 22 the cursor drops 26 pixels, leaving a gap of 4 below the
    // 22-pixel box.
    y_ -= 3.f;
    return hover && clicked_;
}

void Overlay::image(const Texture* tex, float w, float h) {
    box({x_, y_ - h, w, h}, tex ? Colour(1.f) : Colour(0.5f, 0.5f, 0.5f, 1.f), r_.canvasTexture(tex));
    y_ -= h + 2.f;
}

void Overlay::beginScroll(bool forceBars) {
    scrolling_ = true;
    forceBars_ = forceBars;
    // The region reaches from the bottom of the screen up to the cursor, with height 0 once the
    // cursor has passed the bottom.
    clip_ = {0.f, 0.f, static_cast<float>(w_), std::max(0.f, y_)};
}

void Overlay::endScroll() {
    if (!scrolling_) return;
    // The bar shows when content ran past the bottom of the region (or always, when asked).
    if (forceBars_ || y_ < 0.f) {
        // Cleared first so that box() gives the bar no scissor.
        scrolling_ = false;
        box({static_cast<float>(w_) - 8.f, 0.f, 6.f, clip_.h}, Colour(0.6f, 0.6f, 0.6f, 0.6f));
    }
    scrolling_ = false;
}

}  // namespace eng
