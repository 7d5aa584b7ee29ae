#pragma once
// A cone-tap blur of the camera image: a quarter-size down-sample, then iterations of four-tap passes with
// the taps spread further each time.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/math/Types.h"
#include "engine/render/RenderTarget.h"

namespace eng {
class Shading;
}

namespace city {

class MyBlurEffect : public eng::Comp, public eng::ImageEffect {
    ENG_COMP(MyBlurEffect, eng::Comp)
  public:
    static constexpr int kDefaultIterations = 3;
    static constexpr float kDefaultSpread = 0.6f;
    int iterations = kDefaultIterations;
    float blurSpread = kDefaultSpread;
    /// The blur shader's name.
    static inline const std::string blurMatString = "BlurConeTap";

    static void reflect(eng::Reflect<MyBlurEffect>& r);

    /// The shared blur shading, made on first use (and again after a disable destroyed it).
    static eng::Shading* material();
    /// Whether the shared shading exists now.
    static bool hasMaterial();

    /// The four tap offsets of pass iteration (in source texels).
    std::array<eng::vec2, 4> coneTaps(int iteration) const;
    /// The four tap offsets of the down-sample.
    static std::array<eng::vec2, 4> downSampleTaps();
    /// The size of the temporaries for a source of that size: a quarter each way.
    static eng::ivec2 tempSize(eng::ivec2 source) { return {source.x / 4, source.y / 4}; }

    /// One step of the image pass: from and to are kSource, kDest or temporary 0 or 1; no taps is a copy.
    struct Pass {
        int from = 0, to = 0;
        std::vector<eng::vec2> taps;
    };
    static constexpr int kSource = -1;
    static constexpr int kDest = -2;
    /// The passes the image pass runs: the down-sample, the cone passes alternating between the two
    /// temporaries, then the copy of the last one to the destination.
    std::vector<Pass> passPlan() const;

    /// Copies source into dest through the blur with the down-sample taps.
    void DownSample4x(eng::RenderTarget* source, eng::RenderTarget* dest) const;
    /// Copies source into dest through the blur with the taps of that iteration.
    void FourTapCone(eng::RenderTarget* source, eng::RenderTarget* dest, int iteration) const;
    /// The image pass the renderer runs after the camera has drawn.
    void onViewImage(eng::RenderTarget* src, eng::RenderTarget* dst) override;

    void onStart() override;
    void onDisabled() override;
    void onDestroyed() override;

  private:
    static void through(eng::RenderTarget* source, eng::RenderTarget* dest,
                        const std::vector<eng::vec2>& taps);
    static std::shared_ptr<eng::Shading>& shared();
};

}  // namespace city
