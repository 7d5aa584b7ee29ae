// Clip channels for a screen quad's colour ("colour.r|g|b|a", and "alpha" as colour.a), registered when
// the library loads. The UI toolkit binds the same names for widgets; each binder applies only to nodes
// carrying its own kind of object.
#include <memory>
#include <string_view>

#include "engine/anim/PropertyBinder.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/render/Screen.h"

namespace eng {
namespace {

class QuadColourProp final : public FloatProp {
public:
    QuadColourProp(ScreenQuad& q, int channel) : quad_(&q), channel_(channel) {}
    bool alive() const override { return quad_.get() != nullptr; }
    float get() const override { return quad_->colour[channel_]; }
    void set(float v) override { quad_->colour[channel_] = v; }

private:
    Ref<ScreenQuad> quad_;
    int channel_;
};

PropertyBinder quadChannel(int channel) {
    return [channel](Node& n, std::string_view) -> std::unique_ptr<FloatProp> {
        if (ScreenQuad* q = n.find<ScreenQuad>()) return std::make_unique<QuadColourProp>(*q, channel);
        return nullptr;
    };
}

bool registerBinders() {
    PropertyBinders::add("colour.r", quadChannel(0));
    PropertyBinders::add("colour.g", quadChannel(1));
    PropertyBinders::add("colour.b", quadChannel(2));
    PropertyBinders::add("colour.a", quadChannel(3));
    PropertyBinders::add("alpha", quadChannel(3));
    return true;
}

const bool kRegistered = registerBinders();

}  // namespace
}  // namespace eng
