#pragma once
// The player's figure in the menu's 3D view: the character rig instantiated under this object, playing
// its idle clip, optionally turning slowly on real time. Only the clips the menu plays are loaded (the rig
// carries every clip of the city, most of the scene's load time).
#include <string>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/scene/Template.h"

namespace eng {
class Shading;
}

namespace city {

class MenuPlayerModel : public eng::Comp {
    ENG_COMP(MenuPlayerModel, eng::Comp)

  public:
    /// What is shown; none shows nothing.
    eng::Ref<eng::Template> model;
    /// The clip played while shown ("" plays none).
    std::string clip = "idle0";
    /// Further clips the figure keeps beside clip (by name); the rig's other clips are dropped.
    std::vector<std::string> keepClips{"stand"};
    /// Degrees per second about the vertical axis.
    float turnSpeed = 0.f;
    /// The figure's material (the outfit page changes its texture); none keeps the rig's own.
    eng::Ref<eng::Shading> skin;

    /// The instantiated figure; none before creation or when the template is missing.
    eng::Node* figure() const { return figure_.get(); }

    static void reflect(eng::Reflect<MenuPlayerModel>& r);
    void onCreate() override;
    void onEnabled() override;
    void onFrame() override;

  private:
    eng::Ref<eng::Node> figure_;
};

}  // namespace city
