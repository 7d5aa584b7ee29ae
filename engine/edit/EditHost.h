#pragma once
// The edit-mode host: loads a scene or template file as data (every object, inactive ones too) into a world
// where only edit-mode classes get their creation, start and per-frame steps; sets fields by path, runs edit
// frames with a store pass after each, and writes the file back. Used by cityedit, the bake and tests.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/edit/LineSink.h"
#include "engine/scene/JsonFile.h"

namespace eng {

class EditHost {
  public:
    EditHost();
    ~EditHost();

    Engine& engine() { return *engine_; }
    World& world() { return engine_->world(); }
    LineSink& lines() { return lines_; }

    /// Loads a scene or template file, replacing whatever was loaded; false (logged) when it is malformed.
    bool load(const std::string& file);
    /// Loads from text; file names it in messages and is where save() writes.
    bool loadText(std::string text, const std::string& file);

    /// Sets "Node/Path:Class.field[3].sub" to value: JSON text, or a bare string. A reference takes a node
    /// path ("Root/Child", or "Root/Child:Class" for a component) or null. False (logged) when the target
    /// or value is wrong.
    bool set(std::string_view target, std::string_view value);
    /// Calls "Node/Path:Class.Method", a registered zero-argument method; false (logged) when absent.
    bool invoke(std::string_view target);
    /// Runs n edit frames; after each, every component is stored (see storeAll).
    void runEditFrames(int n);
    /// Writes every component back through its reflected fields, as saving an edited object does: empty
    /// record slots become default records.
    void storeAll();

    /// Writes the loaded objects back to the file they came from (or to path); false (logged) on failure.
    bool save();
    bool saveAs(const std::string& path);
    /// The file text save() would write.
    std::string text();
    /// The same, with the binary side file's bytes in blob (empty when nothing goes there).
    std::string text(std::string& blob);

    /// The object at a path from the roots ("Root/Child"), inactive ones included; null when absent.
    Node* find(std::string_view path) const;
    /// Error lines logged since the last load.
    int errors() const;
    const std::string& file() const { return file_; }
    /// Lists of 32-bit numbers at least this long are saved to the binary side file "x.bin" beside "x.json"
    /// (0: all inline). Loading a file with a side file keeps its threshold.
    void setBlobMinCount(size_t n) { blobMin_ = n; }

  private:
    Comp* findComp(std::string_view target, std::string& rest);

    std::unique_ptr<Engine> engine_;
    LineSink lines_;
    std::string file_;
    std::string kind_ = "scene";
    std::string name_;
    KeptKeys extra_;
    size_t blobMin_ = 0;
    int errorBase_ = 0;
};

/// The cityedit program: parses its flags, runs the operations in order and exits non-zero on any error.
int editMain(int argc, const char* const* argv);

}  // namespace eng
