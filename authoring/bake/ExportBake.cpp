/*
 * Loads the loading, menu and city scenes into edit hosts, strips the authoring-only roots from
 * each and writes the results into the baked tree. The work runs in two passes that share one
 * error list: writing starts only when the list is empty after loading, so a scene that fails to
 * load leaves the files untouched. The menu and city are read from outDir and rewritten in place,
 * so both must already exist there.
 */
#include "authoring/bake/ExportBake.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "authoring/bake/TablesBake.h"
#include "engine/core/Log.h"
#include "engine/edit/EditHost.h"
#include "engine/scene/Resources.h"

namespace city::bake {

namespace {
namespace fs = std::filesystem;

// The roots the recipes add for their tools; none of them ships.
const char* const kAuthoringRoots[] = {"TableImport", "BlockTools", "AuthoringRoot", "WireTools"};
}  // namespace

int ExportBake::Main(const std::string& assetsDir, const std::string& outDir) {
    eng::res().setRoots({outDir, assetsDir});
    eng::res().clearCache();
    const fs::path out(outDir);
    struct Scene {
        std::string from, to;
    };
    const std::vector<Scene> scenes = {
        {(fs::path(assetsDir) / "scenes/LoadingSence.json").string(),
         (out / "scenes/LoadingSence.json").string()},
        {(out / "scenes/MenuSence.json").string(), (out / "scenes/MenuSence.json").string()},
        {(out / "scenes/Trivanes.json").string(), (out / "scenes/Trivanes.json").string()},
    };
    std::vector<std::string> errors;
    std::vector<std::unique_ptr<eng::EditHost>> hosts;
    // A load can succeed and still log errors, so the count is compared after the loop.
    const int errorsBefore = eng::Log::errorCount();
    for (const Scene& s : scenes) {
        auto host = std::make_unique<eng::EditHost>();
        if (!host->load(s.from)) {
            errors.push_back(s.from +
                             ": cannot load the scene (the tables recipe writes the baked menu and city)");
            continue;
        }
        // Collected first, because destroying a root could change the list being walked.
        std::vector<eng::Node*> strip;
        for (eng::Node* r : host->world().roots())
            if (std::find(std::begin(kAuthoringRoots), std::end(kAuthoringRoots), r->name()) !=
                std::end(kAuthoringRoots))
                strip.push_back(r);
        for (eng::Node* r : strip) host->world().destroyNow(r);
        hosts.push_back(std::move(host));
    }
    if (eng::Log::errorCount() > errorsBefore)
        errors.push_back("citybake export: a scene logged errors while loading");
    bool ok = errors.empty();
    // hosts[i] matches scenes[i] only when no load was skipped, which ok guarantees here. A failed
    // write stops the loop, but scenes already written stay written.
    for (size_t i = 0; ok && i < scenes.size(); ++i)
        ok = TablesBake::WriteAtomically(*hosts[i], scenes[i].to, errors);
    for (const std::string& e : errors) std::cerr << e << "\n";
    if (!ok) std::cerr << "citybake export: failed\n";
    return ok ? 0 : 1;
}

}  // namespace city::bake
