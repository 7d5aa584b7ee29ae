#include "engine/scene/JsonFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace eng {

std::string pathText(const JsonPath& path) {
    std::string out;
    for (const JsonStep& s : path) {
        if (s.index >= 0) {
            out += "[" + std::to_string(s.index) + "]";
        } else {
            if (!out.empty()) out += '.';
            out += s.key;
        }
    }
    return out;
}

TextPos posOfOffset(std::string_view text, size_t offset) {
    TextPos p{1, 1};
    if (offset > text.size()) offset = text.size();
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.col = 1;
        } else {
            ++p.col;
        }
    }
    return p;
}

namespace {

// A forgiving scanner over text that already parsed, used only to find where a value starts.
struct Scanner {
    std::string_view t;
    size_t i = 0;

    void ws() {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')) ++i;
    }
    // Reads a string at i (on the quote) and returns its raw contents with escapes resolved for simple cases.
    std::string str() {
        std::string out;
        if (i >= t.size() || t[i] != '"') return out;
        ++i;
        while (i < t.size() && t[i] != '"') {
            if (t[i] == '\\' && i + 1 < t.size()) {
                char e = t[i + 1];
                out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                i += 2;
                if (e == 'u') i += 4;
                continue;
            }
            out += t[i++];
        }
        if (i < t.size()) ++i;
        return out;
    }
    void skipValue() {
        ws();
        if (i >= t.size()) return;
        char c = t[i];
        if (c == '"') {
            str();
        } else if (c == '{' || c == '[') {
            int depth = 0;
            while (i < t.size()) {
                char d = t[i];
                if (d == '"') {
                    str();
                    continue;
                }
                if (d == '{' || d == '[') ++depth;
                if (d == '}' || d == ']') {
                    --depth;
                    if (depth == 0) {
                        ++i;
                        return;
                    }
                }
                ++i;
            }
        } else {
            while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ']' && t[i] != ' ' && t[i] != '\n' &&
                   t[i] != '\r' && t[i] != '\t')
                ++i;
        }
    }
    // Moves to the start of the child value named by step; false (position unchanged) when it is absent.
    bool enter(const JsonStep& step) {
        size_t save = i;
        ws();
        if (i >= t.size()) return false;
        if (step.index < 0 && t[i] == '{') {
            ++i;
            while (true) {
                ws();
                if (i >= t.size() || t[i] == '}') break;
                std::string k = str();
                ws();
                if (i < t.size() && t[i] == ':') ++i;
                ws();
                if (k == step.key) return true;
                skipValue();
                ws();
                if (i < t.size() && t[i] == ',') ++i;
            }
        } else if (step.index >= 0 && t[i] == '[') {
            ++i;
            for (long n = 0;; ++n) {
                ws();
                if (i >= t.size() || t[i] == ']') break;
                if (n == step.index) return true;
                skipValue();
                ws();
                if (i < t.size() && t[i] == ',') ++i;
            }
        }
        i = save;
        return false;
    }
};

}  // namespace

TextPos locate(std::string_view text, const JsonPath& path) {
    Scanner s{text};
    s.ws();
    for (const JsonStep& step : path)
        if (!s.enter(step)) break;
    s.ws();
    return posOfOffset(text, s.i);
}

std::string fileMessage(const std::string& file, TextPos pos, std::string_view message) {
    if (pos.line <= 0) return file + ": " + std::string(message);
    return file + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.col) + ": " +
           std::string(message);
}

std::optional<Json> parseJson(std::string_view text, const std::string& file, std::string& error) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // The library's byte is one past the offending character (1-based); point at the character itself.
        size_t at = e.byte > 0 ? e.byte - 1 : 0;
        std::string what = e.what();
        // Keep the library's reason, drop its own position prefix.
        if (auto colon = what.find(": "); colon != std::string::npos) what = what.substr(colon + 2);
        error = fileMessage(file, posOfOffset(text, at), what);
    } catch (const std::exception& e) {
        error = fileMessage(file, {}, e.what());
    }
    return std::nullopt;
}

std::string dumpJson(const Json& value) {
    // Strings that are not valid UTF-8 are replaced rather than thrown on.
    return value.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool readTextFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    out = std::move(ss).str();
    return true;
}

bool writeTextFile(const std::string& path, std::string_view text) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace eng
