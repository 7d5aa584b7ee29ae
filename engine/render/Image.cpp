/*
 * Reads single pixels and averages from a picture stored top row first but addressed from the
 * bottom, and loads or saves it through stb. The row flip happens in at(), which mean() uses; file
 * reading and writing keep the stored row order.
 */
#include "engine/render/Image.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wconversion"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop
#include <stb/stb_image_write.h>

#include <algorithm>

namespace eng {

glm::u8vec4 Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return glm::u8vec4(0);
    // In a 4 x 3 picture, (1, 0) is stored row 2, pixel 2 * 4 + 1 = 9, byte 36.
    size_t i = (static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

vec4 Image::mean(int x, int y, int rw, int rh) const {
    vec4 sum(0.f);
    int n = 0;
    // Clipping keeps outside pixels, which at() reads as zero, from darkening the mean.
    for (int j = std::max(0, y); j < std::min(h, y + rh); ++j)
        for (int i = std::max(0, x); i < std::min(w, x + rw); ++i) {
            sum += vec4(at(i, j));
            ++n;
        }
    return n ? sum / static_cast<float>(n) : vec4(0.f);
}

bool Image::writePng(const std::string& path, std::string& error) const {
    if (empty()) {
        error = path + ": no picture to write (nothing was rendered)";
        return false;
    }
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        error = path + ": cannot write the PNG";
        return false;
    }
    return true;
}

bool Image::readPng(const std::string& path, Image& out, std::string& error) {
    out = Image{};
    int w = 0, h = 0, n = 0;
    // The final 4 forces four channels whatever the file holds, so the copy size below is right.
    stbi_uc* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!px) {
        error = path + ": not a readable PNG picture (" + stbi_failure_reason() + ")";
        return false;
    }
    out.w = w;
    out.h = h;
    out.rgba.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(px);
    return true;
}

}  // namespace eng
