/*
 * Checks which data directory is chosen from the environment and how a directory is created, using
 * the real process environment and a real temporary directory. Environment changes live in scope
 * guards, so one case does not leak into the next.
 */
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/store/DataDir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Sets or clears one environment variable for the test and puts it back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied into a string at once, because the setenv below may overwrite the memory that
        // getenv points to.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataDirTest, DefaultFollowsXdgThenHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::string expected;
    };
    const Case cases[] = {
        {"/xdg/data", "/xdg/data/opencity"},
        {"/xdg/data/", "/xdg/data/opencity"},
        {std::nullopt, "/home/tester/.local/share/opencity"},
        {"", "/home/tester/.local/share/opencity"},
        {"relative/data", "/home/tester/.local/share/opencity"},
    };
    ScopedEnv home("HOME", "/home/tester");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)"));
        // Undone at the end of each pass, so a row never starts from the previous row's value.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(defaultDataDir(), c.expected);
    }
}

TEST(DataDirTest, EnsureDirCreatesParentsAndRefusesAFile) {
    Log::setEcho(false);
    // The process id keeps parallel runs apart; the removal below clears what an aborted run with
    // the same id left.
    const fs::path root = fs::temp_directory_path() / ("datadir-test-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const std::string nested = (root / "a/b/opencity").string();
    EXPECT_TRUE(ensureDir(nested));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(ensureDir(nested)) << "an existing directory is fine";

    const std::string file = (root / "file").string();
    std::ofstream(file) << "x";
    Log::clear();
    EXPECT_FALSE(ensureDir(file));
    EXPECT_FALSE(ensureDir(file + "/below"));
    EXPECT_FALSE(ensureDir(""));
    // One error for each of the three refusals; the log was cleared after the accepted calls.
    EXPECT_EQ(Log::errorCount(), 3);
    EXPECT_TRUE(Log::contains(file));
    fs::remove_all(root);
}

}  // namespace
}  // namespace eng
