/*
 * Holds a button's settings, its current press and the callbacks its owner can set. The settings
 * choose how a state looks, while the insets and id are worked out by init.
 */
#pragma once
// A screen-space button on the object's textured rectangle: pressed and normal looks (scale, colour,
// texture, animation or callbacks), touch and mouse handling, and a click when the pressing finger lifts.
#include <array>
#include <cstdint>
#include <functional>

#include "engine/core/Comp.h"
#include "engine/core/Fields.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/render/View.h"

namespace city {

// What changes on the quad when the state does. Extend hands the look to normalMethod,
// activedMethod and disableMethod instead.
enum class ButtonActivedType {
    None = 0,
    ChangeScale = 1,
    ChangeColor = 2,
    ChangeTexture = 3,
    Animated = 4,
    Extend = 5
};
// Disable stops onFrame from reading touches; a later setState call ends it.
enum class ButtonState { Normal = 0, Disable = 1, Actived = 2 };

class MyButton : public eng::Comp {
    ENG_COMP(MyButton, eng::Comp)
  public:
    ButtonActivedType activedType = ButtonActivedType::ChangeTexture;
    eng::Ref<eng::Texture> normalTexture;
    // Also shown in the Disable state under ChangeTexture.
    eng::Ref<eng::Texture> activatedTexture;
    eng::vec3 activedScale{0.01f, 0.01f, 0.f};
    std::array<int, 4> activedColor{64, 64, 64, 128};    ///< 8-bit RGBA
    std::array<int, 4> normalColor{128, 128, 128, 128};  ///< 8-bit RGBA
    // Pixels added to the inset's y in the pressed look; not scaled with the screen.
    float offset = 0.f;
    bool isClick = false;
    // True from a press inside the button until the release; a click needs it.
    bool isTouchEnter = false;
    bool isTwoTouch = false;
    // x and y are the corner relative to the object's position, z and w the width and height, in
    // pixels.
    eng::vec4 normalPixelInset{0.f};
    eng::vec4 activatedPixelInset{0.f};
    bool isInit = false;
    // Written to the object's local scale on the return to Normal, except under None and Extend.
    // init does not read it from the object, so the scene has to supply it.
    eng::vec3 normalScale{0.f};
    ButtonState state = ButtonState::Normal;
    // The three callbacks receive this button's id.
    std::function<void(int)> normalMethod;
    std::function<void(int)> activedMethod;
    std::function<void(int)> disableMethod;
    // Shared by all buttons: ids count up from 0 in the order of their init.
    static inline int idCount = 0;
    int id = 0;
    bool isPressSound = true;
    eng::Ref<eng::View> renderCamera;
    std::function<void()> OnBtnClick;
    std::function<void()> OnTouchEnter;
    std::function<void()> OnTouchEnterLeave;
    // The finger that holds the button, or -1 for none.
    int fingerId = -1;
    eng::Touch touchInf{};
    eng::Touch emptyTouch{};

    static void reflect(eng::Reflect<MyButton>& r);

    void init();
    void touchBehaviour(const eng::Touch& touch);
    void textureScale();
    void show();
    void hide();
    void changeMainTexture(eng::Ref<eng::Texture> texture);
    void setState(ButtonState newState);
    void setNormal();
    /// The pressed look.
    void SetActiveRecursivelyd();
    void setDisable();
    bool isPosIn(eng::vec2 pos, const eng::View* cam) const;
    bool isPosIn(eng::vec3 pos, const eng::View* cam) const { return isPosIn(eng::vec2(pos.x, pos.y), cam); }
    /// The mouse form of the touch handling.
    void updateWindowsInput();

    void onStart() override;
    void onFrame() override;

  private:
    eng::ScreenQuad* quad() const;
    void applyLook(eng::Texture* tex, eng::vec3 scale, const std::array<int, 4>& colour, eng::vec4 inset);
};

}  // namespace city

ENG_ENUM(city::ButtonActivedType, {city::ButtonActivedType::None, "None"},
         {city::ButtonActivedType::ChangeScale, "ChangeScale"},
         {city::ButtonActivedType::ChangeColor, "ChangeColor"},
         {city::ButtonActivedType::ChangeTexture, "ChangeTexture"},
         {city::ButtonActivedType::Animated, "Animated"}, {city::ButtonActivedType::Extend, "Extend"})
ENG_ENUM(city::ButtonState, {city::ButtonState::Normal, "Normal"}, {city::ButtonState::Disable, "Disable"},
         {city::ButtonState::Actived, "Actived"})
