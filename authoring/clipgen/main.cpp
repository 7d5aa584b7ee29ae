// clipgen <out-dir>: writes the generated clips under <out-dir>/Clips/ and the rig template under
// <out-dir>/templates/.
#include <cstdio>
#include <string>
#include <string_view>

#include "authoring/clipgen/ClipGen.h"

namespace {
const char* const kUsage =
    "usage: clipgen <out-dir>\n"
    "Writes the generated clips under <out-dir>/Clips/ and the character rig under <out-dir>/templates/.\n"
    "  --help  this text\n";
}  // namespace

int main(int argc, char** argv) {
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // A mistyped flag would otherwise become the name of the folder written to.
        if (a.starts_with("--") || !out.empty()) {
            std::fprintf(stderr, "clipgen: unexpected argument %s\n%s", argv[i], kUsage);
            return 2;
        }
        out = a;
    }
    if (out.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string error;
    const int n = city::clipgen::writeAll(out, error);
    if (n < 0) {
        std::fprintf(stderr, "clipgen: %s\n", error.c_str());
        return 1;
    }
    std::printf("clipgen: %d files written\n", n);
    return 0;
}
