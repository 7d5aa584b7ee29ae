/*
 * Keeps the lines, error count, seen keys and echo switches in one process-wide state behind a
 * single mutex. Logging calls end in write, which stores the line first and then decides whether
 * to echo it. Queries and switches take the same lock.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace eng {
namespace {
struct LogState {
    std::mutex mu;
    std::vector<std::string> lines;
    std::set<std::string, std::less<>> onceKeys;
    int errors = 0;
    bool echo = true;
    bool echoDebug = true;
};
LogState& state() {
    static LogState s;
    return s;
}
// The sink keeps a bounded tail so a long run cannot grow it without limit.
constexpr size_t kMaxLines = 20000;
}  // namespace

void Log::write(Level level, std::string_view text) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    // At 20000 lines the oldest 10000 go at once, so this append leaves 10001; the error count is
    // not reduced.
    if (s.lines.size() >= kMaxLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 2);
    s.lines.emplace_back(text);
    if (level == Level::Error) ++s.errors;
    if (!s.echo || (level == Level::Debug && !s.echoDebug)) return;
    const char* prefix = level == Level::Error ? "[error] " : level == Level::Warn ? "[warn] " : "[debug] ";
    // The explicit length is needed because a string_view may lack a terminating null.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

void Log::debug(std::string_view text) { write(Level::Debug, text); }
void Log::warn(std::string_view text) { write(Level::Warn, text); }
void Log::error(std::string_view text) { write(Level::Error, text); }

void Log::once(std::string_view key, std::string_view text) {
    {
        // This scope releases the mutex before write locks it again; std::mutex is not recursive,
        // so it must not still be held.
        auto& s = state();
        std::lock_guard lock(s.mu);
        if (!s.onceKeys.emplace(key).second) return;
    }
    write(Level::Warn, text);
}

std::vector<std::string> Log::lines() {
    auto& s = state();
    std::lock_guard lock(s.mu);
    return s.lines;
}

int Log::errorCount() {
    auto& s = state();
    std::lock_guard lock(s.mu);
    return s.errors;
}

void Log::clear() {
    auto& s = state();
    std::lock_guard lock(s.mu);
    // Seen keys survive, so a once message already logged stays silent after a clear.
    s.lines.clear();
    s.errors = 0;
}

bool Log::contains(std::string_view text) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    // Searches only the retained tail; an empty text matches if any line is held.
    for (const auto& l : s.lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

void Log::setEcho(bool on) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    s.echo = on;
}

void Log::setEchoDebug(bool on) {
    auto& s = state();
    std::lock_guard lock(s.mu);
    s.echoDebug = on;
}

}  // namespace eng
