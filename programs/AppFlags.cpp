/*
 * Turns the command line into an AppOptions, driven by a table of flags. The parser looks each
 * argument up in the table to learn whether it is known and takes a value, then a chain of
 * comparisons checks the value and stores it. The help text is printed from the same table.
 * Parsing stops at the first bad argument, and the small-phone preset is applied once all of them
 * are read.
 */
#include "programs/AppFlags.h"

#include <charconv>
#include <cstring>

namespace city {
namespace {

// The whole string must be a number: "12x" stops early and fails, as do an empty string, a leading
// space or plus sign, and a value too large for long long.
bool parseInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parseFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

// Built once, on the first call, and its order is the order of the help text. A new row also needs
// a branch in parseFlags, or the flag is accepted and does nothing.
const std::vector<FlagSpec>& flagTable() {
    static const std::vector<FlagSpec> t = {
        {"--headless", nullptr, "no window, no sound, logic only", true},
        {"--frames", "N", "run N frames, then quit", true},
        {"--screenshot", "FILE", "render offscreen and write the last frame as a PNG", true},
        {"--script", "FILE", "scripted touches and keys, one frame-stamped event per line", true},
        {"--screen", "WxH", "screen size in pixels (default 800x480)", true},
        {"--small-phone", nullptr, "480x320, 160 dpi, 400 MB: the small-phone settings", true},
        {"--no-host", nullptr, "run with no host activity; every bridge call returns its default", true},
        {"--sandbox-purchases", nullptr, "the desktop host approves purchases", true},
        {"--as-phone", nullptr, "report the phone platform", true},
        {"--data-dir", "DIR", "where saves live (default under the XDG data folder)", true},
        {"--seed", "N", "seed of the random source (headless default 1)", true},
        {"--scene", "NAME", "the loading scene loads NAME instead of choosing (tests, development)", true},
        {"--dpi", "N", "screen dots per inch", true},
        {"--memory", "MB", "system memory size", true},
        {"--help", nullptr, "this list", true},
    };
    return t;
}

std::string helpText(const char* program) {
    std::string out = std::string("usage: ") + program + " [flags]\n";
    for (const auto& f : flagTable()) {
        std::string left = std::string("  ") + f.name + (f.arg ? std::string(" ") + f.arg : "");
        // Only shorter entries are padded; without the test, resize would cut a longer one off.
        if (left.size() < 26) left.resize(26, ' ');
        out += left + " " + f.help + (f.built ? "" : " (not built yet)") + "\n";
    }
    return out;
}

// A flag given twice keeps its last value.
std::optional<AppOptions> parseFlags(int argc, const char* const* argv, std::string& error) {
    AppOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        const FlagSpec* spec = nullptr;
        for (const auto& f : flagTable())
            if (flag == f.name) spec = &f;
        if (!spec) {
            error = "unknown flag " + flag;
            return std::nullopt;
        }
        std::string value;
        if (spec->arg) {
            if (i + 1 >= argc) {
                error = flag + " needs " + spec->arg;
                return std::nullopt;
            }
            // The next argument is taken whatever it looks like, so "--frames --headless" fails as
            // a bad number rather than as a missing one.
            value = argv[++i];
        }
        long long n = 0;
        auto bad = [&] {
            error = "bad value for " + flag + ": " + value;
            return std::nullopt;
        };
        if (flag == "--headless")
            o.headless = true;
        else if (flag == "--frames") {
            if (!parseInt(value, n) || n < 0 || n > 100000000) return bad();
            o.frames = static_cast<int>(n);
        } else if (flag == "--screenshot")
            o.screenshot = value;
        else if (flag == "--script")
            o.script = value;
        else if (flag == "--screen") {
            // Splits at the first x. "800x480x2" leaves "480x2" for the height, which parseInt
            // refuses.
            auto x = value.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !parseInt(value.substr(0, x), w) ||
                !parseInt(value.substr(x + 1), h) || w < 16 || h < 16 || w > 16384 || h > 16384)
                return bad();
            o.screenW = static_cast<int>(w);
            o.screenH = static_cast<int>(h);
            o.screenGiven = true;
        } else if (flag == "--small-phone")
            o.smallPhone = true;
        else if (flag == "--no-host")
            o.noHost = true;
        else if (flag == "--sandbox-purchases")
            o.sandboxPurchases = true;
        else if (flag == "--as-phone")
            o.asPhone = true;
        else if (flag == "--data-dir")
            o.dataDir = value;
        else if (flag == "--scene") {
            // An empty name is refused because an empty scene option means that the loading scene
            // chooses.
            if (value.empty()) return bad();
            o.scene = value;
        } else if (flag == "--seed") {
            if (!parseInt(value, n) || n < 0) return bad();
            o.seed = static_cast<unsigned long long>(n);
            o.seedGiven = true;
        } else if (flag == "--dpi") {
            // Written as a negated comparison so that NaN, which compares false with everything,
            // is refused too.
            if (!parseFloat(value, o.dpi) || !(o.dpi > 0.f)) return bad();
        } else if (flag == "--memory") {
            // Zero is refused because it stands for the device's own figure; the upper limit is
            // 16777216 MB.
            if (!parseInt(value, n) || n <= 0 || n > 1 << 24) return bad();
            o.memoryMB = static_cast<int>(n);
        } else if (flag == "--help")
            o.help = true;
    }
    // Runs after the loop, so the preset wins over --screen, --dpi and --memory wherever they
    // stand on the line.
    if (o.smallPhone) {
        o.screenW = 480;
        o.screenH = 320;
        o.dpi = 160.f;
        o.memoryMB = 400;
    }
    return o;
}

}  // namespace city
