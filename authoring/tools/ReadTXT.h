#pragma once
// The base of every tuning-table importer: loads a comma-separated table from "TXTDATA/", reads its cells as
// numbers or text, and collects an import's writes so that a table with any bad cell changes nothing.
// Tables: lines split at "\n" (a trailing "\r" dropped, trailing empty lines ignored), cells at ","; no
// quoting, no trimming of text cells; numbers in the C locale with white space allowed around them.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Comp.h"

namespace city {

class ReadTXT : public eng::Comp {
    ENG_COMP(ReadTXT, eng::Comp)
  public:
    std::string fileName;                         ///< the table under "TXTDATA/", without extension
    std::vector<std::vector<std::string>> array;  ///< the last table read: array[row][column]

    /// Loads "TXTDATA/" + name into array; false (logging "No File : " and the name) when it is missing.
    bool InitArray(const std::string& name);
    /// The cell as a whole number / a decimal number / its text. A missing cell or one that does not parse
    /// reads 0 (or "") and fails the running import with the cell's position.
    int GetInt(int row, int column);
    float GetFloat(int row, int column);
    std::string GetString(int row, int column);
    /// Logs "row,column : cell".
    void PrintArray(int row, int column);

    /// The table form of a text.
    static std::vector<std::vector<std::string>> Split(std::string_view text);
    static std::optional<int> ParseInt(std::string_view cell);
    static std::optional<float> ParseFloat(std::string_view cell);

    static void reflect(eng::Reflect<ReadTXT>& r);

  protected:
    /// Starts an import of the table fileName: loads it and forgets earlier faults and writes. False when
    /// the table is missing.
    bool Begin();
    /// Fails the import at a cell ("file:row:column: why") or as a whole ("file: why").
    void FailAt(int row, int column, const std::string& why);
    void Fail(const std::string& why);
    bool failed() const { return !error_.empty(); }
    /// The cell exists (else the import fails: a short row or a missing row).
    bool Has(int row, int column);
    /// Queues a write, done by Commit only if the whole table read cleanly.
    template <class T, class V>
    void Put(T& target, V value) {
        staged_.push_back([&target, v = static_cast<T>(value)] { target = v; });
    }
    /// Queues any other change.
    void Later(std::function<void()> change) { staged_.push_back(std::move(change)); }
    /// Applies every queued write, or none when the import failed (logging the fault as an error, which fails
    /// the bake). True when applied.
    bool Commit();
    /// Fails the import unless the list has at least n entries; names the list.
    template <class L>
    bool Need(const L& list, size_t n, const char* what) {
        if (list.size() >= n) return true;
        Fail(std::string(what) + " has " + std::to_string(list.size()) + " entries, the table addresses " +
             std::to_string(n));
        return false;
    }

  private:
    const std::string* Cell(int row, int column);
    std::string file_;  // the table's file, for messages
    std::string error_;
    std::vector<std::function<void()>> staged_;
};

}  // namespace city
