/*
 * Parses JSON with errors that name line and column, finds where a value sits in its text, writes
 * values in a fixed layout, and reads and writes whole files. Parse errors and locate both reduce
 * a place to a byte offset, which posOfOffset turns into a position for fileMessage. Writing goes
 * through the recursive put, which formats strings and floats itself. Keys kept aside can be
 * merged back into an object at about their old place before it is written.
 */
#include "engine/scene/JsonFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace eng {

// A step with an index of 0 or more is an array element, otherwise it is a key. The steps nodes,
// 2, name give "nodes[2].name", and an empty path gives an empty string.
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
        // Nothing is consumed when i is not on a quote.
        if (i >= t.size() || t[i] != '"') return out;
        ++i;
        while (i < t.size() && t[i] != '"') {
            if (t[i] == '\\' && i + 1 < t.size()) {
                char e = t[i + 1];
                out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                i += 2;
                // The backslash and the u were stepped over above; this passes the four hex
                // digits. They are not decoded, and out holds just the letter u.
                if (e == 'u') i += 4;
                continue;
            }
            out += t[i++];
        }
        if (i < t.size()) ++i;
        return out;
    }
    // Leaves i just past the value. Brackets are counted without comparing their kinds, which
    // suffices because the text has already parsed.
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
                // Strings are skipped whole, since a bracket inside one must not change the depth.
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
            // Numbers, true, false and null have no closing mark, so they end at the next
            // separator, bracket or white space.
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
                // White space after the colon has been skipped, so i is on the first character of
                // the value.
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

// Stops at the first step that is absent, so the result is the deepest part of the path that
// exists. For {"a":{"b":1}} and the path a.c it is the inner brace, at column 6.
TextPos locate(std::string_view text, const JsonPath& path) {
    Scanner s{text};
    s.ws();
    for (const JsonStep& step : path)
        if (!s.enter(step)) break;
    s.ws();
    return posOfOffset(text, s.i);
}

std::string fileMessage(const std::string& file, TextPos pos, std::string_view message) {
    // Without a usable line the message carries just the file name.
    if (pos.line <= 0) return file + ": " + std::string(message);
    return file + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.col) + ": " +
           std::string(message);
}

// On failure the result is empty and error holds the message; on success error is left as it was.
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
        // Other exceptions carry no byte offset, so no position is given.
        error = fileMessage(file, {}, e.what());
    }
    return std::nullopt;
}

namespace {

// Strings that are not valid UTF-8 are replaced rather than thrown on.
void putString(std::string& out, const std::string& s) {
    out += Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The shortest decimal that reads back to the same double; a whole number keeps a ".0" so it reads back
// as a float. (The JSON library's own form is not always the shortest, so a value read and written again
// could change its digits.)
void putFloat(std::string& out, double d) {
    if (!std::isfinite(d)) {
        out += "null";  // as the library writes them
        return;
    }
    // The longest shortest-form double has 24 characters, so the conversion cannot run out of
    // room.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    (void)ec;
    const std::string_view text(buf, static_cast<size_t>(end - buf));
    out += text;
    // 3 becomes "3.0", while 0.5 and 1e+30 already read back as floats.
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

// The caller has already placed the cursor, so only children and the closing bracket are indented,
// by two spaces per level. depth is the level of v itself.
void put(std::string& out, const Json& v, int depth) {
    switch (v.type()) {
        case Json::value_t::object: {
            if (v.empty()) {
                out += "{}";
                return;
            }
            out += "{\n";
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                // Writing the comma before every member but the first avoids one after the last.
                if (!first) out += ",\n";
                first = false;
                out.append(static_cast<size_t>(depth + 1) * 2, ' ');
                putString(out, it.key());
                out += ": ";
                put(out, it.value(), depth + 1);
            }
            out += '\n';
            out.append(static_cast<size_t>(depth) * 2, ' ');
            out += '}';
            return;
        }
        case Json::value_t::array: {
            if (v.empty()) {
                out += "[]";
                return;
            }
            out += "[\n";
            bool first = true;
            for (const Json& e : v) {
                if (!first) out += ",\n";
                first = false;
                out.append(static_cast<size_t>(depth + 1) * 2, ' ');
                put(out, e, depth + 1);
            }
            out += '\n';
            out.append(static_cast<size_t>(depth) * 2, ' ');
            out += ']';
            return;
        }
        case Json::value_t::string:
            putString(out, v.get_ref<const std::string&>());
            return;
        case Json::value_t::number_float:
            putFloat(out, v.get<double>());
            return;
        default:
            out += v.dump();
            return;  // null, booleans, integers
    }
}

}  // namespace

std::string dumpJson(const Json& value) {
    std::string out;
    put(out, value, 0);
    out += '\n';
    return out;
}

std::vector<std::string> keyOrder(const Json& object) {
    std::vector<std::string> out;
    if (!object.is_object()) return out;
    out.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) out.push_back(it.key());
    return out;
}

// Adds the kept values that out lacks, each behind the nearest key that preceded it in the
// recorded order. With order a, x, b, a kept x and an out of a and b, the walk back from x finds a
// at 0 and inserts at 1, giving a, x, b.
void KeptKeys::mergeInto(Json& out) const {
    if (empty() || !out.is_object()) return;
    std::vector<std::string> keys = keyOrder(out);
    for (auto it = values.begin(); it != values.end(); ++it) {
        const std::string& k = it.key();
        // A key that is already in out keeps its new value.
        if (out.contains(k)) continue;
        // A key missing from the recorded order goes to the end. One that is recorded but has no
        // earlier neighbour present goes to the front.
        size_t at = keys.size();
        if (auto pos = std::find(order.begin(), order.end(), k); pos != order.end()) {
            at = 0;
            while (pos != order.begin()) {
                --pos;
                if (auto f = std::find(keys.begin(), keys.end(), *pos); f != keys.end()) {
                    at = static_cast<size_t>(f - keys.begin()) + 1;
                    break;
                }
            }
        }
        // An inserted key can serve as the neighbour for later ones, so a run of kept keys can
        // stay together.
        keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), k);
    }
    Json merged = Json::object();
    for (const std::string& k : keys) {
        // Every name in keys came from out or from values, so the lookup with at() always finds
        // it.
        if (auto f = out.find(k); f != out.end())
            merged[k] = std::move(*f);
        else
            merged[k] = values.at(k);
    }
    out = std::move(merged);
}

bool readTextFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    // Only the input stream is checked: an empty file sets the fail flag on ss alone and still
    // succeeds with empty text. On failure the caller's string is untouched.
    if (in.bad()) return false;
    out = std::move(ss).str();
    return true;
}

// Writes a neighbouring temporary file and renames it over the target, so a failed write leaves
// the old contents in place. The folder must already exist.
bool writeTextFile(const std::string& path, std::string_view text) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Pushes buffered bytes out now, so that a write error shows in the check below. The
        // stream closes at the end of this block, before the rename.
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
