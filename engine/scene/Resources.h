#pragma once
// Resources by path: slash-separated, extension-less, case-sensitive ("UI/TaskEndUI", "TXTDATA/AIInfo"),
// looked up under the asset roots in order (the baked tree first, then the source assets). Each kind lives
// in its own folder of a root with its own extensions:
//   template  <root>/templates/<path>.json      scene  <root>/scenes/<name>.json
//   text      <root>/<path>.txt or .csv          other kinds: registered by their modules
// A lookup that finds nothing, or finds another kind, returns none and logs one line.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Template.h"

namespace eng {

class Resources {
  public:
    /// How one kind of resource is found and loaded.
    struct Kind {
        std::string name;               ///< "template", "clip"
        std::string folder;             ///< under each root, "" for the root itself
        std::vector<std::string> exts;  ///< tried in order
        std::string jsonKey;            ///< the key of references to it in files ("tmpl", "asset")
        std::type_index type = typeid(void);
        /// Makes the asset from its file; null (after logging) when the file is bad.
        std::function<std::unique_ptr<Asset>(const std::string& resPath, const std::string& file)> load;
        /// What a field referencing it holds, when that is not the asset itself (a shading the asset owns);
        /// none: the asset.
        std::function<Object*(Asset*)> target;
    };

    Resources();

    /// The asset roots, in lookup order.
    void setRoots(std::vector<std::string> roots);
    const std::vector<std::string>& roots() const { return roots_; }
    /// Adds a kind of asset (a module's clips, shadings, sounds).
    void addKind(Kind k);

    /// False (with the reason) for a path that could leave the asset roots or is not in the resource form:
    /// empty, absolute, a backslash or colon, an empty, "." or ".." part, or a control character.
    static bool validPath(std::string_view path, std::string* why = nullptr);

    /// The file holding a resource of that kind, or nullopt (nothing logged).
    std::optional<std::string> find(std::string_view path, std::string_view kind) const;

    /// The template at path (cached), or none with one log line. A handle, since releaseUnused may drop
    /// the template while code still holds it: it then reads none.
    Ref<Template> tmpl(std::string_view path);
    /// The text resource at path (a table, a list), or nullopt with one log line.
    std::optional<std::string> text(std::string_view path);
    /// An asset of a registered kind (cached), or null with one log line.
    Asset* asset(std::string_view path, std::string_view kind);
    /// Loads by a file reference's key and the C++ type of the field; null (logged) when absent.
    Object* loadByKey(const std::string& key, const std::string& path, std::type_index type);

    /// The resource path of an asset a field holds: the asset's own, or that of the cached asset whose
    /// target it is; empty for anything else.
    std::string pathOf(const Object* o) const;
    /// The asset behind what a field holds (itself, or the cached asset whose target it is), or null.
    const Asset* assetOf(const Object* o) const;

    /// The file of a scene by name, or nullopt.
    std::optional<std::string> sceneFile(std::string_view name) const;

    /// Drops every cached asset not in keep; handles to the dropped ones read none, and the next lookup
    /// loads them again.
    void releaseExcept(const std::vector<const Asset*>& keep);
    /// Drops every cached asset (tests, the edit host between files).
    void clearCache();

  private:
    const Kind* kindNamed(std::string_view name) const;
    /// Logs why path holds no kind k (absent, bad path, or another kind).
    void reportMissing(std::string_view path, const Kind& k) const;

    std::vector<std::string> roots_;
    std::vector<Kind> kinds_;
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> cache_;  // "kind:path"
};

/// The process's resources (the asset roots are process-wide, like the files they name).
Resources& res();

/// The roots of this build: its baked tree ("<build>/baked"), then the source "assets" folder.
std::vector<std::string> defaultAssetRoots();

}  // namespace eng
