#pragma once
// Screen-fit values against the 800 x 480 reference screen, the small-phone flag and the collection sizes,
// worked out once per process.
#include "engine/math/Types.h"

namespace city {

class GlobalDefine {
  public:
    static constexpr float STANDARD_SCREEN_WIDTH = 800.f;
    static constexpr float STANDARD_SCREEN_HEIGHT = 480.f;
    static inline eng::vec2 screenScale{1.f, 1.f};  ///< (width / 800, height / 480)
    static inline bool smallPhoneFlag = false;
    static inline float screenRatioWidth = 0.f;  ///< width of UI space: 480 x width / height
    static inline float screenWHRatio = 0.f;
    static inline float screenWidthFit = 0.f;  ///< screenRatioWidth / 800
    static inline float screenWordFit = 0.f;   ///< (width / height) / 1.6666666
    static inline int COLLECT_HAND_GUN_MAXNUM = 20;
    static inline int COLLECT_MACHINE_GUN_MAXNUM = 20;
    static inline int COLLECT_CAR_MAXNUM = 20;
    static inline bool isInit = false;

    /// The global maximum shader level of detail chosen by init (201 small phone, 301 otherwise; 0 before).
    static inline int maxShaderLevel = 0;

    /// Works the values out from the bound engine's screen and memory; only the first call does anything.
    static void init();
    /// The same from given values (what init reads from the engine).
    static void initFrom(int width, int height, int systemMemoryMB);

    /// Back to the values at process start (tests only).
    static void resetForTest();

  private:
    static void applyShaderLevel(int level);
};

}  // namespace city
