// Writes a city's road sketch from its street layout, and its lot rules and block profiles when asked:
// citylayout LAYOUT SKETCH [LOTS BLOCKS].
#include <iostream>

#include "authoring/bake/CityLayout.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: citylayout LAYOUT SKETCH [LOTS BLOCKS]\n";
        return 2;
    }
    return city::bake::CityLayout::Main(argv[1], argv[2], argc == 5 ? argv[3] : "", argc == 5 ? argv[4] : "");
}
