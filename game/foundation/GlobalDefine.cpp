/*
 * Derives the screen-fit values and the shader level once: init feeds initFrom from the engine,
 * and isInit makes later calls return at once.
 */
#include "game/foundation/GlobalDefine.h"

#include "engine/core/Engine.h"
#include "engine/render/Shading.h"
#include "game/foundation/GameContext.h"

namespace city {

// Bind the engine first: a call without one fixes the 800 x 480 fallback for the rest of the
// process.
void GlobalDefine::init() {
    eng::Engine* e = GameContext::engine();
    if (e)
        initFrom(e->screenW(), e->screenH(), e->systemMemoryMB());
    else
        initFrom(800, 480, 4096);
}

void GlobalDefine::initFrom(int width, int height, int systemMemoryMB) {
    if (isInit) return;
    isInit = true;
    const float w = static_cast<float>(width);
    // A zero height would divide by zero; one pixel keeps every value finite.
    const float h = static_cast<float>(height > 0 ? height : 1);
    // For 1280 x 720 this gives (1.6, 1.5), with r about 1.778, screenRatioWidth about 853.3 and
    // screenWidthFit about 1.067.
    screenScale = eng::vec2(w / STANDARD_SCREEN_WIDTH, h / STANDARD_SCREEN_HEIGHT);
    const float r = w / h;
    screenRatioWidth = r * 480.f;
    screenWHRatio = r;
    screenWidthFit = r * 480.f / 800.f;
    screenWordFit = r / 1.6666666f;
    // One low value is enough: 480 x 320 is small whatever its memory, while 500 x 330 with 500 MB
    // is not.
    if (width < 500 || height < 330 || systemMemoryMB < 500) {
        smallPhoneFlag = true;
        maxShaderLevel = 201;
    } else {
        smallPhoneFlag = false;
        maxShaderLevel = 301;
    }
    applyShaderLevel(maxShaderLevel);
}

void GlobalDefine::applyShaderLevel(int level) {
    eng::Shading::setMaxLevel(level);
}

void GlobalDefine::resetForTest() {
    screenScale = eng::vec2(1.f, 1.f);
    smallPhoneFlag = false;
    screenRatioWidth = screenWHRatio = screenWidthFit = screenWordFit = 0.f;
    COLLECT_HAND_GUN_MAXNUM = COLLECT_MACHINE_GUN_MAXNUM = COLLECT_CAR_MAXNUM = 20;
    isInit = false;
    maxShaderLevel = 0;
    eng::Shading::setMaxLevel(301);  // the renderer's own start value
}

}  // namespace city
