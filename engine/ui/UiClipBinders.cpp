// Clip channels for widget colours: "colour.r|g|b|a" and "alpha" drive the node's widget, and the alpha
// ones fall back to its panel when it has no widget, as the alpha tween does. Registered when the library
// loads; screen quads share the colour names through the renderer's own binders.
#include <memory>
#include <string_view>

#include "engine/anim/PropertyBinder.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/ClipPanel.h"
#include "engine/ui/Widget.h"

namespace eng {
namespace {

class WidgetColourProp final : public FloatProp {
  public:
    WidgetColourProp(Widget& w, int channel) : widget_(&w), channel_(channel) {}
    bool alive() const override { return widget_.get() != nullptr; }
    float get() const override { return widget_->colour()[channel_]; }
    void set(float v) override {
        Colour c = widget_->colour();
        c[channel_] = v;
        widget_->setColour(c);
    }

  private:
    Ref<Widget> widget_;
    int channel_;
};

class PanelAlphaProp final : public FloatProp {
  public:
    explicit PanelAlphaProp(ClipPanel& p) : panel_(&p) {}
    bool alive() const override { return panel_.get() != nullptr; }
    float get() const override { return panel_->alpha(); }
    void set(float v) override { panel_->setAlpha(v); }

  private:
    Ref<ClipPanel> panel_;
};

PropertyBinder widgetChannel(int channel) {
    return [channel](Node& n, std::string_view) -> std::unique_ptr<FloatProp> {
        if (Widget* w = n.find<Widget>()) return std::make_unique<WidgetColourProp>(*w, channel);
        if (channel == 3)
            if (ClipPanel* p = n.find<ClipPanel>()) return std::make_unique<PanelAlphaProp>(*p);
        return nullptr;
    };
}

bool registerBinders() {
    PropertyBinders::add("colour.r", widgetChannel(0));
    PropertyBinders::add("colour.g", widgetChannel(1));
    PropertyBinders::add("colour.b", widgetChannel(2));
    PropertyBinders::add("colour.a", widgetChannel(3));
    PropertyBinders::add("alpha", widgetChannel(3));
    return true;
}

const bool kRegistered = registerBinders();

}  // namespace
}  // namespace eng
