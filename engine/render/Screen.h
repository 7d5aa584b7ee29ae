#pragma once
// The screen-space layer (apart from the UI toolkit): textured rectangles and text placed by their node's
// local x, y in screen fractions plus pixel insets, drawn after all views by increasing local z. They exist as
// data on the null backend too, so screenRect() answers there.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/Texture.h"

namespace eng {

class Renderer;

class ScreenItem : public Comp {
    ENG_COMP(ScreenItem, Comp)
public:
    /// Draw order: the node's local z.
    float order() const;
    /// Appends this item's batches.
    virtual void paint(Renderer& r, std::vector<ScreenBatch>& out) = 0;

    ~ScreenItem() override;
    void onEnabled() override;
    void onDisabled() override;

private:
    friend class Renderer;
    Renderer* renderer_ = nullptr;
};

class ScreenQuad : public ScreenItem {
    ENG_COMP(ScreenQuad, ScreenItem)
public:
    static void reflect(Reflect<ScreenQuad>& r);
    Ref<Texture> texture;        ///< none: plain colour
    Colour colour{0.5f, 0.5f, 0.5f, 0.5f};
    Colour materialColour{1.f};  ///< multiplies colour as well
    vec4 inset{0.f, 0.f, 64.f, 64.f};  ///< x, y, w, h in pixels

    /// The pixel rect on the screen, from the bottom left.
    PixelRect screenRect() const;
    void setTexture(std::shared_ptr<Texture> t);
    void paint(Renderer& r, std::vector<ScreenBatch>& out) override;

private:
    std::shared_ptr<Texture> keep_;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                        LowerCenter, LowerRight };

class ScreenText : public ScreenItem {
    ENG_COMP(ScreenText, ScreenItem)
public:
    static void reflect(Reflect<ScreenText>& r);
    std::string text;
    int size = 16;  ///< pixel height
    Colour colour{1.f};
    TextAnchor anchor = TextAnchor::UpperLeft;
    vec2 offset{0.f};  ///< pixels

    /// The pixel rect the text covers.
    PixelRect screenRect() const;
    void paint(Renderer& r, std::vector<ScreenBatch>& out) override;
};

}  // namespace eng
