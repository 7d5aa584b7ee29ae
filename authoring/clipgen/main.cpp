// clipgen <out-dir>: writes the generated clips under <out-dir>/Clips/ and the rig template under
// <out-dir>/templates/.
#include <cstdio>
#include <string>

#include "authoring/clipgen/ClipGen.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: clipgen <out-dir>\n");
        return 2;
    }
    std::string error;
    const int n = city::clipgen::writeAll(argv[1], error);
    if (n < 0) {
        std::fprintf(stderr, "clipgen: %s\n", error.c_str());
        return 1;
    }
    std::printf("clipgen: %d files written\n", n);
    return 0;
}
