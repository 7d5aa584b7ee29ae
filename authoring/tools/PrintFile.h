#pragma once
// A test aid: writes a fixed five-line "PathInfo.txt" into the working folder, replacing it.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace city {

class PrintFile : public eng::Comp {
    ENG_COMP(PrintFile, eng::Comp)
  public:
    bool runFlag = false;
    static constexpr const char* kFile = "PathInfo.txt";
    static constexpr const char* kText = "helloWorld0\nhelloWorld1\n\nhelloWorld2\n\n\n";

    void Run();
    void onFrame() override;

    static void reflect(eng::Reflect<PrintFile>& r);
};

}  // namespace city
