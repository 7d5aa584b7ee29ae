/*
 * Turns touches or mouse input into button states, and each change of state into a new look on the
 * object's rectangle. onFrame picks the touch to follow, touchBehaviour tests it against the
 * button's area and calls setState, and setState hands over to the method for the new look. init
 * has to capture the normal rectangle and texture before any of this, so several entry points call
 * it first and it does its work once.
 */
#include "game/foundation/MyButton.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/foundation/GlobalDefine.h"

namespace city {

void MyButton::reflect(eng::Reflect<MyButton>& r) {
    r.field("activedType", &MyButton::activedType)
        .field("normalTexture", &MyButton::normalTexture)
        .field("activatedTexture", &MyButton::activatedTexture)
        .field("activedScale", &MyButton::activedScale)
        .field("activedColor", &MyButton::activedColor)
        .field("normalColor", &MyButton::normalColor)
        .field("offset", &MyButton::offset)
        .field("isTwoTouch", &MyButton::isTwoTouch)
        .field("normalScale", &MyButton::normalScale)
        .field("isPressSound", &MyButton::isPressSound)
        .field("renderCamera", &MyButton::renderCamera);
}

eng::ScreenQuad* MyButton::quad() const {
    return node()->find<eng::ScreenQuad>();
}

// Can be called at any time and again. Without a quad isInit stays false, so each later call tries
// again and logs the error again.
void MyButton::init() {
    if (isInit) return;
    eng::ScreenQuad* q = quad();
    if (!q) {
        eng::Log::error("you should add a GUITexture component to this object:" + node()->name());
        return;
    }
    // The texture on the quad replaces whatever the field was given in the scene.
    normalTexture = q->texture;
    // A width other than zero means the inset was given in pixels and needs scaling to the screen.
    // Otherwise the local scale is taken as a share of the screen and centred: 0.2 by 0.1 on a
    // 1000 by 500 screen gives x -100, y -25, width 200, height 50.
    if (q->inset.z != 0.f) {
        textureScale();
    } else {
        const eng::vec3 s = node()->localScale();
        const float w = static_cast<float>(engine().screenW());
        const float h = static_cast<float>(engine().screenH());
        q->inset = eng::vec4(-0.5f * s.x * w, -0.5f * s.y * h, s.x * w, s.y * h);
    }
    // Copied after the scaling above, so both insets are in real screen pixels and differ only by
    // offset in y.
    normalPixelInset = q->inset;
    activatedPixelInset = normalPixelInset;
    activatedPixelInset.y += offset;
    id = idCount++;
    emptyTouch = eng::Touch{};
    isInit = true;
}

// Multiplies in place, so a second run would scale the inset twice; init guards its own call with
// isInit.
void MyButton::textureScale() {
    eng::ScreenQuad* q = quad();
    if (!q) return;
    q->inset.x *= GlobalDefine::screenScale.x;
    q->inset.z *= GlobalDefine::screenScale.x;
    q->inset.y *= GlobalDefine::screenScale.y;
    q->inset.w *= GlobalDefine::screenScale.y;
}

void MyButton::onStart() {
    init();
}

// Two touches are handled only with isTwoTouch set, and three or more are ignored.
void MyButton::onFrame() {
    if (state == ButtonState::Disable) return;
    auto* in = engine().get<eng::Input>();
    if (!in || in->touchCount() == 0) return;
    const int n = in->touchCount();
    if (n == 1) {
        touchBehaviour(in->touch(0));
    } else if (n == 2 && isTwoTouch) {
        // While no finger holds the button the second touch is tried first, and the first one only
        // if the second did not claim it.
        if (fingerId == -1) {
            touchBehaviour(in->touch(1));
            if (fingerId == -1) touchBehaviour(in->touch(0));
        } else if (fingerId >= 0 && fingerId < n) {
            touchBehaviour(in->touch(fingerId));
        }
    }
}

// A press must begin inside the button; a finger that slides onto it from outside does not press
// it.
void MyButton::touchBehaviour(const eng::Touch& touch) {
    const bool inside = isPosIn(touch.pos, renderCamera.get());
    if (touch.phase == eng::TouchPhase::Began && inside) {
        setState(ButtonState::Actived);
        isTouchEnter = true;
        if (OnTouchEnter) OnTouchEnter();
        if (fingerId == -1) {
            fingerId = touch.fingerId;
            touchInf = touch;
        }
    }
    if (touch.phase != eng::TouchPhase::Moved) {
        touchInf = emptyTouch;
    } else if (isTouchEnter) {
        // The button stays pressed while the finger slides off it.
        setState(ButtonState::Actived);
        touchInf = touch;
    }
    if (touch.phase == eng::TouchPhase::Ended || touch.phase == eng::TouchPhase::Cancelled) {
        // The position is not tested here, so a finger that slid off still clicks. OnBtnClick runs
        // while the state is still the pressed one.
        if (isTouchEnter) {
            if (OnBtnClick) OnBtnClick();
            fingerId = -1;
            touchInf = emptyTouch;
        }
        setState(ButtonState::Normal);
        isTouchEnter = false;
        if (OnTouchEnterLeave) OnTouchEnterLeave();
    }
}

// Differs from touch in two ways: the pressed look goes away while the pointer is off the button
// and returns with it, and the click needs the release to be inside.
void MyButton::updateWindowsInput() {
    auto* in = engine().get<eng::Input>();
    if (!in) return;
    const bool inside = isPosIn(in->mousePos(), renderCamera.get());
    if (in->mouseDown(0) && inside) {
        setState(ButtonState::Actived);
        isTouchEnter = true;
        if (OnTouchEnter) OnTouchEnter();
    } else if (in->mouseHeld(0)) {
        setState(inside && isTouchEnter ? ButtonState::Actived : ButtonState::Normal);
    }
    if (in->mouseUp(0)) {
        if (isTouchEnter && inside && OnBtnClick) OnBtnClick();
        setState(ButtonState::Normal);
        isTouchEnter = false;
        if (OnTouchEnterLeave) OnTouchEnterLeave();
    }
}

// The object's position is a fraction of the screen, or of the camera's rectangle if there is one:
// 0.5 in a view that starts at 0.5 and is 0.5 wide becomes 0.75. The normal inset is used even
// while pressed, so offset does not move the touch area.
bool MyButton::isPosIn(eng::vec2 pos, const eng::View* cam) const {
    const eng::vec3 p = node()->pos();
    float px = p.x, py = p.y;
    if (cam) {
        if (p.x < 0.f || p.x > 1.f || p.y < 0.f || p.y > 1.f) return false;
        px = cam->rect.x + p.x * cam->rect.z;
        py = cam->rect.y + p.y * cam->rect.w;
    }
    const float x0 = normalPixelInset.x + px * static_cast<float>(engine().screenW());
    const float y0 = normalPixelInset.y + py * static_cast<float>(engine().screenH());
    const float x1 = x0 + normalPixelInset.z, y1 = y0 + normalPixelInset.w;
    // A negative width or height spans the other way; the edges count as inside.
    return pos.x >= std::min(x0, x1) && pos.x <= std::max(x0, x1) && pos.y >= std::min(y0, y1) &&
           pos.y <= std::max(y0, y1);
}

void MyButton::show() {
    node()->setActiveTree(true);
    init();
}

void MyButton::hide() {
    node()->setActiveTree(false);
}

// The new texture shows at once, whatever the state, and is the one setNormal puts back later.
void MyButton::changeMainTexture(eng::Ref<eng::Texture> texture) {
    init();
    normalTexture = texture;
    if (eng::ScreenQuad* q = quad()) q->texture = texture;
}

void MyButton::setState(ButtonState newState) {
    init();
    // Repeated calls with the same state stop here, so the look is applied and the Extend
    // callbacks run once per change.
    if (newState == state) return;
    state = newState;
    switch (state) {
        case ButtonState::Normal:
            setNormal();
            break;
        case ButtonState::Disable:
            setDisable();
            break;
        case ButtonState::Actived:
            SetActiveRecursivelyd();
            break;
    }
}

void MyButton::applyLook(eng::Texture* tex, eng::vec3 scale, const std::array<int, 4>& colour,
                         eng::vec4 inset) {
    eng::ScreenQuad* q = quad();
    if (!q) return;
    q->texture = tex;
    node()->setLocalScale(scale);
    q->colour = eng::Colour(colour[0], colour[1], colour[2], colour[3]) / 255.f;
    q->inset = inset;
}

// Restores texture, scale, colour and inset together, whichever of them the pressed look changed.
// None leaves the quad alone, and Extend leaves the look to its callback.
void MyButton::setNormal() {
    switch (activedType) {
        case ButtonActivedType::None:
            return;
        case ButtonActivedType::Extend:
            if (normalMethod) normalMethod(id);
            return;
        case ButtonActivedType::Animated:
            if (auto* a = node()->find<eng::ClipPlayer>()) a->stopAll();
            [[fallthrough]];
        default:
            applyLook(normalTexture.get(), normalScale, normalColor, normalPixelInset);
    }
}

// Each type changes its one property and, except for Animated, Extend and None, also moves the
// quad to the activated inset.
void MyButton::SetActiveRecursivelyd() {
    eng::ScreenQuad* q = quad();
    switch (activedType) {
        case ButtonActivedType::None:
            return;
        case ButtonActivedType::ChangeScale:
            node()->setLocalScale(activedScale);
            if (q) q->inset = activatedPixelInset;
            return;
        case ButtonActivedType::ChangeColor:
            if (q) {
                q->colour =
                    eng::Colour(activedColor[0], activedColor[1], activedColor[2], activedColor[3]) / 255.f;
                q->inset = activatedPixelInset;
            }
            return;
        case ButtonActivedType::ChangeTexture:
            if (q) {
                q->texture = activatedTexture;
                q->inset = activatedPixelInset;
            }
            return;
        case ButtonActivedType::Animated:
            if (auto* a = node()->find<eng::ClipPlayer>(); a && !a->defaultClip.empty())
                a->play(a->defaultClip);
            return;
        case ButtonActivedType::Extend:
            if (activedMethod) activedMethod(id);
            return;
    }
}

// Reuses the pressed colour or texture but leaves the inset where it is. ChangeScale, Animated and
// None keep the look they had.
void MyButton::setDisable() {
    eng::ScreenQuad* q = quad();
    switch (activedType) {
        case ButtonActivedType::ChangeColor:
            if (q)
                q->colour =
                    eng::Colour(activedColor[0], activedColor[1], activedColor[2], activedColor[3]) / 255.f;
            return;
        case ButtonActivedType::ChangeTexture:
            if (q) q->texture = activatedTexture;
            return;
        case ButtonActivedType::Extend:
            if (disableMethod) disableMethod(id);
            return;
        default:
            return;
    }
}

ENG_REGISTER(MyButton)

}  // namespace city
