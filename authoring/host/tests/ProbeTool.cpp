// A small edit-mode tool for the cityedit program tests: a flag that copies one field into another and
// draws a line.
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/edit/LineSink.h"

namespace {

class ProbeTool : public eng::Comp {
    ENG_COMP(ProbeTool, eng::Comp)
  public:
    bool runFlag = false;
    float speed = 1.f;
    float copied = 0.f;
    eng::Ref<eng::Node> target;
    static void reflect(eng::Reflect<ProbeTool>& r) {
        r.editMode()
            .field("runFlag", &ProbeTool::runFlag)
            .field("speed", &ProbeTool::speed)
            .field("copied", &ProbeTool::copied)
            .field("target", &ProbeTool::target);
    }
    void onFrame() override {
        if (runFlag) {
            runFlag = false;
            copied = speed;
        }
        if (auto* lines = engine().get<eng::LineSink>()) lines->add({0.f, 0.f, 0.f}, {speed, 0.f, 2.f});
    }
};
ENG_REGISTER(ProbeTool)

}  // namespace
