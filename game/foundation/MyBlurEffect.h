#pragma once
// A cone-tap blur of the camera image: a quarter-size down-sample, then iterations of four-tap passes with
// the taps spread further each time.
#include <array>
#include <string>

#include "engine/core/Comp.h"
#include "engine/math/Types.h"

namespace city {

class MyBlurEffect : public eng::Comp {
    ENG_COMP(MyBlurEffect, eng::Comp)
  public:
    static constexpr int kDefaultIterations = 3;
    static constexpr float kDefaultSpread = 0.6f;
    int iterations = kDefaultIterations;
    float blurSpread = kDefaultSpread;
    /// The blur shader's name.
    static inline const std::string blurMatString = "BlurConeTap";

    static void reflect(eng::Reflect<MyBlurEffect>& r);

    /// The four tap offsets of pass iteration (in source texels).
    std::array<eng::vec2, 4> coneTaps(int iteration) const;
    /// The four tap offsets of the down-sample.
    static std::array<eng::vec2, 4> downSampleTaps();
    /// The size of the temporaries for a source of that size: a quarter each way.
    static eng::ivec2 tempSize(eng::ivec2 source) { return {source.x / 4, source.y / 4}; }

    void onStart() override;
    void onDisabled() override;

  private:
    void renderImage();
};

}  // namespace city
