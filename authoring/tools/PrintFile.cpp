/*
 * Writes a fixed text to a file once each time runFlag is set.
 */
#include "authoring/tools/PrintFile.h"

#include <fstream>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(PrintFile)

void PrintFile::reflect(eng::Reflect<PrintFile>& r) {
    r.editMode().field("runFlag", &PrintFile::runFlag);
}

void PrintFile::onFrame() {
    if (runFlag) {
        runFlag = false;
        eng::Log::debug("run");
        Run();
    }
}

void PrintFile::Run() {
    std::ofstream out(kFile, std::ios::binary | std::ios::trunc);
    out << kText;
    // A failed open leaves the stream in a failed state, so this one test after the write covers
    // it too.
    if (!out) eng::Log::error(std::string("PrintFile: cannot write ") + kFile);
}

}  // namespace city
