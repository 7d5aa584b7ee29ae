// Writes a city's road sketch from its street layout: citylayout LAYOUT SKETCH.
#include <iostream>

#include "authoring/bake/CityLayout.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: citylayout LAYOUT SKETCH\n";
        return 2;
    }
    return city::bake::CityLayout::Main(argv[1], argv[2]);
}
