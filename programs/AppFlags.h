#pragma once
// Every program flag, declared once in one table that also writes --help.
#include <optional>
#include <string>
#include <vector>

namespace city {

struct AppOptions {
    bool headless = false;
    int frames = -1;  ///< -1: run until quit
    std::string screenshot;
    std::string script;
    int screenW = 800;
    int screenH = 480;
    bool screenGiven = false;
    bool smallPhone = false;
    bool noHost = false;
    bool asPhone = false;
    bool sandboxPurchases = false;
    std::string dataDir;
    std::string scene;  ///< start scene chosen on the command line; empty: the loading scene chooses
    unsigned long long seed = 1;
    bool seedGiven = false;
    float dpi = 0.f;   ///< 0: the device's
    int memoryMB = 0;  ///< 0: the device's
    bool help = false;
};

struct FlagSpec {
    const char* name;
    const char* arg;  ///< nullptr for a switch
    const char* help;
    bool built;
};

/// The flag table.
const std::vector<FlagSpec>& flagTable();
/// Parses argv; on a bad flag or value returns nullopt and fills error.
std::optional<AppOptions> parseFlags(int argc, const char* const* argv, std::string& error);
/// The --help text.
std::string helpText(const char* program);

}  // namespace city
