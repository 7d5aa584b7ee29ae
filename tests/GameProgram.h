#pragma once
// Runs the real game program (CITY_GAME_BIN) and reads the pictures it writes.
#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

#include "engine/render/Image.h"

namespace city::test {

struct GameRun {
    int code = -1;    ///< exit code, -1 when it did not exit normally
    std::string out;  ///< standard output and error together
};

/// Runs the program with args (a shell word list) and waits for it.
inline GameRun runGame(const std::string& args) {
    const std::string cmd = std::string(CITY_GAME_BIN) + " " + args + " 2>&1";
    GameRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 256> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

/// A screenshot the program wrote; empty when it cannot be read.
inline eng::Image readShot(const std::string& png) {
    eng::Image img;
    std::string error;
    eng::Image::readPng(png, img, error);
    return img;
}

/// The pixel at (x, y) counted from the top left, as screens are measured; zero outside.
inline glm::u8vec4 pixelFromTop(const eng::Image& img, int x, int y) {
    return img.at(x, img.h - 1 - y);
}

}  // namespace city::test
