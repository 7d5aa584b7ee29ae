/*
 * Loads a comma-separated text table, parses its cells on request and applies an import's changes
 * as one batch. An import begins with Begin, reads cells and queues writes, and ends with Commit,
 * which runs the queue or drops it. Faults are not thrown: the first is stored in error_, reads
 * carry on with 0 or empty text, and Commit decides by that one string.
 */
#include "authoring/tools/ReadTXT.h"

#include <charconv>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

namespace city {

ENG_REGISTER(ReadTXT)

void ReadTXT::reflect(eng::Reflect<ReadTXT>& r) {
    r.editMode().field("fileName", &ReadTXT::fileName);
}

namespace {
std::string_view trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}
}  // namespace

std::vector<std::vector<std::string>> ReadTXT::Split(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    size_t start = 0;
    // The comparison includes text.size(), so the piece after the last line break is handled as
    // well; for text ending in a break it is an empty row, removed at the end.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::vector<std::string> cells;
        if (!line.empty()) {
            size_t c = 0;
            // There is always one more cell than commas: "a,,b," gives "a", "", "b" and "".
            while (true) {
                size_t comma = line.find(',', c);
                cells.emplace_back(line.substr(c, comma == std::string_view::npos ? line.npos : comma - c));
                if (comma == std::string_view::npos) break;
                c = comma + 1;
            }
        }
        rows.push_back(std::move(cells));
        start = end + 1;
    }
    // An empty line stays a row (so rows keep the file's numbering), but none is kept at the end.
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

std::optional<int> ReadTXT::ParseInt(std::string_view cell) {
    std::string_view s = trimmed(cell);
    // from_chars does not accept a leading plus sign, so it is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Requiring p to reach the end rejects cells with trailing text such as "12x"; ec covers
    // numbers that do not fit an int.
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<float> ReadTXT::ParseFloat(std::string_view cell) {
    std::string_view s = trimmed(cell);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float v = 0.f;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // from_chars also accepts "inf" and "nan", which the isfinite test turns away.
    if (s.empty() || ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// When the file is not found, array keeps the table loaded before.
bool ReadTXT::InitArray(const std::string& name) {
    const std::string path = "TXTDATA/" + name;
    const auto file = eng::res().find(path, "text");
    std::optional<std::string> text = file ? eng::res().text(path) : std::nullopt;
    if (!text) {
        eng::Log::error("No File : " + name);
        return false;
    }
    file_ = *file;
    array = Split(*text);
    return true;
}

bool ReadTXT::Begin() {
    error_.clear();
    staged_.clear();
    file_ = "TXTDATA/" + fileName;
    if (InitArray(fileName)) return true;
    // InitArray has already logged the missing file, so this marker makes the import count as
    // failed while telling Commit not to log it again.
    error_ = "missing";
    return false;
}

void ReadTXT::FailAt(int row, int column, const std::string& why) {
    // Only the first fault is kept, as later ones may merely follow from it. Row and column are
    // zero-based in the message.
    if (error_.empty())
        error_ = file_ + ":" + std::to_string(row) + ":" + std::to_string(column) + ": " + why;
}

void ReadTXT::Fail(const std::string& why) {
    if (error_.empty()) error_ = file_ + ": " + (node() ? node()->path() + ": " : std::string()) + why;
}

// The returned pointer refers into array and is valid only until the next table is loaded.
const std::string* ReadTXT::Cell(int row, int column) {
    if (row < 0 || column < 0 || row >= static_cast<int>(array.size())) return nullptr;
    const auto& line = array[static_cast<size_t>(row)];
    return column < static_cast<int>(line.size()) ? &line[static_cast<size_t>(column)] : nullptr;
}

bool ReadTXT::Has(int row, int column) {
    if (Cell(row, column)) return true;
    FailAt(row, column,
           row < static_cast<int>(array.size()) ? "the row is short of this column"
                                                : "the table has no such row");
    return false;
}

int ReadTXT::GetInt(int row, int column) {
    // The returned 0 only lets the caller's loop continue; the recorded fault keeps values derived
    // from it from being committed.
    if (!Has(row, column)) return 0;
    const std::string& c = *Cell(row, column);
    if (auto v = ParseInt(c)) return *v;
    FailAt(row, column, "\"" + c + "\" is not a whole number");
    return 0;
}

float ReadTXT::GetFloat(int row, int column) {
    if (!Has(row, column)) return 0.f;
    const std::string& c = *Cell(row, column);
    if (auto v = ParseFloat(c)) return *v;
    FailAt(row, column, "\"" + c + "\" is not a number");
    return 0.f;
}

std::string ReadTXT::GetString(int row, int column) {
    const std::string* c = Cell(row, column);
    if (!c) {
        // Called for its side effect: it records whether the row or the column is absent.
        Has(row, column);
        return {};
    }
    return *c;
}

// Prints an absent cell as empty text and, unlike the getters, does not fail the import.
void ReadTXT::PrintArray(int row, int column) {
    const std::string* c = Cell(row, column);
    eng::Log::debug(std::to_string(row) + "," + std::to_string(column) + " : " + (c ? *c : std::string()));
}

bool ReadTXT::Commit() {
    if (failed()) {
        if (error_ != "missing") eng::Log::error(error_ + " (nothing of the table was written)");
        staged_.clear();
        return false;
    }
    // Writes run in the order they were queued, so if two address the same target the later one
    // stands. The queued functions hold references, so their targets must still exist and must not
    // have moved by now.
    for (auto& w : staged_) w();
    staged_.clear();
    return true;
}

}  // namespace city
