#pragma once
// A widget drawing one sprite of an atlas: stretched (Simple), nine-sliced from the sprite's borders
// (Sliced) or partly filled (Filled: horizontal, vertical or radial 360 from the top, clockwise).
#include <string>

#include "engine/math/Types.h"
#include "engine/ui/Widget.h"

namespace eng {

class SpriteAtlas;
struct SpriteInfo;

enum class SpriteKind { Simple, Sliced, Filled };
enum class FillDirection { Horizontal, Vertical, Radial360 };

class SpriteWidget : public Widget {
    ENG_COMP(SpriteWidget, Widget)
  public:
    static constexpr const char* kDefaultAtlas = "UIAtlas";

    const std::string& atlasName() const { return atlasName_; }
    const std::string& spriteName() const { return spriteName_; }
    void setAtlas(std::string name);
    void setSprite(std::string name);

    SpriteKind kind() const { return kind_; }
    void setKind(SpriteKind k) { kind_ = k; }
    FillDirection fillDirection() const { return fillDir_; }
    void setFillDirection(FillDirection d) { fillDir_ = d; }
    /// Fill amount 0..1 (values outside are clamped).
    float fill() const;
    void setFill(float f);
    /// Fill from the other end (right, top, or counter-clockwise).
    bool invert() const { return invert_; }
    void setInvert(bool on) { invert_ = on; }

    /// The sprite's size in the atlas; (0, 0) when it is unknown.
    ivec2 nativeSize();
    /// Sets the widget's size to the native size (nothing for an unknown sprite).
    void snapToNative();
    /// The sprite, or null (logged once per name) when the atlas or the name is unknown.
    const SpriteInfo* sprite();

    void fill(UiFill& f) override;

    static void reflect(Reflect<SpriteWidget>& r);

  private:
    void resolve();
    void fillSliced(UiFill& f, const SpriteInfo& s, const UiTexture* tex);
    void fillFilled(UiFill& f, const SpriteInfo& s, const UiTexture* tex);

    std::string atlasName_ = kDefaultAtlas;
    std::string spriteName_;
    SpriteKind kind_ = SpriteKind::Simple;
    FillDirection fillDir_ = FillDirection::Horizontal;
    float fill_ = 1.f;
    bool invert_ = false;
    // Resolved lazily; atlases live as long as the Ui service.
    const SpriteAtlas* atlas_ = nullptr;
    const SpriteInfo* info_ = nullptr;
    bool resolved_ = false;
    std::string resolvedAtlas_;
    std::string resolvedSprite_;
};

}  // namespace eng
