/*
 * Places quads and text on the screen and turns them into batches. Enabling an item hands it to
 * the engine's Renderer, if there is one, and disabling or destroying it takes it out again. Each
 * rectangle is computed anew from the node's local position and the current screen size, so moves
 * and resizes need no notification. Painting obtains its texture through the renderer, then
 * appends at most one batch per item.
 */
#include "engine/render/Screen.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"

ENG_ENUM(eng::TextAnchor, {eng::TextAnchor::UpperLeft, "UpperLeft"},
         {eng::TextAnchor::UpperCenter, "UpperCenter"}, {eng::TextAnchor::UpperRight, "UpperRight"},
         {eng::TextAnchor::MiddleLeft, "MiddleLeft"}, {eng::TextAnchor::MiddleCenter, "MiddleCenter"},
         {eng::TextAnchor::MiddleRight, "MiddleRight"}, {eng::TextAnchor::LowerLeft, "LowerLeft"},
         {eng::TextAnchor::LowerCenter, "LowerCenter"}, {eng::TextAnchor::LowerRight, "LowerRight"})

namespace eng {

ENG_REGISTER(ScreenItem)
ENG_REGISTER(ScreenQuad)
ENG_REGISTER(ScreenText)

float ScreenItem::order() const {
    return node()->localPos().z;
}

void ScreenItem::onEnabled() {
    if (auto* r = engine().get<Renderer>()) r->addScreenItem(this);
}

ScreenItem::~ScreenItem() {
    // Also covers an item destroyed while still registered, which would leave the renderer a
    // dangling pointer.
    if (renderer_) renderer_->removeScreenItem(this);
}

void ScreenItem::onDisabled() {
    if (renderer_) renderer_->removeScreenItem(this);
}

void ScreenQuad::reflect(Reflect<ScreenQuad>& r) {
    r.field("texture", &ScreenQuad::texture)
        .field("colour", &ScreenQuad::colour)
        .field("materialColour", &ScreenQuad::materialColour)
        .field("inset", &ScreenQuad::inset);
}

PixelRect ScreenQuad::screenRect() const {
    vec3 p = node()->localPos();
    float W = static_cast<float>(engine().screenW()), H = static_cast<float>(engine().screenH());
    // On an 800 by 480 screen, local (0.5, 0.5) with inset (-32, -32, 64, 64) gives a 64 pixel
    // square at (368, 208), centred.
    return {p.x * W + inset.x, p.y * H + inset.y, inset.z, inset.w};
}

void ScreenQuad::setTexture(std::shared_ptr<Texture> t) {
    // keep_ holds the ownership and texture refers to the same object, so paint reads texture
    // alone.
    keep_ = std::move(t);
    texture = keep_.get();
}

void ScreenQuad::paint(Renderer& r, std::vector<ScreenBatch>& out) {
    ScreenBatch b;
    b.texture = r.canvasTexture(texture.get());
    b.quad(screenRect(), vec4(0, 0, 1, 1), colour * materialColour);
    out.push_back(std::move(b));
}

void ScreenText::reflect(Reflect<ScreenText>& r) {
    r.field("text", &ScreenText::text)
        .field("size", &ScreenText::size)
        .field("colour", &ScreenText::colour)
        .field("anchor", &ScreenText::anchor)
        .field("offset", &ScreenText::offset);
}

PixelRect ScreenText::screenRect() const {
    Font* f = Font::standard(size);
    vec2 sz = f ? f->measure(text, static_cast<float>(size)) : vec2(0.f);
    vec3 p = node()->localPos();
    vec2 at(p.x * static_cast<float>(engine().screenW()) + offset.x,
            p.y * static_cast<float>(engine().screenH()) + offset.y);
    // Relies on the enum running row by row, three to a row. MiddleRight is 5, so fx is 1 and fy
    // is 0.5: text 100 by 16 placed at (400, 240) gets its lower left corner at (300, 232).
    int a = static_cast<int>(anchor);
    float fx = static_cast<float>(a % 3) * 0.5f;        // 0 left, 0.5 centre, 1 right
    float fy = 1.f - static_cast<float>(a / 3) * 0.5f;  // 1 upper, 0.5 middle, 0 lower
    return {at.x - sz.x * fx, at.y - sz.y * fy, sz.x, sz.y};
}

void ScreenText::paint(Renderer& r, std::vector<ScreenBatch>& out) {
    Font* f = Font::standard(size);
    if (!f || text.empty()) return;
    PixelRect rect = screenRect();
    ScreenBatch b;
    b.texture = r.fontTexture(f);
    // y grows upwards, so the layout starts one ascent below the rectangle's top edge.
    f->layout(text, static_cast<float>(size), {rect.x, rect.y + rect.h - f->ascent(static_cast<float>(size))},
              colour, b);
    out.push_back(std::move(b));
}

}  // namespace eng
