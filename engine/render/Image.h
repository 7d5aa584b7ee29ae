#pragma once
// An RGBA8 picture (a captured frame): rows stored top first, read by pixel coordinates from the bottom left.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Types.h"

namespace eng {

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  ///< w * h * 4, first row on top

    bool empty() const { return rgba.empty(); }
    /// Pixel at (x, y) from the bottom left, components 0..255; zero outside the picture.
    glm::u8vec4 at(int x, int y) const;
    /// Mean of the colour components (0..255) over a pixel rectangle from the bottom left.
    vec4 mean(int x, int y, int rw, int rh) const;
    /// Writes a PNG; false with a message naming the file when it cannot.
    bool writePng(const std::string& path, std::string& error) const;
    /// Reads a PNG as RGBA; false with a message naming the file when it cannot (out is then empty).
    static bool readPng(const std::string& path, Image& out, std::string& error);
};

}  // namespace eng
