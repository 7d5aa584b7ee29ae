#pragma once
// Process-wide log. The text of every line is kept exactly; standard error adds a prefix, the test sink keeps
// the bare text so tests can match a line byte for byte.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Log {
public:
    enum class Level { Debug, Warn, Error };

    static void debug(std::string_view text);
    static void warn(std::string_view text);
    static void error(std::string_view text);
    /// Logs once per distinct key for the whole process (damaged values, unknown names).
    static void once(std::string_view key, std::string_view text);

    /// Every line logged since the last clear, bare text.
    static std::vector<std::string> lines();
    /// Lines at error level since the last clear.
    static int errorCount();
    static void clear();
    /// True when some line since the last clear contains the text.
    static bool contains(std::string_view text);

    /// Standard error echo on or off (tests turn it off to keep output short).
    static void setEcho(bool on);
    /// Debug lines echoed to standard error (off in headless runs unless asked).
    static void setEchoDebug(bool on);

private:
    static void write(Level level, std::string_view text);
};

}  // namespace eng
