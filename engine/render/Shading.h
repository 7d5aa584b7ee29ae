#pragma once
// A material: a kind, a colour with alpha, an optional main texture with offset and scale, and a queue. The
// asset a renderer shares is changed for every user at once; a renderer's own() copy separates it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Types.h"

namespace eng {

class Texture;

/// Unlit, Lit, Fade (transparent honouring alpha), Additive, UiSprite (screen-space sprite), Text.
enum class ShadingKind { Unlit, Lit, Fade, Additive, UiSprite, Text };

class Shading : public Object, public std::enable_shared_from_this<Shading> {
public:
    static constexpr const char* kAssetKey = "asset";
    static constexpr int kOpaqueQueue = 2000;
    static constexpr int kTransparentQueue = 3000;

    static std::shared_ptr<Shading> make(ShadingKind kind = ShadingKind::Lit, Colour colour = Colour(1.f));
    /// An explicit copy (the copy is a new asset nobody else uses).
    std::shared_ptr<Shading> clone() const;

    std::string name;

    ShadingKind kind() const { return kind_; }
    void setKind(ShadingKind k) { kind_ = k; }
    Colour colour() const { return colour_; }
    void setColour(Colour c) { colour_ = c; }
    float alpha() const { return colour_.a; }
    void setAlpha(float a) { colour_.a = a; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }
    vec2 texOffset() const { return texOffset_; }
    void setTexOffset(vec2 o) { texOffset_ = o; }
    vec2 texScale() const { return texScale_; }
    void setTexScale(vec2 s) { texScale_ = s; }
    /// Draw queue: opaque (below 2500) first, then transparent back to front. Defaults by kind.
    int queue() const;
    void setQueue(int q) { queue_ = q; }
    bool transparent() const { return queue() >= 2500; }

    /// Per-tap texel offsets for RenderTarget::filter: the built-in blur averages them. Empty: a plain copy.
    std::vector<vec2> taps;

    // --- detail level -------------------------------------------------------------------------------
    /// The global maximum level: 301 normally, 201 on small phones.
    static void setMaxLevel(int level);
    static int maxLevel();
    /// The highest variant of this kind not above the maximum level (Lit: 300 per pixel, 200 per vertex;
    /// Fade: 200; the others 100), or 100 for the Unlit fallback.
    int level() const;
    /// The kind actually drawn: the own kind, or Unlit when no variant of it fits the level.
    ShadingKind drawnKind() const;

private:
    Shading() = default;
    ShadingKind kind_ = ShadingKind::Lit;
    Colour colour_{1.f};
    std::shared_ptr<Texture> texture_;
    vec2 texOffset_{0.f};
    vec2 texScale_{1.f};
    int queue_ = -1;
};

/// Texel offsets of the built-in blur: four taps spread along x (pass 0) or y (pass 1).
std::vector<vec2> blurTaps(int pass, float spread = 1.f);

}  // namespace eng
