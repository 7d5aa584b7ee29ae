/*
 * Follows one touch from press to release and turns its offset from the ring's centre into a
 * direction. OnBtnPress stores the touch record and may shift the ring; onFrame then rereads that
 * record's position until the release drops it. Touches are converted to UI units first, because
 * the centre, radius and borders are all in those units.
 */
#include "game/gameui/MyVexuJoyStick.h"

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TouchRecord.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiBox.h"
#include "engine/ui/Widget.h"

namespace city {

ENG_REGISTER(MyVexuJoyStick)

void MyVexuJoyStick::reflect(eng::Reflect<MyVexuJoyStick>& r) {
    r.field("joyStickAreaBtn", &MyVexuJoyStick::joyStickAreaBtn)
        .field("insideCircle", &MyVexuJoyStick::insideCircle)
        .field("outsideCircle", &MyVexuJoyStick::outsideCircle)
        .field("joyStickLeftBorder", &MyVexuJoyStick::joyStickLeftBorder)
        .field("joyStickBottomBorder", &MyVexuJoyStick::joyStickBottomBorder)
        .field("position", &MyVexuJoyStick::position)
        .field("enableFlag", &MyVexuJoyStick::enableFlag);
}

void MyVexuJoyStick::onCreate() {
    const int w = outsideCircle ? outsideCircle->width() : 0;
    // Without a ring both values are 0, so an offset longer than 1e-5 counts as outside and gives
    // a full-length direction.
    radius = static_cast<float>(w / 2);
    sqrRadius = static_cast<float>((w * w) / 4);
    if (eng::TapListener* area = joyStickAreaBtn.get()) area->onPress.add(this, &MyVexuJoyStick::OnBtnPress);
    if (!initFlag) {
        initFlag = true;
        eng::Node* areaNode = joyStickAreaBtn ? joyStickAreaBtn->node() : node();
        if (eng::UiBox* box = areaNode->find<eng::UiBox>()) {
            const eng::vec2 size = box->size();
            // Half the size as centre puts the area's lower-left corner at the origin: a 200x160
            // area gets its centre, and the stick's rest point, at (100, 80).
            box->setCentre(size * 0.5f);
            defaultCenter = size * 0.5f;
        }
    }
}

void MyVexuJoyStick::onEnabled() {
    isPressed = false;
    SetCenter(defaultCenter.x, defaultCenter.y);
}

eng::vec2 MyVexuJoyStick::ToUiSpace(eng::vec2 pixel) const {
    const float sw = static_cast<float>(engine().screenW());
    const float sh = static_cast<float>(engine().screenH());
    // The UI space is 480 high and as wide as the screen's shape requires, so both axes scale
    // alike: at 1920x1080 it is about 853 wide, and pixel (960, 540) maps to about (427, 240).
    const float ratioW = 480.f * sw / sh;
    return {pixel.x * ratioW / sw, pixel.y * 480.f / sh};
}

void MyVexuJoyStick::OnBtnPress(eng::Node*, bool isPress) {
    if (!enableFlag) return;
    isPressed = isPress;
    if (!isPress) {
        currentTouch = nullptr;
        SetCenter(defaultCenter.x, defaultCenter.y);
        position = eng::vec2(0.f);
        return;
    }
    currentTouch = eng::Ui::touchRecord();
    if (!currentTouch) {
        isPressed = false;
        return;
    }
    touchLocalPos = ToUiSpace(currentTouch->pos);
    dir = touchLocalPos - center;
    if (glm::dot(dir, dir) > sqrRadius) {
        const float len = glm::length(dir);
        const eng::vec2 n = len > 1e-5f ? dir / len : eng::vec2(0.f);
        // Moves the ring just far enough for the finger to lie on its rim. With radius 50 and
        // centre (100, 100), a press at (250, 100) moves the centre to (200, 100), unless a border
        // demands a larger value.
        SetCenter(std::max(touchLocalPos.x - n.x * radius, joyStickLeftBorder),
                  std::max(touchLocalPos.y - n.y * radius, joyStickBottomBorder));
    }
}

void MyVexuJoyStick::SetCenter(float x, float y) {
    center = eng::vec2(x, y);
    if (eng::Widget* ring = outsideCircle.get()) ring->node()->setLocalPos(eng::vec3(x, y, 0.f));
    SetInsideCircle(x, y);
}

void MyVexuJoyStick::SetInsideCircle(float x, float y) {
    if (eng::Widget* knob = insideCircle.get()) knob->node()->setLocalPos(eng::vec3(x, y, 0.f));
}

void MyVexuJoyStick::onFrame() {
    if (!enableFlag || !isPressed || !currentTouch) return;
    touchLocalPos = ToUiSpace(currentTouch->pos);
    dir = touchLocalPos - center;
    // Once pressed, the ring stays put: a finger leaving it pins the knob to the rim at full
    // length instead of dragging the ring along.
    if (glm::dot(dir, dir) > sqrRadius) {
        const float len = glm::length(dir);
        const eng::vec2 n = len > 1e-5f ? dir / len : eng::vec2(0.f);
        position = n;
        SetInsideCircle(center.x + n.x * radius, center.y + n.y * radius);
    } else {
        SetInsideCircle(touchLocalPos.x, touchLocalPos.y);
        position = radius > 0.f ? dir / radius : eng::vec2(0.f);
    }
}

}  // namespace city
