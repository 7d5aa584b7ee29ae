/*
 * Works out a default directory for saves from the environment and creates directories on request.
 * defaultDataDir only builds a path, so its result has to go through ensureDir before anything is
 * written there.
 */
#include "engine/store/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace eng {
namespace {

std::string envDir(const char* name) {
    const char* v = std::getenv(name);
    // Only absolute paths count; a relative one would move with the working directory.
    return v && v[0] == '/' ? std::string(v) : std::string();
}

// Asks the password database only when HOME is unset or not absolute. Returns an empty string when
// neither gives an absolute path.
std::string homeDir() {
    std::string home = envDir("HOME");
    if (!home.empty()) return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

}  // namespace

std::string defaultDataDir() {
    std::string base = envDir("XDG_DATA_HOME");
    if (base.empty()) {
        const std::string home = homeDir();
        if (home.empty()) {
            Log::warn("DataDir: no home directory; saving under the working directory");
            return "opencity";
        }
        base = home + "/.local/share";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // With trailing slashes gone, "/data/" gives "/data/opencity".
    return base + "/opencity";
}

bool ensureDir(const std::string& dir) {
    if (dir.empty()) {
        Log::error("DataDir: no directory given");
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Success is judged by what is there afterwards, so an existing directory passes; ec serves
    // only for the log text.
    if (std::filesystem::is_directory(dir)) return true;
    Log::error("DataDir: cannot create " + dir + " (" + (ec ? ec.message() : "not a directory") + ")");
    return false;
}

}  // namespace eng
